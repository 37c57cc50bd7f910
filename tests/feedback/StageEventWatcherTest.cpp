// The stage's event log, read beside a whole stage played by the built-in player: every event
// comes in the very step its change shows in the stage's own state, and the stage's moments
// are all there.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "feedback/StageEventWatcher.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "../support/FrozenMapData.h"
#include "engine/assets/Assets.h"
#include "startup/ScenePaths.h"

namespace {

// The log is a ring with a cursor kept by each reader: Read hands over what was pushed since the
// cursor and moves it on, so one reader never uses up another's events.
TEST(StageEventLogTest, EveryReaderSeesEachEventOnceAndSkipsWhatWasOverwritten) {
    StageEventLog log;
    // One cursor starts at the end of the empty log, the other at 0 and is left unread until the
    // ring has wrapped.
    std::uint64_t early = log.End();
    std::uint64_t late = 0;
    for (int i = 0; i < 3; ++i) log.Push(StageEvent{StageEventKind::THROW, i});
    std::vector<int> seen;
    log.Read(early, [&](const StageEvent& e) { seen.push_back(e.index); });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    log.Read(early, [&](const StageEvent& e) { seen.push_back(e.index); });
    EXPECT_EQ(seen.size(), 3u) << "a second read without new events sees nothing";

    // With the first three, kCapacity + 8 events have been pushed, numbered 0 to kCapacity + 7.
    // The ring keeps the last kCapacity, so events 0 to 7 are gone and a cursor still at 0 must be
    // moved up to event 8 instead of reading overwritten slots.
    for (int i = 3; i < 3 + static_cast<int>(StageEventLog::kCapacity) + 5; ++i)
        log.Push(StageEvent{StageEventKind::THROW, i});
    seen.clear();
    log.Read(late, [&](const StageEvent& e) { seen.push_back(e.index); });
    ASSERT_EQ(seen.size(), StageEventLog::kCapacity);
    EXPECT_EQ(seen.front(), 8) << "the oldest events still held come first";
    EXPECT_EQ(seen.back(), 3 + static_cast<int>(StageEventLog::kCapacity) + 4);
}

TEST(StageEventWatcherTest, ButtonClicksAreLoggedInTheNextStep) {
    engine::Scene scene;
    scene.Load([](engine::Scene& s) {
        s.CreateNode(scene_path::kGame)->AddComponent<StageEventWatcher>();
        s.CreateNode("Button")->AddComponent<engine::UiButton>();
    });
    engine::FrameLoop loop(scene);
    // The watcher gets one frame beside the button before the first click; the clicks are then
    // made between frames and looked for after the next one.
    loop.RunFrame(1, 1 / 30.f);
    const StageEventWatcher* watcher = StageEventWatcher::Find(scene);
    ASSERT_NE(watcher, nullptr);
    auto* button = scene.Find("Button")->GetComponent<engine::UiButton>();
    ASSERT_TRUE(button->Click());
    ASSERT_TRUE(button->Click());
    // Click returns false from here on, and the count below must stay at the two clicks that were
    // raised.
    button->interactable = false;
    EXPECT_FALSE(button->Click()) << "a click not raised is not heard either";
    loop.RunFrame(1, 1 / 30.f);
    int clicks = 0, others = 0;
    std::uint64_t cursor = 0;
    // The cursor starts at 0, so events from the first frame are counted too; the conditional
    // picks which of the two counters goes up.
    watcher->Log().Read(cursor, [&](const StageEvent& e) { (e.kind == StageEventKind::BUTTON_CLICK ? clicks : others)++; });
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(others, 0) << "no stage, no stage events";
}

// The observer compares two accounts of the same step: the events the watcher logged and the state
// the stage is in. A late or early event therefore fails in its own step, not only in the totals
// at the end.
TEST(StageEventWatcherTest, WholeStageEventsMatchTheStageStateOfTheirStep) {
    engine::SetLogSink([](std::string_view) {});
    // The seed, the player as input source and the frozen map are all set before the scene is
    // loaded, so that the stage is built and played from the same start each time.
    engine::Random::Seed(0);
    engine::Scene scene;
    autoplay::AutoPlayer player(scene);
    engine::Input::SetSource(&player);
    engine::Assets::SetOverride("mapdata/mapdata", SPEAR_FROZEN_MAP_DATA);
    scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
    engine::FrameLoop loop(scene);

    std::map<StageEventKind, int> counts;
    std::uint64_t cursor = 0;
    std::array<std::int32_t, 512> member_state{};
    // -1 stands for a member not looked at yet, so its first recorded state is not taken for a
    // join.
    member_state.fill(-1);
    int joins_seen_by_test = 0;
    int first_banner = -1;
    bool b_won = false;
    loop.SetStepObserver([&] {
        if (b_won) return;   // a frame's second step may already show the next banner
        const StageEventWatcher* watcher = StageEventWatcher::Find(scene);
        // ASSERT_NE leaves only this lambda; the frame loop outside goes on.
        ASSERT_NE(watcher, nullptr);
        engine::Node* root = scene.Find(scene_path::kStageRoot);
        RoadScene* stage = root ? root->GetComponent<RoadScene>() : nullptr;
        if (!stage || !stage->roadSceneData) return;
        const RoadSceneData& data = *stage->roadSceneData;
        const auto phase = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
        // Members are told apart by their place in the list, the same index the events carry.
        for (std::size_t i = 0; i < data.team_members.size() && i < member_state.size(); ++i) {
            const std::int32_t s = data.team_members[i]->stateMachine.CurrentState();
            // A join is the change from HOLD to HOLD_OUT between two looks: HOLD after step 40 and
            // HOLD_OUT after step 41 counts in step 41.
            if (member_state[i] == static_cast<std::int32_t>(TeamMember::STATE::HOLD) &&
                s == static_cast<std::int32_t>(TeamMember::STATE::HOLD_OUT))
                ++joins_seen_by_test;
            member_state[i] = s;
        }
        // Read after the member loop, so that this step's joins are already in joins_seen_by_test
        // when the totals are compared below.
        watcher->Log().Read(cursor, [&](const StageEvent& e) {
            ++counts[e.kind];
            SCOPED_TRACE(StageEventName(e.kind));
            switch (e.kind) {
                case StageEventKind::ALLY_JOIN:
                    EXPECT_EQ(data.team_members.at(e.index)->stateMachine.CurrentState(),
                              static_cast<int>(TeamMember::STATE::HOLD_OUT));
                    break;
                case StageEventKind::MEMBER_SEIZED:
                case StageEventKind::BOSS_BITE:
                    EXPECT_TRUE(data.team_members.at(e.index)->IsTakeAway());
                    break;
                case StageEventKind::SPEAR_HIT:
                    // The event's value is what the enemy has left after the hit, not the damage
                    // done.
                    EXPECT_EQ(data.enemies.at(e.index)->hit_point, e.value);
                    break;
                case StageEventKind::BOSS_HIT: EXPECT_EQ(stage->boss_hp, e.value); break;
                case StageEventKind::WIN: EXPECT_EQ(phase, RoadScene::STATE::BOSS_BATTLE_WIN); break;
                case StageEventKind::BOSS_SCREECH: EXPECT_EQ(phase, RoadScene::STATE::BOSS_BATTLE_START); break;
                case StageEventKind::PHASE: EXPECT_EQ(static_cast<int>(phase), e.value); break;
                case StageEventKind::BANNER:
                    if (first_banner < 0) first_banner = e.index;
                    if (e.index == 2) {
                        EXPECT_EQ(phase, RoadScene::STATE::BOSS_BATTLE_WIN) << "complete only on a win";
                    }
                    break;
                default: break;
            }
        });
        // Running totals are compared in every observed step; before the first join the map's new
        // entry is 0, which matches.
        EXPECT_EQ(counts[StageEventKind::ALLY_JOIN], joins_seen_by_test) << "a join reported late or early";
        // Set last, so the win's own step is still checked in full before later steps are ignored.
        if (phase == RoadScene::STATE::BOSS_BATTLE_WIN) b_won = true;
    });
    // At most 3000 frames of 1/30 s, 100 s of play; a stage not won by then fails at the assertion
    // below.
    for (int frame = 0; frame < 3000 && !b_won; ++frame) loop.RunFrame(2, 1 / 30.f);
    // Input was given a pointer to the local player. It is cleared ahead of ASSERT_TRUE, which
    // leaves the function on failure and takes the player with it.
    engine::Input::SetSource(nullptr);

    ASSERT_TRUE(b_won);
    EXPECT_EQ(counts[StageEventKind::ALLY_JOIN], joins_seen_by_test);
    EXPECT_GT(joins_seen_by_test, 0);
    // Moments that come once in a won stage are counted exactly; throws and hits depend on how the
    // play goes and get only a lower bound.
    EXPECT_EQ(counts[StageEventKind::BOSS_SCREECH], 1);
    EXPECT_EQ(counts[StageEventKind::BOSS_BITE], 1);
    EXPECT_EQ(counts[StageEventKind::BOSS_FALL], 1);
    EXPECT_EQ(counts[StageEventKind::WIN], 1);
    EXPECT_EQ(counts[StageEventKind::FAILURE], 0);
    EXPECT_EQ(first_banner, 0) << "the ready/start banner comes first";
    EXPECT_GT(counts[StageEventKind::THROW], 100);
    EXPECT_GT(counts[StageEventKind::SPEAR_HIT], 0);
    EXPECT_GT(counts[StageEventKind::ENEMY_FALL], 0);
    EXPECT_GT(counts[StageEventKind::BOSS_HIT], 0);
    engine::Assets::ClearOverrides();
}

}  // namespace
