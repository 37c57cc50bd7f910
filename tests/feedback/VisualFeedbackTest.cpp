// The visual feedback beside a whole stage, and its pieces on small fixtures: a whole stage
// runs exactly as it does without the feedback while every effect plays in it; flashes,
// fades, stuck spears, bursts and the shake restore everything they touch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "feedback/VisualFeedback.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

namespace {

using engine::Node;
using engine::Vec3;

// FNV-1a over what the stage's actors do, step by step.
struct StepHash {
    std::uint64_t value = 1469598103934665603ull;
    // Takes the float's raw bits, lowest byte first: 1.0f is 0x3f800000 and goes in as 00, 00, 80,
    // 3f. Equal hashes thus ask for bit-equal values; even 0.0 and -0.0 differ.
    void Add(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) value = (value ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
};

// What one PlayStage run leaves for comparison. The hash grows by step, the counters by frame, and
// a frame adds at most 1 to a counter however many effects are live. Without the feedback node
// only the hash is filled.
struct RUN_SEEN {
    std::uint64_t hash = 0;
    int frames_flashing = 0, frames_bursting = 0, frames_stuck = 0, frames_fading = 0, frames_shaking = 0;
    int frames_stand_in = 0;
    int frames_fall = 0;               // the look-alike plays the boss's fall
    bool b_boss_drawn_in_fall = false;   // the boss's own model drawn beside it
    bool b_offset_seen = false;
    bool b_camera_node_moved_by_shake = false;
};

// One whole stage (until the win) with the built-in player; without the feedback node (and
// the signs' layout) when `b_feedback` is false.
RUN_SEEN PlayStage(bool b_feedback) {
    engine::SetLogSink([](std::string_view) {});
    // Both runs start from the same seed. The generator is shared, so an effect drawing from it
    // could shift the stage's own draws and show up as a different hash.
    engine::Random::Seed(3);
    engine::Scene scene;
    autoplay::AutoPlayer player(scene);
    engine::Input::SetSource(&player);
    scene.Load([b_feedback](engine::Scene& s) {
        content::BuildGameScene(s);
        if (!b_feedback) {
            s.Find(scene_path::kFeedback)->Destroy();
            s.Find(std::string(scene_path::kGame) + "/SignLayout")->Destroy();   // it moves signs only
        }
    });
    engine::FrameLoop loop(scene);
    RUN_SEEN seen;
    StepHash hash;
    // Fetched once and used in every later step and frame, so the stage root has to stay the same
    // node for the whole run.
    RoadScene* stage = scene.Find(scene_path::kStageRoot)->GetComponent<RoadScene>();
    loop.SetStepObserver([&] {
        const RoadSceneData* data = stage->roadSceneData.Get();
        if (!data) return;
        // Phase, member positions and enemy hit points go in by list order, and the hash depends
        // on that order. Steps before the road's data exists add nothing.
        hash.Add(static_cast<float>(stage->stateMachine.CurrentState()));
        for (const TeamMember* m : data->team_members) {
            const Vec3 p = m->GetNode()->Position();
            hash.Add(p.x), hash.Add(p.y), hash.Add(p.z);
        }
        for (const Enemy* e : data->enemies) hash.Add(static_cast<float>(e->hit_point));
    });
    // A handle, not a plain pointer: the destroyed node can still be found here, and Get() gives
    // null once it is gone.
    const engine::Handle<Node> feedback_node(scene.Find(scene_path::kFeedback));   // gone after frame 1 without
    for (int frame = 0; frame < 3000; ++frame) {
        loop.RunFrame(2, 1 / 30.f);
        // Leaves before the counters, so the frame that reaches the win is hashed but not counted.
        if (stage->stateMachine.CurrentState() == static_cast<int>(RoadScene::STATE::BOSS_BATTLE_WIN)) break;
        const auto* fb = feedback_node.Get() ? feedback_node.Get()->GetComponent<VisualFeedback>() : nullptr;
        if (!fb || !stage->roadSceneData) continue;
        // Each comparison adds 0 or 1: three bursts playing in one frame still count as one frame.
        seen.frames_bursting += fb->GetBursts().Playing() > 0;
        seen.frames_stuck += fb->Stuck().Shown() > 0;
        seen.frames_fading += fb->Fades().Fading() > 0;
        seen.frames_shaking += fb->Shake().Shaking();
        seen.frames_stand_in += scene.Find(std::string(scene_path::kFeedback) + "/BossStandIn")->ActiveSelf();
        if (scene.Find(std::string(scene_path::kFeedback) + "/BossFall")->ActiveSelf()) {
            ++seen.frames_fall;
            Node* model = stage->roadSceneData->enemy_boss->GetNode()->Find("srt")->Child(0);
            // The torso's renderer stands for the boss's whole model. Asking for active and
            // enabled covers both ways of hiding it, a node switched off or a renderer disabled,
            // and |= keeps a single bad frame on record.
            seen.b_boss_drawn_in_fall |= model->Find("body/torso")->GetComponent<engine::MeshRenderer>()->IsActiveAndEnabled();
        }
        bool b_flash = false;
        // Flashes are looked up by the drawn model, the first child of "srt", not by the enemy's
        // own node; enemies without such a child are passed over.
        for (const Enemy* e : stage->roadSceneData->enemies)
            if (Node* srt = e->GetNode()->Find("srt"))
                if (srt->ChildCount() > 0 && fb->Flashes().IsFlashing(srt->Child(0))) b_flash = true;
        seen.frames_flashing += b_flash;
        if (const engine::Camera* cam = engine::Camera::Main())
            if (cam->view_offset != Vec3(0.0f)) {
                seen.b_offset_seen = true;
                const Vec3 eye = cam->GetNode()->Position();
                // The view the node's own pose gives, without the offset. While the offset is not
                // zero the drawn view has to differ from it; an equal one sets the flag.
                const engine::Mat4 pose_view = engine::Camera::ViewFromPose(eye, cam->GetNode()->Rotation());
                seen.b_camera_node_moved_by_shake |= pose_view == cam->ViewMatrix();
            }
    }
    // The player is local to this function, so Input must let go of it before the return.
    engine::Input::SetSource(nullptr);
    seen.hash = hash.value;
    return seen;
}

TEST(VisualFeedbackTest, WholeStagePlaysEveryEffectAndRunsAsWithoutThem) {
    const RUN_SEEN with = PlayStage(true);
    const RUN_SEEN without = PlayStage(false);
    // The main check: phases, positions and hit points were bit-equal in every hashed step. The
    // counters below show that the effects really played, without which equal hashes would say
    // little.
    EXPECT_EQ(with.hash, without.hash) << "the feedback changed how the stage ran";
    EXPECT_GT(with.frames_flashing, 0);
    EXPECT_GT(with.frames_bursting, 0);
    EXPECT_GT(with.frames_stuck, 0);
    EXPECT_GT(with.frames_fading, 0);
    EXPECT_GT(with.frames_shaking, 0);
    EXPECT_GT(with.frames_stand_in, 0) << "the arena stood empty while the boss was switched off";
    // Frames are 1/30 s long, so the fall has to be seen for more than 2 s.
    EXPECT_GT(with.frames_fall, 60) << "the beaten boss's fall was not played";
    EXPECT_FALSE(with.b_boss_drawn_in_fall) << "the boss stood beside its own fall";
    EXPECT_TRUE(with.b_offset_seen);
    EXPECT_FALSE(with.b_camera_node_moved_by_shake) << "the shake must move only the drawn view";
}

// A model of two parts, the second below the first.
struct MODEL {
    engine::Scene scene;
    Node* root = nullptr;
    // One renderer sits on the root itself and one on its child, so a loop over both shows whether
    // an effect reaches the whole tree under the node it was given.
    engine::MeshRenderer* parts[2] = {};
    MODEL() {
        root = scene.CreateNode("model");
        parts[0] = root->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::BOX, engine::ColorRGBA(1, 0, 0, 1));
        parts[1] = root->CreateChild("part")->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::SPHERE,
                                                                                  engine::ColorRGBA(0, 1, 0, 1));
    }
};

