#pragma once
// One game scene played headless by a chosen player, watched stage by stage: the balance
// report and the soak tool drive the game through it exactly as `--headless` would (same
// seed, screen size and map data give the same run as the game binary).
//
// A session plays in the game context current when it is made (engine/scene/GameContext.h):
// sessions in contexts of their own share nothing, on one thread or on several.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"

class RoadScene;

namespace engine {
class Scene;
class FrameLoop;
}  // namespace engine

namespace tools {

enum class PLAYER : std::int32_t {
    IDLE = 0,       // never touches the screen
    RANDOM = 1,     // a seeded script of random holds and slides
    BUILT_IN = 2,   // the --autoplay player
};
constexpr int kPlayerCount = 3;
const char* PlayerName(PLAYER player);   // "idle", "random", "built-in"

constexpr int kCurveBins = 40;   // the live-member curve samples the course in this many parts

struct STAGE_RESULT {
    bool b_win = false;
    bool b_reached_boss = false;   // false: the squad was lost on the road
    int live_at_boss = 0;          // live members when the road ended (0 when lost on it)
    int enemies = 0;               // ordinary enemies on the road
    int felled_on_road = 0;        // of them, those without hit points when the road ended
    float boss_seconds = 0;        // the boss battle's fight (entry to outcome), 0 without one
    int lost_on_road = 0;          // members (runners and waiting allies) carried off on the road
    float seconds = 0;             // from the stage's build to its outcome
    // Live members at each part of the course, from its start to its end (0 once lost).
    std::array<std::uint8_t, kCurveBins> live_curve{};
};

struct SESSION_SETUP {
    int map_index = 0;
    bool b_campaign = false;   // the campaign's chapters are the map data (else the packaged or overridden one)
    std::uint64_t seed = 0;
    PLAYER player = PLAYER::BUILT_IN;
    int width = 540, height = 960;
};

class StageSession {
public:
    explicit StageSession(const SESSION_SETUP& setup);
    ~StageSession();
    StageSession(const StageSession&) = delete;
    StageSession& operator=(const StageSession&) = delete;

    // Plays on until the current (or next) stage ends in a win, a lost battle or a failure on
    // the road. False when no outcome came within `max_seconds` of game time.
    bool PlayToOutcome(STAGE_RESULT& out, float max_seconds = 600.0f);
    engine::Scene& GetScene();
    // Another player takes over from the next frame on (the stage in play goes on).
    void SetPlayer(PLAYER player);
    // Called when a stage's run begins (the stage built, the previous one gone), with its map
    // number: a point that is the same in every stage of a map.
    void SetRunObserver(std::function<void(int map_index)> observer) { run_observer_ = std::move(observer); }

private:
    RoadScene* Stage();
    void Observe();

    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::FrameLoop> loop_;
    std::unique_ptr<engine::PointerSource> source_;
    SESSION_SETUP setup_;
    std::function<void(int)> run_observer_;
    engine::Handle<RoadScene> stage_;
    int last_phase_ = -1;
    int last_bin_ = 0;
    std::uint64_t build_step_ = 0, steps_ = 0;
    STAGE_RESULT current_;
    bool b_outcome_ = false;
};

}  // namespace tools
