/*
 * Writes down one stage as it is played, in three calls per frame: BeforeFrame finds the stage's
 * start and end and notes screen changes, AfterSteps appends the frame with its steps and steering
 * side, AfterUpdate makes that frame exact where a press or release met the UI. The later calls
 * compare with b_press_before_ and b_held_before_ from before the frame, so the order matters.
 * Finish then goes back over the recorded frames once.
 */
#include "session/ReplayRecorder.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/Language.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameContext.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvasSystem.h"
#include "session/GameSettings.h"
#include "session/ProgressStore.h"
#include "session/StageMapHash.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"

namespace session {
namespace {

// The player begins on the same test, so the state saved here and the state restored there belong
// to the same moment.
bool AtInit(const RoadScene& stage) {
    return stage.stateMachine.IsStateEq(RoadScene::STATE::INIT) && stage.stateMachine.CurrentCounter() == 0;
}

REPLAY_SCREEN ScreenNow(std::uint32_t frame) {
    REPLAY_SCREEN s;
    s.frame = frame;
    // Clamped before the cast, so a size past 16 bits cannot wrap: 70000 is stored as 16384, and 0
    // as 1.
    s.width = static_cast<std::uint16_t>(std::clamp(engine::Screen::Width(), 1, int(Replay::kMaxScreenSide)));
    s.height = static_cast<std::uint16_t>(std::clamp(engine::Screen::Height(), 1, int(Replay::kMaxScreenSide)));
    const engine::ScreenRect safe = engine::Screen::SafeArea();
    const engine::ScreenRect whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    if (!(safe == whole)) {
        s.b_safe_area = true;
        s.safe_x = safe.x;
        s.safe_y = safe.y;
        s.safe_width = safe.width;
        s.safe_height = safe.height;
    }
    return s;
}

bool SameScreen(const REPLAY_SCREEN& a, const REPLAY_SCREEN& b) {
    return a.width == b.width && a.height == b.height && a.b_safe_area == b.b_safe_area && a.safe_x == b.safe_x &&
           a.safe_y == b.safe_y && a.safe_width == b.safe_width && a.safe_height == b.safe_height;
}

// Where the stage reads the pointer: the first touch, else the mouse.
engine::Vec2 SteeringPoint(const engine::PointerState& p) { return p.touch_count > 0 ? p.first_touch : p.position; }

}  // namespace

// A node that cannot be reached leaves its position at 0. Whatever is added here needs its
// counterpart in RestoreCarriedState, or the replayed stage starts from other values.
REPLAY_CARRY CarriedState(const RoadScene& stage) {
    REPLAY_CARRY c;
    const RoadSceneData* data = stage.roadSceneData.Get();
    const engine::Node* points = data ? data->center_points : nullptr;
    const engine::Node* camera = data ? data->center_camera : nullptr;
    for (int i = 0; i < 3; ++i) {
        if (points) c.points[i] = points->LocalPosition()[i];
        if (camera) c.camera[i] = camera->LocalPosition()[i];
    }
    c.boss_hp = stage.boss_hp;
    c.boss_hp_max = stage.boss_hp_max;
    c.boss_step = static_cast<std::int32_t>(stage.boss_step);
    c.boss_step_sub = stage.boss_step_sub;
    c.wineff_next_cnt = stage.wineff_next_cnt;
    return c;
}

void RestoreCarriedState(const REPLAY_CARRY& c, RoadScene& stage) {
    RoadSceneData* data = stage.roadSceneData.Get();
    if (engine::Node* points = data ? data->center_points : nullptr)
        points->SetLocalPosition(engine::Vec3(c.points[0], c.points[1], c.points[2]));
    if (engine::Node* camera = data ? data->center_camera : nullptr)
        camera->SetLocalPosition(engine::Vec3(c.camera[0], c.camera[1], c.camera[2]));
    stage.boss_hp = c.boss_hp;
    stage.boss_hp_max = c.boss_hp_max;
    stage.boss_step = static_cast<RoadScene::BOSS_STEP>(c.boss_step);
    stage.boss_step_sub = c.boss_step_sub;
    stage.wineff_next_cnt = c.wineff_next_cnt;
}

ReplayRecorder::ReplayRecorder(engine::Scene& scene, int stage) : scene_(scene), stage_to_record_(stage) {}

void ReplayRecorder::BeforeFrame(int) {
    if (state_ == STATE::DONE) return;
    RoadScene* stage = RoadScene::Find(scene_);
    const bool b_at_init = stage && AtInit(*stage);
    // The steps_ > 0 test tells the next stage's INIT from this one's: right after Start the stage
    // is still at INIT, and a frame without steps would otherwise end the recording at once.
    if (state_ == STATE::RECORDING) {
        // The stage ends where the next one begins, or when it is gone (a scene load).
        if (!stage || stage != stage_.Get() || (b_at_init && steps_ > 0)) {
            Finish();
            return;
        }
        const REPLAY_SCREEN now = ScreenNow(static_cast<std::uint32_t>(replay_.frames.size()));
        if (!SameScreen(now, replay_.screens.back())) {
            // `now.frame` is the index the coming AfterSteps will fill. A second change before
            // that frame is appended replaces the entry, which keeps the screens' frames strictly
            // increasing.
            if (replay_.screens.back().frame == now.frame)
                replay_.screens.back() = now;
            else
                replay_.screens.push_back(now);
        }
    } else if (!b_at_init) {
        b_init_counted_ = false;
    } else if (!b_init_counted_) {
        // A stage begins (counted once, however many frames it waits at INIT without a step).
        b_init_counted_ = true;
        if (++stages_seen_ == stage_to_record_) Start(*stage);
    }
    // Taken before the frame's steps, so AfterSteps can tell a press that begins in them: b_tap is
    // true there and was false here.
    if (state_ == STATE::RECORDING) b_press_before_ = stage->b_tap;
}

void ReplayRecorder::Start(RoadScene& stage) {
    replay_ = Replay{};
    stage_ = &stage;
    steps_ = 0;
    b_map_hashed_ = false;
    press_starts_.clear();
    exact_while_pressed_.clear();
    std::copy(std::begin(scene_.Context().random_state), std::end(scene_.Context().random_state),
              replay_.random_state);
    replay_.map_index = stage.roadSceneBuilder ? stage.roadSceneBuilder->map_index : 0;
    const content::ProgressStore* store = scene_.FindSubsystem<content::ProgressStore>();
    const engine::SystemLanguage shown =
        store ? content::ShownLanguage(store->Progress().settings) : engine::Language::Get();
    replay_.language = shown == engine::SystemLanguage::JAPANESE ? Replay::LANGUAGE::JAPANESE
                                                                 : Replay::LANGUAGE::ENGLISH;
    replay_.text_size = store && store->Settings().b_large_text ? 1 : 0;
    replay_.screens.push_back(ScreenNow(0));
    replay_.carry = CarriedState(stage);
    replay_.b_press_at_init = stage.b_tap;
    replay_.press_x_at_init = stage.b_tap ? stage.tap_start_pos.x : 0.0f;
    const engine::PointerState& pointer = engine::Input::Current();
    replay_.b_held_before = pointer.held;
    replay_.b_touch_before = pointer.held && pointer.touch_count > 0;
    // A pointer held since before the stage is thus no press edge in frame 0.
    b_held_before_ = pointer.held;
    replay_.frames.reserve(std::size_t(1) << 15);   // twenty minutes at 30 frames a second
    state_ = STATE::RECORDING;
}

void ReplayRecorder::AfterSteps(int steps) {
    if (state_ != STATE::RECORDING) return;
    const engine::PointerState& p = engine::Input::Current();
    REPLAY_FRAME f;
    f.steps = static_cast<std::uint8_t>(std::clamp(steps, 0, Replay::kMaxStepsPerFrame));
    f.b_held = p.held;
    f.b_touch = p.held && p.touch_count > 0;
    steps_ += static_cast<std::uint64_t>(steps);
    RoadScene* stage = stage_.Get();
    const engine::Vec2 steer = SteeringPoint(p);
    if (f.b_held && stage && stage->b_tap) {
        // The stage's own comparison, in its own arithmetic.
        const float from = stage->tap_start_pos.x;
        // Only a point strictly beyond the dead zone has a side: from a press at x 540, 541 gives
        // 1, 540 gives 0 and 539 gives -1.
        f.side = steer.x > from + RoadScene::kSteerDeadZone ? 1 : steer.x < from - RoadScene::kSteerDeadZone ? -1 : 0;
        if (!b_press_before_) press_starts_.push_back({replay_.frames.size(), steer});
    }
    b_edge_on_ui_ = false;
    if (f.b_held != b_held_before_) {
        const engine::UiCanvasSystem& ui = scene_.Subsystem<engine::UiCanvasSystem>();
        // A release also counts while a button is still pressed, even if the pointer has slid off
        // it.
        b_edge_on_ui_ = OnUi(p.position) || (!f.b_held && ui.PressedButton());
    }
    replay_.frames.push_back(f);
    // The hash waits for the first step, as the player's check does; a recording that ran no step
    // keeps 0.
    if (!b_map_hashed_ && steps_ > 0 && stage && stage->roadSceneBuilder) {
        replay_.map_data_hash = StageMapHash(*stage->roadSceneBuilder);
        b_map_hashed_ = true;
    }
}

void ReplayRecorder::AfterUpdate() {
    if (state_ != STATE::RECORDING || replay_.frames.empty()) return;
    REPLAY_FRAME& f = replay_.frames.back();
    const engine::PointerState& p = engine::Input::Current();
    const bool b_edge = f.b_held != b_held_before_;
    // Moved on only here, since AfterSteps and the line above must compare with the same earlier
    // frame.
    b_held_before_ = f.b_held;
    // The UI is asked again because the update may have changed what lies under the pointer since
    // AfterSteps; either hit is enough.
    if (!b_edge || !(b_edge_on_ui_ || OnUi(p.position))) return;
    f.b_exact = true;
    f.x = p.position.x;
    f.y = p.position.y;
    if (f.b_held && b_press_before_) exact_while_pressed_.push_back(replay_.frames.size() - 1);
}

bool ReplayRecorder::OnUi(engine::Vec2 position) {
    scene_.Subsystem<engine::UiCanvasSystem>().Raycast(position, hits_);
    return !hits_.empty();
}

// Before the chosen stage has begun this changes nothing, and the recorder goes on waiting for it.
void ReplayRecorder::Stop() {
    if (state_ == STATE::RECORDING) Finish();
}

// For example, a press recorded at x 540 replays at x 0 unless it is exact, and an exact 500 would
// then lie to its right instead of its left.
void ReplayRecorder::Finish() {
    // The stage compares an exact position with the press position it holds: that press's
    // first frame is made exact too, so the replay's press position is the recorded one. (A
    // press carried across the INIT has its position in the replay already.)
    for (const std::size_t frame : exact_while_pressed_) {
        // press_starts_ is in frame order, as the search needs. With starts at 10, 50 and 90,
        // frame 60 finds 90, and the entry before it, 50, is the press held then.
        auto it = std::upper_bound(press_starts_.begin(), press_starts_.end(), frame,
                                   [](std::size_t f, const PRESS_START& p) { return f < p.frame; });
        if (it == press_starts_.begin()) continue;
        const PRESS_START& press = *(it - 1);
        REPLAY_FRAME& start = replay_.frames[press.frame];
        if (start.b_exact) continue;
        start.b_exact = true;
        start.x = press.position.x;
        start.y = press.position.y;
    }
    state_ = STATE::DONE;
}

}  // namespace session