TEST(HitFlashesTest, FlashFadesOutAndTheNumberPopsBackToItsOwnScale) {
    MODEL m;
    Node* number = m.scene.CreateNode("number");
    number->SetLocalScale(Vec3(2.0f));
    HitFlashes flashes;
    flashes.Start(m.root, number, 1.0f);
    for (auto* p : m.parts) EXPECT_FLOAT_EQ(p->GetMaterial().flash, 1.0f);
    // The flash falls evenly: half of kFlashTime leaves 1 - 0.5 = 0.5 of it.
    flashes.Update(HitFlashes::kFlashTime * 0.5f);
    for (auto* p : m.parts) EXPECT_NEAR(p->GetMaterial().flash, 0.5f, 1e-4f);
    EXPECT_GT(number->LocalScale().x, 2.0f);
    // The number is still enlarged at this point. Were that size stored as its own, it would end
    // above 2 and grow with every quick second hit.
    flashes.Start(m.root, number, 1.0f);   // struck again: same slot, the scale it restores stays 2
    flashes.Update(HitFlashes::kPopTime + 0.01f);
    for (auto* p : m.parts) EXPECT_FLOAT_EQ(p->GetMaterial().flash, 0.0f);
    EXPECT_EQ(number->LocalScale(), Vec3(2.0f));
    EXPECT_FALSE(flashes.IsFlashing(m.root));
}

