#pragma once
// A built-in player for --autoplay: holds the pointer during the run and keeps it to one
// side of where the press began, steering the squad where no enemy will meet it. It reads
// only what a player sees: where the squad's members run, where each enemy stands or how it
// moves (from frame to frame), its hit points and whether it is still fighting. Between runs
// it lets go, so that every run starts a fresh press. It reads the stage below the scene
// root "Game".
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Types.h"
#include "engine/scene/Object.h"

class RoadScene;
class RoadSceneData;

namespace engine {
class Scene;
}

namespace autoplay {

class AutoPlayer : public engine::PointerSource {
public:
    explicit AutoPlayer(engine::Scene& scene) : scene_(scene) {}
    bool Poll(std::uint64_t frame, engine::PointerState& state) override;

    // The sideways offset (the steered point's local x) the player wants, from -6 to 6.
    // Called once a frame: it also remembers where the enemies were, to see them move.
    float TargetSteer(const RoadScene& stage);

    // Pixels to the side of the press origin while steering.
    static constexpr float kSteerOffset = 60.0f;
    // Closer than this to the target the pointer rests on the origin.
    static constexpr float kDeadBand = 0.25f;

private:
    static constexpr int kRows = 7;   // the squad's rows an enemy is checked against
    struct THREAT {
        engine::Vec3 p;      // in the course centre's frame: x across the road, z ahead
        engine::Vec3 v;      // its own velocity in that frame, units a second
        bool b_standing;     // not yet charging
        // What does not depend on the offset tried, worked out once a frame. A standing
        // enemy: when it starts its charge, how far it then has to go, and per row the time
        // before the charge and the way left after it. A moving one: per row when it is level
        // and where it is then.
        float t_charge = 0, dz = 0;
        float before_t[kRows] = {}, rest[kRows] = {};
        float closing = 0;
        float dt[kRows] = {}, ex[kRows] = {};
    };

    struct SQUAD {
        // Into the course centre's frame (about its origin), which all below is in.
        engine::Quat to_center = glm::identity<engine::Quat>();
        engine::Vec3 origin{0.0f};
        float x = 0;                  // the steered point
        float left = 0, right = 0;    // how far members run to either side of it
        float front = 0, back = 0;    // the first and the last row, along the course
    };

    RoadScene* Stage();
    // The steps of TargetSteer, in order.
    static SQUAD MeasureSquad(const RoadSceneData& data);
    void GatherThreats(const RoadSceneData& data, const SQUAD& squad);
    void ForecastThreats(const SQUAD& squad);
    float ChooseOffset(const SQUAD& squad) const;
    // The cost of heading for `goal`, infinite once it reaches `at_least` or exceeds `beyond`.
    float CostOf(const SQUAD& squad, float goal, float at_least, float beyond) const;
    // Where the squad is `t` seconds from now when it heads for `goal`.
    static float SquadXAt(const SQUAD& s, float goal, float t);

    engine::Scene& scene_;
    engine::Handle<RoadScene> stage_;
    std::vector<engine::Vec3> last_seen_;   // every enemy's world position one frame ago
    std::vector<THREAT> threats_;           // this frame's, reused
    float target_ = 0;
};

}  // namespace autoplay
