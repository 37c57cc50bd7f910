/*
 * Checks the boss health bar and the stage banners by building both screens into a headless scene
 * and reading back their nodes and values. The fixture builds them under one root, runs a frame so
 * that they start, and keeps pointers into the scene for the test bodies. Tests then call the
 * screens directly and move time on with Frames, since easing and banner playback advance as
 * frames run. The bar tests compare the eased value with the mask's inset, while the banner tests
 * take their cases from a table of Show methods and count the callbacks.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "content/StageScreens.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiRectMask.h"
#include "presentation/BossUI.h"
#include "presentation/Effect2D.h"
#include "startup/ScenePaths.h"

using namespace engine;

namespace {

using Texts = std::vector<std::string>;

// The two screens as the game builds them, below a stage root, driven one headless frame at
// a time (two fixed steps, 1/30 s).
class StageScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        Input::Reset();
        scene.BeginBuild();
        Node* root = scene.CreateNode(scene_path::kStageRootName);
        effect = content::BuildEffect2D(root)->GetComponent<Effect2D>();
        boss = content::BuildBossUI(root)->GetComponent<BossUI>();
        scene.EndBuild();
        Frames(1);   // both screens start: set-up and Init
        hp_bar = boss->GetNode()->Find("Canvas/Area/hp_bar");
        mask = hp_bar->Find("bar")->GetComponent<UiRectMask>();
        bar_width = hp_bar->Find("bar")->GetComponent<RectLayout>()->SizeDelta().x;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(2, 1 / 30.f);
    }
    Node* Banner(const char* name) const { return effect->GetNode()->Find(std::string("Canvas/Area/") + name); }
    Node* Black() const { return effect->GetNode()->Find("Canvas/Black"); }
    // Shows the bar and lets it fill for `frames` frames (1/60 each).
    void FillTo(int frames) {
        boss->ViewStartHpBar();
        Frames(frames);
    }

    Scene scene;
    Effect2D* effect = nullptr;
    BossUI* boss = nullptr;
    Node* hp_bar = nullptr;
    UiRectMask* mask = nullptr;
    // Full width of the bar's rect: a right inset this large leaves nothing visible, and 0 leaves
    // the whole bar.
    float bar_width = 0;
};

using ShowFn = void (Effect2D::*)(TextCallback);
struct BANNER {
    const char* name;
    ShowFn show;
    // True if the node goes inactive by itself once the end is reported; false if it stays up
    // until HideAll.
    bool b_closes_itself;
};
const BANNER kBanners[] = {
    {"READY_START", &Effect2D::Show_READY_START, true},
    {"FAILED", &Effect2D::Show_FAILED, false},
    {"COMPLETE", &Effect2D::Show_COMPLETE, false},
};
// Whole frames at 1/30 s that cover one banner: the cast drops any fraction and the extra frame
// makes up for it, so a length of 1.25 gives 37 + 1 = 38.
const int kBannerFrames = static_cast<int>(content::kBannerLength * 30) + 1;

}  // namespace

TEST_F(StageScreensTest, SetHpClampsTheTarget) {
    // NaN compares false with every number, so a clamp made of plain comparisons can let it
    // through; the last row pins it to 0.
    const struct {
        float hp, target;
    } cases[] = {{1.5f, 1}, {-0.2f, 0}, {0, 0}, {0.4f, 0.4f}, {1, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        boss->SetHp(c.hp);
        EXPECT_EQ(boss->NowHp(), c.target) << c.hp;
    }
}

TEST_F(StageScreensTest, StartShowsAnEmptyBarThatFillsAtOneSixtiethPerFrame) {
    EXPECT_FALSE(hp_bar->ActiveSelf());   // hidden until the battle shows it
    boss->ViewStartHpBar();
    EXPECT_TRUE(hp_bar->ActiveSelf());
    EXPECT_EQ(boss->ViewHp(), 0);
    EXPECT_FLOAT_EQ(mask->Right(), bar_width);   // empty at once, before any frame
    EXPECT_GT(bar_width, 0);

    Frames(30);
    EXPECT_NEAR(boss->ViewHp(), 0.5f, 1e-5f);
    Frames(30);
    EXPECT_LT(boss->ViewHp(), 1.0f);   // sixty single-precision steps fall just short
    EXPECT_NEAR(boss->ViewHp(), 1.0f, 1e-6f);
    // The 61st step covers the tiny remainder and must land on exactly 1, so that the inset
    // becomes exactly 0 and no sliver stays masked.
    Frames(1);
    EXPECT_EQ(boss->ViewHp(), 1.0f);
    EXPECT_EQ(mask->Right(), 0.0f);
    EXPECT_EQ(mask->Left(), 0.0f);

    boss->HideHpBar();
    EXPECT_FALSE(hp_bar->ActiveSelf());
}

TEST_F(StageScreensTest, EasingDownStopsExactlyOnTheTarget) {
    FillTo(18);   // 18 / 60
    ASSERT_NEAR(boss->ViewHp(), 0.3f, 1e-5f);
    boss->SetHp(0.26f);
    // Each frame takes 1/60, about 0.01667, off 0.3: 0.28333, then 0.26667.
    const float expected[] = {0.28333f, 0.26667f};
    for (float e : expected) {
        Frames(1);
        EXPECT_NEAR(boss->ViewHp(), e, 1e-4f);
    }
    Frames(1);
    EXPECT_EQ(boss->ViewHp(), 0.26f);   // the step to 0.25 would pass the target
    EXPECT_FLOAT_EQ(mask->Right(), bar_width * (1 - 0.26f));
    Frames(5);
    EXPECT_EQ(boss->ViewHp(), 0.26f);
}

TEST_F(StageScreensTest, ABarScreenWithoutItsNodesDoesNothing) {
    Node* bare = scene.CreateNode("bare");
    BossUI* lonely = bare->AddComponent<BossUI>();
    Frames(1);
    lonely->ViewStartHpBar();
    lonely->HideHpBar();
    Frames(5);
    EXPECT_EQ(lonely->ViewHp(), 0.0f);   // no bar found: no easing either
    EXPECT_EQ(lonely->NowHp(), 1.0f);
}

TEST_F(StageScreensTest, HideAllHidesTheBannersAndLeavesTheCover) {
    EXPECT_TRUE(Black()->ActiveSelf());   // built covering, for loading
    for (const BANNER& b : kBanners) EXPECT_FALSE(Banner(b.name)->ActiveSelf()) << b.name;
    // Both cover states are tried, because a HideAll that forced the cover one way would still
    // pass in one of them.
    for (bool b_black : {true, false}) {
        if (b_black) effect->ShowBlack(); else effect->HideBlack();
        effect->Show_FAILED({});
        effect->HideAll();
        EXPECT_EQ(Black()->ActiveSelf(), b_black);
        EXPECT_FALSE(Banner("FAILED")->ActiveSelf());
        EXPECT_EQ(effect->ShownBanner(), "");
    }
}

TEST_F(StageScreensTest, EachBannerReportsItsEndOnceAfterPlaying) {
    for (const BANNER& b : kBanners) {
        Texts told;
        (effect->*b.show)([&told](const std::string& n) { told.push_back(n); });
        EXPECT_EQ(effect->ShownBanner(), b.name);
        Frames(kBannerFrames / 2);
        EXPECT_TRUE(told.empty()) << b.name;   // not before it has played out
        // Together with the half above this is about one and a half lengths, so an end reported
        // more than once would show up as extra entries.
        Frames(kBannerFrames);
        EXPECT_EQ(told, Texts{"end"}) << b.name;
        EXPECT_EQ(Banner(b.name)->ActiveSelf(), !b.b_closes_itself) << b.name;
        effect->HideAll();
    }
}

TEST_F(StageScreensTest, ShowingAgainReplacesTheCallbackAndReplays) {
    int first = 0, second = 0;
    effect->Show_COMPLETE([&first](const std::string&) { ++first; });
    Frames(3);
    effect->Show_COMPLETE([&second](const std::string&) { ++second; });
    Frames(kBannerFrames);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // The stage's own pattern: the callback hides the banners; shown again, it plays again.
    effect->Show_FAILED([&](const std::string&) {
        // HideAll runs here from inside the screen's own callback, so the screen must cope with
        // its banner being taken away while it reports the end.
        ++first;
        effect->HideAll();
    });
    Frames(kBannerFrames);
    effect->Show_FAILED([&](const std::string&) { ++second; });
    Frames(kBannerFrames);
    // The counts carry on from the first half: `first` goes from 0 to 1 and `second` from 1 to 2.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}