TEST(HitFlashesTest, WhenAllSlotsAreBusyTheOldestIsPutBackAndTakenOver) {
    engine::Scene scene;
    Node* models[HitFlashes::kSlots + 1];
    HitFlashes flashes;
    // One model more than there are slots, so the last Start finds none free.
    for (int i = 0; i <= HitFlashes::kSlots; ++i) {
        models[i] = scene.CreateNode("m" + std::to_string(i));
        models[i]->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::BOX, engine::ColorRGBA(1, 1, 1, 1));
        flashes.Start(models[i], nullptr, 1.0f);
        // The small step gives each flash a different age, which makes models[0] the oldest; the
        // steps together must stay shorter than a flash, or a slot would come free by itself.
        flashes.Update(0.001f);
    }
    EXPECT_FALSE(flashes.IsFlashing(models[0]));
    // No slot looks after the first model any more, so the takeover itself must set its flash to 0
    // or it would stay partly lit.
    EXPECT_FLOAT_EQ(models[0]->GetComponent<engine::MeshRenderer>()->GetMaterial().flash, 0.0f);
    EXPECT_TRUE(flashes.IsFlashing(models[HitFlashes::kSlots]));
}

TEST(FadeInsTest, ModelComesOutOfTheFogAndItsSignGrowsBack) {
    MODEL m;
    Node* sign = m.scene.CreateNode("sign");
    sign->SetLocalScale(Vec3(1.5f));
    FadeIns fades;
    // Takes hold at once, before any Update: full fog and a sign of zero size, so the model is not
    // seen clear for a frame.
    fades.Start(m.root, sign);
    for (auto* p : m.parts) EXPECT_FLOAT_EQ(p->GetMaterial().fog_at_least, 1.0f);
    EXPECT_EQ(sign->LocalScale(), Vec3(0.0f));
    // A quarter of the time takes away a quarter of the fog: 1 - 0.25 = 0.75.
    fades.Update(FadeIns::kLength * 0.25f);
    for (auto* p : m.parts) EXPECT_NEAR(p->GetMaterial().fog_at_least, 0.75f, 1e-4f);
    // 1.25 lengths have now passed. The fog must stop at 0 and not run on to -0.25, and the sign
    // gets back its own 1.5, not 1.
    fades.Update(FadeIns::kLength);
    for (auto* p : m.parts) EXPECT_FLOAT_EQ(p->GetMaterial().fog_at_least, 0.0f);
    EXPECT_EQ(sign->LocalScale(), Vec3(1.5f));
    EXPECT_EQ(fades.Fading(), 0);
}

TEST(FadeInsTest, ClearPutsEveryFadingModelBack) {
    MODEL m;
    FadeIns fades;
    fades.Start(m.root, nullptr);
    fades.Update(0.01f);
    // Cleared in mid-fade, with nearly all the fog still on: the materials must be restored by
    // Clear itself, as no later Update will do it. The fade has no sign here.
    fades.Clear();
    for (auto* p : m.parts) EXPECT_FLOAT_EQ(p->GetMaterial().fog_at_least, 0.0f);
}

