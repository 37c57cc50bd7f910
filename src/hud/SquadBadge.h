#pragma once
// The squad's head count, floating over the front of the formation while the team runs. It
// reads the stage controller above its node and rewrites its 3D text only when the count
// changes; it shows its child "sign" on the road and in the boss battle, else hides it. It also
// answers the stage's events: an ally joining floats a "+1" up from it (child "sign/plus",
// counting up while joins follow quickly) and bounces it; a member seized flashes its rim
// ("TextMesh/rim", else the disc) red.
#include <cstdint>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadScene;
class StageEventWatcher;

namespace engine {
class Node;
class TextMesh3D;
class MeshRenderer;
}  // namespace engine

namespace hud {

class SquadBadge : public engine::Cloneable<SquadBadge> {
public:
    static constexpr float kBounceTime = 0.3f;
    static constexpr float kBounceGrowth = 0.35f;
    static constexpr float kPlusTime = 0.8f;     // the "+1" rises and fades over this
    static constexpr float kPlusRise = 1.6f;     // world units
    static constexpr float kRedTime = 0.5f;
    static constexpr float kBattleRise = 2.6f;   // the sign over the fighters' middle in the battle

    SquadBadge() {}
    SquadBadge(const SquadBadge& other);   // a copy starts without cached nodes or effects
    void LateUpdate() override;

    // Fighting members of the list that are not being carried off.
    static int CountFighters(const RoadScene& stage);
    // The badge's scale `t` seconds into a bounce, and the rim's share of red `t` seconds
    // into a flash (1 at once, 0 when over).
    static float BounceScale(float t);
    static float RedShare(float t);

private:
    RoadScene* Stage();
    bool BindSign();
    void ReadEvents();
    void PlayEffects(float dt);
    void PlaceOverTeam(const RoadScene& stage, bool b_battle);

    engine::Handle<RoadScene> stage_;
    engine::Handle<engine::Node> sign_;
    engine::Handle<engine::Node> plus_;
    engine::Handle<const StageEventWatcher> watcher_;
    engine::TextMesh3D* text_ = nullptr;        // below sign_, lives as long as it
    engine::TextMesh3D* plus_text_ = nullptr;   // below plus_
    engine::MeshRenderer* rim_ = nullptr;       // below sign_
    engine::ColorRGBA rim_color_{1, 1, 1, 1};
    engine::Vec3 plus_position_{0.0f};
    engine::Vec3 sign_local_{0.0f};   // the sign's place as built
    int shown_count_ = -1;
    std::uint64_t cursor_ = 0;
    bool b_cursor_set_ = false;
    float bounce_t_ = -1.0f;
    float plus_t_ = -1.0f;
    int plus_count_ = 0;
    float red_t_ = -1.0f;
};

}  // namespace hud
