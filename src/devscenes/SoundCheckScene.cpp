/*
 * Plays a fixed timetable of stage events into the sound feedback. The builder puts the watcher
 * and SoundCheck on one node, with the camera in a child; on each logic step SoundCheck compares
 * its step count with SoundCheckTimes and reports the cues that are due, placed in the world so
 * that they land at a chosen screen position.
 */
#include "devscenes/SoundCheckScene.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "feedback/StageEventWatcher.h"
#include "stage/RoadScene.h"
#include "startup/ScenePaths.h"

namespace content {

namespace {

// Reports the check's cues to the watcher beside it, each on its step.
class SoundCheck : public engine::Cloneable<SoundCheck> {
public:
    void FixedUpdate() override {
        StageEventWatcher* watcher = GetNode()->GetComponent<StageEventWatcher>();
        const engine::Camera* camera = GetNode()->Find("Camera")->GetComponent<engine::Camera>();
        if (!watcher || !camera) return;
        ++step_;
        using K = StageEventKind;
        using T = SoundCheckTimes;
        const K placed[3] = {K::THROW, K::SPEAR_HIT, K::BOSS_HIT};
        // Pairs of entries share a kind: i / 2 picks it and i % 2 the side, so i = 3 is SPEAR_HIT
        // on the right, 2.0 s into the round.
        for (int i = 0; i < 6; ++i)
            if (Now(T::kPlaced[i])) Cue(*watcher, *camera, placed[i / 2], i % 2 ? 0.9f : 0.1f);
        for (int i = 0; i < 3; ++i) {
            if (Now(T::kThrowVariants[i])) Cue(*watcher, *camera, K::THROW, 0.5f);
            if (Now(T::kBossHitVariants[i])) Cue(*watcher, *camera, K::BOSS_HIT, 0.5f);
        }
        // At rather than Now: this time counts from the start of the scene, after the third round
        // has ended at 21 s, and comes once.
        if (At(T::kMusic)) {
            StageEvent e;
            e.kind = K::PHASE;
            e.value = static_cast<std::int32_t>(RoadScene::STATE::RUN);
            e.step = step_;
            watcher->Report(e);
        }
    }

private:
    bool Now(float seconds) const {
        for (int round = 0; round < SoundCheckTimes::kRounds; ++round)
            if (At(seconds + round * SoundCheckTimes::kRound)) return true;
        return false;
    }
    bool At(float seconds) const {
        // Rounding gives a time one whole step to match; at 60 steps a second, 0.5 s into the
        // second round is 7.5 s, step 450. Counting starts at 1, so a time of 0 would not match.
        return step_ == static_cast<std::uint64_t>(std::lround(seconds * engine::Time::kFixedStepsPerSecond));
    }
    // An event at `fraction` of the screen's width, ten units in front of the camera (at a fixed
    // depth the screen's x is linear in the world's: two points give the world x wanted).
    void Cue(StageEventWatcher& watcher, const engine::Camera& camera, StageEventKind kind, float fraction) const {
        const auto w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
        const float x0 = camera.WorldToScreenPoint(engine::Vec3(0.0f, 0.0f, 10.0f), w, h).x;
        const float x1 = camera.WorldToScreenPoint(engine::Vec3(1.0f, 0.0f, 10.0f), w, h).x;
        StageEvent e;
        e.kind = kind;
        // With x0 = 500 and x1 = 600 on a screen 1000 wide, fraction 0.1 wants pixel 100, hence x
        // = -4.
        e.position = engine::Vec3((fraction * w - x0) / (x1 - x0), 0.0f, 10.0f);
        e.step = step_;
        watcher.Report(e);
    }
    std::uint64_t step_ = 0;
};

}  // namespace

void BuildSoundCheckScene(engine::Scene& scene) {
    engine::Node* root = scene.CreateNode(scene_path::kGame);
    root->AddComponent<StageEventWatcher>();
    root->CreateChild("Camera")->AddComponent<engine::Camera>()->SetMain();
    root->AddComponent<SoundCheck>();
}

}  // namespace content