TEST(StuckSpearsTest, StuckSpearRidesOnItsTargetThenFadesAndHides) {
    engine::Scene scene;
    Node* pool = scene.CreateNode("pool");
    Node* spear = pool->CreateChild("spear0");
    auto* look = spear->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::BOX, engine::ColorRGBA(1, 1, 1, 1));
    Node* target = scene.CreateNode("enemy");
    target->SetPosition(Vec3(10, 0, 0));
    StuckSpears stuck;
    // Bind takes the pool's children as its spears and hides them until one is stuck.
    stuck.Bind(pool);
    EXPECT_FALSE(spear->ActiveSelf());
    // The spear keeps its offset from the target: (10, 1, -0.5) - (10, 0, 0) = (0, 1, -0.5). With
    // the target moved to (12, 0, 3) it belongs at (12, 1, 2.5).
    stuck.Stick(Vec3(10, 1, -0.5f), engine::Quat(1, 0, 0, 0), target);
    EXPECT_TRUE(spear->ActiveSelf());
    target->SetPosition(Vec3(12, 0, 3));
    stuck.Update(0.1f);
    EXPECT_NEAR(glm::distance(spear->Position(), Vec3(12, 1, 2.5f)), 0.0f, 1e-4f);
    // With the 0.1 already passed, the spear's age is now kHold + kFade / 2, halfway through the
    // fade, so its alpha is 0.5.
    stuck.Update(StuckSpears::kHold - 0.1f + StuckSpears::kFade * 0.5f);
    EXPECT_NEAR(look->TintColor().a, 0.5f, 1e-3f);
    stuck.Update(StuckSpears::kFade);
    EXPECT_FALSE(spear->ActiveSelf());
    EXPECT_EQ(stuck.Shown(), 0);
}

TEST(BurstsTest, BurstPlaysOnceAndTheOldestIsTakenOverWhenAllPlay) {
    engine::Scene scene;
    Node* pool = scene.CreateNode("pool");
    for (int i = 0; i < Bursts::kMaxBursts; ++i) {
        Node* b = pool->CreateChild("burst" + std::to_string(i));
        b->CreateChild("flash")->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::SPHERE,
                                                                      engine::ColorRGBA(1, 1, 1, 1));
        b->CreateChild("spark0")->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::BOX,
                                                                       engine::ColorRGBA(1, 1, 1, 1));
    }
    Bursts bursts;
    bursts.Bind(pool);
    // One start more than the pool holds, with a step after each so that the ages differ. The last
    // one has to take child 0, the first started, and move it to x = kMaxBursts.
    for (int i = 0; i <= Bursts::kMaxBursts; ++i) {
        bursts.Start(Vec3(static_cast<float>(i), 1.4f, 0), 1.0f);
        bursts.Update(0.01f);
    }
    EXPECT_EQ(bursts.Playing(), Bursts::kMaxBursts);
    EXPECT_EQ(pool->Child(0)->Position(), Vec3(static_cast<float>(Bursts::kMaxBursts), 1.4f, 0))
        << "the oldest burst moved to the newest fall";
    // A whole length more ends even the newest burst, which was only 0.01 old.
    bursts.Update(Bursts::kLength);
    EXPECT_EQ(bursts.Playing(), 0);
    for (int i = 0; i < pool->ChildCount(); ++i) EXPECT_FALSE(pool->Child(i)->ActiveSelf());
    // Spark directions come from the index alone and are unit vectors, so a spark's direction does
    // not alter its speed or reach.
    for (int i = 0; i < Bursts::kSparks; ++i) EXPECT_NEAR(glm::length(Bursts::SparkDirection(i)), 1.0f, 1e-4f);
}

TEST(CameraShakeTest, ShakeMovesTheDrawnViewOnlyAndEndsStill) {
    engine::Scene scene;
    Node* node = scene.CreateNode("cam");
    node->SetPosition(Vec3(1, 2, 3));
    auto* cam = node->AddComponent<engine::Camera>();
    // The shake is handed no camera, so this one is made the main camera for it to find.
    cam->SetMain();
    CameraShake shake;
    shake.Kick(0.5f);
    shake.Update(1 / 30.f);
    EXPECT_GT(glm::length(cam->view_offset), 0.05f);
    EXPECT_EQ(node->Position(), Vec3(1, 2, 3));
    EXPECT_NE(cam->ViewMatrix(), engine::Camera::ViewFromPose(node->Position(), node->Rotation()));
    shake.Kick(0.1f);   // weaker than what is playing: ignored
    shake.Update(1 / 30.f);
    // The ignored kick must not restart the clock either: the offset is that of strength 0.5 at
    // 2/30 s, the two steps since the first kick.
    EXPECT_NEAR(glm::length(cam->view_offset), glm::length(CameraShake::Offset(0.5f, 2 / 30.f)), 1e-5f);
    // Runs past the end. The offset must be exactly zero then, or the picture would rest beside
    // the camera's true pose.
    shake.Update(CameraShake::kLength);
    EXPECT_FALSE(shake.Shaking());
    EXPECT_EQ(cam->view_offset, Vec3(0.0f));
}

}  // namespace
