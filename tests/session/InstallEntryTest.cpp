// The pause screen's Install entry: only past the third stage and only while the browser's
// offer stands; a press asks the browser once and the entry goes with the offer.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "MemorySavedData.h"
#include "session/InstallEntry.h"
#include "session/PauseMenu.h"
#include "session/ProgressStore.h"
#include "session/SavedProgress.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/HomeScreen.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"

namespace {

constexpr const char* kButton = "PauseMenu/Canvas/Area/Panel/Install/ButtonInstall";

// A whole game scene started from saved progress at the given map. The saved text and flag are
// declared before the scene, so they outlive the store in it that works on them through pointers.
struct GAME {
    std::string saved;
    bool b_saved = true;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    explicit GAME(int map_index) {
        engine::SetLogSink([](std::string_view) {});
        engine::Random::Seed(1);
        engine::Input::Reset();
        content::SavedProgress progress;
        progress.map_index = map_index;
        saved = content::FormatSavedProgress(progress);
        // Attached before the load, so that the planted progress is in place when the scene is
        // built.
        scene.Subsystem<content::ProgressStore>().Attach(std::make_unique<MemorySavedData>(&saved, &b_saved));
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
        for (int i = 0; i < 5; ++i) loop.RunFrame(2, 1 / 30.f);
    }
    // Leaves the scene paused, so a second call just runs three more frames and looks again. A
    // missing node counts as not shown.
    bool PausedShows() {
        scene.SetPaused(true);
        for (int i = 0; i < 3; ++i) loop.RunFrame(2, 1 / 30.f);   // the page opens, then its parts start
        const engine::Node* node = scene.Find(kButton);
        return node && node->ActiveInHierarchy();
    }
};

TEST(InstallEntryTest, ShownPastTheThirdStageWhileTheOfferStands) {
    struct CASE {
        int map_index;
        bool b_offered, b_shown;
    };
    // Map indices start at 0: 3 is the fourth stage and the first that qualifies, while 2 is the
    // third and does not.
    const CASE cases[] = {{3, true, true}, {7, true, true}, {2, true, false}, {0, true, false}, {3, false, false}};
    for (const CASE& c : cases) {
        engine::HomeScreen::OfferForTests(c.b_offered);
        GAME game(c.map_index);
        EXPECT_EQ(game.PausedShows(), c.b_shown) << "map " << c.map_index << " offered " << c.b_offered;
    }
    // The offer is static state shared by the tests in this process, so it is withdrawn again.
    engine::HomeScreen::OfferForTests(false);
}

TEST(InstallEntryTest, APressAsksTheBrowserOnceAndTheEntryGoes) {
    engine::HomeScreen::OfferForTests(true);
    GAME game(4);
    ASSERT_TRUE(game.PausedShows());
    // The count is static too and may already be above 0, hence the comparison with its earlier
    // value.
    const int before = engine::HomeScreen::InstallsAsked();
    auto* button = game.scene.Find(kButton)->GetComponent<engine::UiButton>();
    ASSERT_TRUE(button && button->Click());
    EXPECT_EQ(engine::HomeScreen::InstallsAsked(), before + 1);
    EXPECT_FALSE(game.PausedShows());
    engine::HomeScreen::OfferForTests(false);
}

TEST(InstallEntryTest, TheNotPausedGameShowsNoEntry) {
    engine::HomeScreen::OfferForTests(true);
    GAME game(5);
    const engine::Node* node = game.scene.Find(kButton);
    // Tells a hidden entry from a wrong path, which would otherwise look the same.
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->ActiveInHierarchy());
    engine::HomeScreen::OfferForTests(false);
}

}  // namespace
