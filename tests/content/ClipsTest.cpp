#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/EnemyAI_Boss.h"
#include "actors/TeamMember.h"
#include "content/Clips.h"
#include "content/Models.h"
#include "core/AnimCallbackEvent.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct FAMILY {
    const char* name;
    const content::ModelClips& (*clips)();
    std::function<Node*(Node*)> build;
    std::vector<int> values;   // every value the game writes into the parameter
};

std::vector<FAMILY> Families() {
    return {
        {"thrower", content::ThrowerClips, [](Node* p) { return content::BuildThrowerModel(p, "m", {}); },
         {0, 10, 20, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 201, 202}},
        {"brute", content::EnemyClips, [](Node* p) { return content::BuildEnemyModel(p, "m", content::EnemyKind::BRUTE); },
         {0, 10, 11, 20}},
        {"knight", content::EnemyClips, [](Node* p) { return content::BuildEnemyModel(p, "m", content::EnemyKind::KNIGHT); },
         {0, 10, 11, 20}},
        {"boss", content::BossClips, [](Node* p) { return content::BuildBossModel(p, "m"); }, {0, 10, 21, 30, 50}},
        {"pole", content::PoleClips, [](Node* p) { return content::BuildPoleModel(p, "m"); }, {1}},
    };
}

}  // namespace

// A track whose path names no node of its model animates nothing, silently; so does a
// state value the model has no clip for.
TEST(ClipsTest, EveryTrackFindsItsNodeAndEveryWrittenValueHasAClip) {
    for (const FAMILY& f : Families()) {
        Scene scene;
        Node* model = f.build(scene.CreateNode("parent"));
        const content::ModelClips& clips = f.clips();
        std::vector<content::ClipPtr> all{clips.default_clip};
        for (const auto& s : clips.states) all.push_back(s.clip);
        for (const auto& clip : all) {
            ASSERT_TRUE(clip) << f.name;
            for (const auto& track : clip->Tracks())
                EXPECT_TRUE(track.path.empty() || model->Find(track.path))
                    << f.name << ": clip " << clip->Name() << " track " << track.path;
        }
        if (std::string(f.name) == "boss") all.push_back(content::BossFallClip());   // played by a look-alike
        for (int v : f.values) {
            bool found = false;
            for (const auto& s : clips.states) found |= s.value == v;
            EXPECT_TRUE(found) << f.name << ": no clip for " << v;
        }
    }
}

// The boss's eat reports the bite and then the swallow through the relay on its model.
TEST(ClipsTest, BossEatReportsBiteThenSwallowOnce) {
    Scene scene;
    Node* model = content::BuildBossModel(scene.CreateNode("srt"), "boss_model");
    content::AddAnimator(model, content::BossClips());
    std::vector<std::string> events;
    auto* relay = model->AddComponent<AnimCallbackEvent>();
    relay->SetCallback([&](const std::string& n) { events.push_back(n); });
    model->GetComponent<Animator>()->SetInteger("state", 30);
    int bite_frame = -1;
    for (int frame = 0; frame < 150; ++frame) {
        scene.Frame(2, 1 / 30.f);
        if (bite_frame < 0 && !events.empty()) bite_frame = frame;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"eat_start", "eat_end"}));
    EXPECT_NEAR(bite_frame / 30.f, EnemyAI_Boss::kBiteTime, 1 / 15.f);
}

// Switching clips never leaves a joint in another clip's pose: after a spin dance, running
// puts the model root back to its rest rotation.
TEST(ClipsTest, ClipsRestJointsTheyDoNotMove) {
    Scene scene;
    Node* model = content::BuildThrowerModel(scene.CreateNode("srt"), "m", {});
    content::AddAnimator(model, content::ThrowerClips());
    auto* animator = model->GetComponent<Animator>();
    animator->SetInteger("state", 110);
    for (int i = 0; i < 7; ++i) scene.Frame(2, 1 / 30.f);
    EXPECT_LT(std::abs(model->LocalRotation().w), 0.99f);   // turned by the spin
    animator->SetInteger("state", 0);
    scene.Frame(2, 1 / 30.f);
    EXPECT_NEAR(std::abs(model->LocalRotation().w), 1.0f, 1e-4f);
}
