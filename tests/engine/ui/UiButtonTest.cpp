#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// Two 200 x 200 unit buttons side by side on a 540 x 960 screen (half scale):
// "A" covers pixels x 0..100, "B" x 100..200, both y 0..100.
class UiButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        Input::Reset();
        canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<UiCanvas>();
        a = MakeButton(canvas, "A", 0);
        b = MakeButton(canvas, "B", 200);
        a->AddListener([this] { log.push_back("A"); });
        b->AddListener([this] { log.push_back("B"); });
    }
    void TearDown() override { Input::Reset(); }

    static UiButton* MakeButton(Node* parent, const char* name, float x) {
        Node* n = parent->CreateChild(name);
        auto* r = n->AddComponent<RectLayout>();
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetAnchoredPosition({x, 0});
        r->SetSizeDelta({200, 200});
        n->AddComponent<UiImage>();
        return n->AddComponent<UiButton>();
    }
    // One rendered frame with the pointer held (or not) at `p` (pixels, top left).
    void Frame(bool held, Vec2 p) {
        Input::SetDeviceState(PointerState{held, p, held ? 1 : 0, p});
        Input::BeginFrame(++frame);
        scene.Frame(2, 1 / 30.f);
    }
    void Tap(Vec2 press, Vec2 release, int held_frames = 1) {
        for (int i = 0; i < held_frames; ++i) Frame(true, press);
        Frame(false, release);
    }

    Scene scene;
    Node* canvas = nullptr;
    UiButton* a = nullptr;
    UiButton* b = nullptr;
    std::vector<std::string> log;
    std::uint64_t frame = 0;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(UiButtonTest, PressAndReleaseOnTheSameButtonClickOnce) {
    Frame(false, {50, 50});
    Tap({50, 50}, {60, 40}, 5);   // held for five frames, released a little aside
    EXPECT_EQ(log, Log{"A"});
    Frame(false, {60, 40});
    Frame(false, {60, 40});
    EXPECT_EQ(log, Log{"A"});
    EXPECT_EQ(a->ClickCount(), 1);
}

TEST_F(UiButtonTest, PressAndReleaseOnDifferentTargetsDoNotClick) {
    struct {
        const char* what;
        Vec2 press, release;
    } cases[] = {
        {"press on A, release on B", {50, 50}, {150, 50}},
        {"press on empty space, release on A", {300, 300}, {50, 50}},
        {"press on A, release on empty space", {50, 50}, {300, 300}},
    };
    for (const auto& c : cases) {
        Tap(c.press, c.release);
        EXPECT_EQ(log, Log{}) << c.what;
        EXPECT_EQ(scene.Subsystem<UiCanvasSystem>().PressedButton(), nullptr) << c.what;
    }
    Tap({150, 50}, {150, 50});   // the press state does not leak into the next tap
    EXPECT_EQ(log, Log{"B"});
}

TEST_F(UiButtonTest, TargetBelowAButtonClicksItAndAFrontImageBlocksIt) {
    Node* icon = a->GetNode()->CreateChild("icon");   // covers its button, no button of its own
    icon->AddComponent<RectLayout>()->SetAnchors({0, 0}, {1, 1});
    icon->GetComponent<RectLayout>()->SetSizeDelta({0, 0});
    icon->AddComponent<UiImage>();
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(log, Log{"A"});

    // A non-button image drawn above B takes B's presses.
    Node* cover = canvas->CreateChild("cover");
    auto* r = cover->AddComponent<RectLayout>();
    r->SetAnchors({0, 0}, {1, 1});
    r->SetSizeDelta({0, 0});
    cover->AddComponent<UiImage>(ColorRGBA{0, 0, 0, 0});
    Tap({150, 50}, {150, 50});
    EXPECT_EQ(log, Log{"A"});
    cover->GetComponent<UiImage>()->raycast_target = false;   // unless it lets the pointer through
    Tap({150, 50}, {150, 50});
    EXPECT_EQ(log, (Log{"A", "B"}));
}

TEST_F(UiButtonTest, InactiveOrNonInteractableButtonsGetNoClick) {
    a->interactable = false;
    Tap({50, 50}, {50, 50});
    a->interactable = true;
    Frame(true, {50, 50});
    a->interactable = false;   // taken away while held
    Frame(false, {50, 50});
    a->interactable = true;
    Frame(true, {50, 50});
    a->GetNode()->SetActive(false);   // hidden while held
    Frame(false, {50, 50});
    a->GetNode()->SetActive(true);
    a->SetEnabled(false);   // a disabled button component
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(a->ClickCount(), 0);
}

TEST_F(UiButtonTest, OneClickPerReleaseWithSeveralCanvases) {
    for (int i = 0; i < 3; ++i) scene.CreateNode("extra")->AddComponent<UiCanvas>();
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(log, Log{"A"});
}

TEST_F(UiButtonTest, PersistentHandlersSurviveRemoveAllListenersAndCloning) {
    a->AddPersistentListener([this] { log.push_back("design"); });
    a->AddListener([this] { log.push_back("code"); });
    a->Click();
    EXPECT_EQ(log, (Log{"design", "A", "code"}));   // persistent first, then in order added

    log.clear();
    a->RemoveAllListeners();
    EXPECT_EQ(a->ListenerCount(), 0);
    EXPECT_EQ(a->PersistentListenerCount(), 1);
    a->Click();
    EXPECT_EQ(log, Log{"design"});

    log.clear();
    a->AddListener([this] { log.push_back("code"); });
    Node* copy = a->GetNode()->Clone(canvas);
    auto* copied = copy->GetComponent<UiButton>();
    EXPECT_EQ(copied->PersistentListenerCount(), 1);
    EXPECT_EQ(copied->ListenerCount(), 0);
    copied->Click();
    EXPECT_EQ(log, Log{"design"});
}

TEST_F(UiButtonTest, HandlersMayRewireDeactivateAndDestroyDuringTheClick) {
    // The first handler clears the list it runs from and destroys the button's node; the
    // click still runs every handler present when it began, and the next tap finds nothing.
    a->RemoveAllListeners();
    a->AddListener([this] {
        log.push_back("first");
        a->RemoveAllListeners();
        a->AddListener([this] { log.push_back("late"); });
        a->GetNode()->SetActive(false);
        a->GetNode()->Destroy();
        b->GetNode()->SetActive(false);
    });
    a->AddListener([this] { log.push_back("second"); });
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(log, (Log{"first", "second"}));
    Tap({50, 50}, {50, 50});
    Tap({150, 50}, {150, 50});
    EXPECT_EQ(log, (Log{"first", "second"}));
}
