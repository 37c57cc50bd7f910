#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "presentation/SimpleUIBase.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

// A screen that opens the base's protected operations and records its hooks.
class TestScreen : public Cloneable<TestScreen, SimpleUIBase> {
public:
    using SimpleUIBase::AddButtonCallback;
    using SimpleUIBase::GetButton;
    using SimpleUIBase::GetImage;
    using SimpleUIBase::GetText;
    using SimpleUIBase::Setup;

    int init_count = 0;
    int step_count = 0;
    std::vector<Names> clicks;   // every OnClickScreen list

protected:
    void Init() override { ++init_count; }
    void Step() override { ++step_count; }
    void OnClickScreen(const std::vector<std::string>& names) override { clicks.push_back(names); }
};

// 540 x 960 screen, canvases at half scale. Buttons are 200 x 200 units (100 px) in a row
// along the top: the n-th covers pixels x 100n .. 100n + 100, y 0 .. 100.
class SimpleUIBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        Input::Reset();
        *SimpleUIBase::btn_lock = 0;
    }
    void TearDown() override { Input::Reset(); }

    TestScreen* MakeScreen(const char* name) {
        Node* n = scene.CreateNode(name);
        n->AddComponent<UiCanvas>();
        return n->AddComponent<TestScreen>();
    }
    static Node* MakeButton(Node* parent, const char* name, int slot) {
        Node* n = parent->CreateChild(name);
        auto* r = n->AddComponent<RectLayout>();
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetAnchoredPosition({200.0f * slot, 0});
        r->SetSizeDelta({200, 200});
        n->AddComponent<UiImage>();
        n->AddComponent<UiButton>();
        return n;
    }
    static Vec2 SlotCentre(int slot) { return {100.0f * slot + 50, 50}; }

    void Frame(bool held, Vec2 p, int touches = 0) {
        Input::SetDeviceState(PointerState{held, p, touches, p});
        Input::BeginFrame(++frame);
        scene.Frame(2, 1 / 30.f);
    }
    void Idle(int frames = 1) {
        for (int i = 0; i < frames; ++i) Frame(false, {500, 900});
    }
    void Tap(Vec2 p) {
        Frame(true, p);
        Frame(false, p);
    }

    Scene scene;
    std::uint64_t frame = 0;
};

}  // namespace

TEST_F(SimpleUIBaseTest, StartIndexesOnceThenInitAndStepEveryFrame) {
    TestScreen* screen = MakeScreen("screen");
    Node* root = screen->GetNode();
    MakeButton(root, "Ok", 0);
    *SimpleUIBase::btn_lock = 7;
    Idle();
    EXPECT_EQ(*SimpleUIBase::btn_lock, 0);   // a starting screen opens the lock
    EXPECT_EQ(screen->init_count, 1);
    EXPECT_EQ(screen->step_count, 1);
    ASSERT_NE(screen->GetButton("Ok"), nullptr);

    // Setup again after the subtree changed: nothing is indexed or wired anew.
    Node* late = MakeButton(root, "Late", 1);
    screen->Setup(-1);
    EXPECT_EQ(screen->GetButton("Late"), nullptr);
    EXPECT_EQ(late->GetComponent<UiButton>()->ListenerCount(), 0);
    EXPECT_EQ(screen->GetButton("Ok")->ListenerCount(), 1);
    Idle(2);
    EXPECT_EQ(screen->init_count, 1);
    EXPECT_EQ(screen->step_count, 3);
    EXPECT_EQ(screen->GetButton("Nope"), nullptr);
}

TEST_F(SimpleUIBaseTest, ExcludedNamesApplyToTheirOwnKindAndTheFirstOfANameWins) {
    TestScreen* screen = MakeScreen("screen");
    Node* root = screen->GetNode();
    struct {
        const char* name;
        bool button, image, text;
    } cases[] = {
        {"Button", false, true, true},
        {"Panel", true, false, true},
        {"Text", true, true, false},
        {"Other", true, true, true},
    };
    for (const auto& c : cases) {
        Node* n = root->CreateChild(c.name);
        n->AddComponent<UiButton>();
        n->AddComponent<UiImage>();
        n->AddComponent<UiText>("x");
    }
    // Same name three times: a parent, its child and a later sibling. Pre-order: the parent.
    Node* first = root->CreateChild("Dup");
    auto* first_image = first->AddComponent<UiImage>();
    first->CreateChild("Dup")->AddComponent<UiImage>();
    root->CreateChild("Dup")->AddComponent<UiImage>();
    Idle();

    for (const auto& c : cases) {
        EXPECT_EQ(screen->GetButton(c.name) != nullptr, c.button) << c.name;
        EXPECT_EQ(screen->GetImage(c.name) != nullptr, c.image) << c.name;
        EXPECT_EQ(screen->GetText(c.name) != nullptr, c.text) << c.name;
    }
    EXPECT_EQ(screen->GetImage("Dup"), first_image);
}

TEST_F(SimpleUIBaseTest, OneTapRunsOneCallbackAndLocksEveryScreen) {
    TestScreen* a = MakeScreen("a");
    TestScreen* b = MakeScreen("b");
    MakeButton(a->GetNode(), "Ok", 0);
    MakeButton(a->GetNode(), "Cancel", 1);
    MakeButton(b->GetNode(), "Go", 2);
    Idle();
    Names ran;
    for (const char* name : {"Ok", "Cancel"})
        ASSERT_TRUE(a->AddButtonCallback(name, [&ran, name] { ran.push_back(name); }));
    ASSERT_TRUE(b->AddButtonCallback("Go", [&ran] { ran.push_back("Go"); }));

    Tap(SlotCentre(0));
    EXPECT_EQ(ran, Names{"Ok"});
    EXPECT_EQ(*SimpleUIBase::btn_lock, 10);

    // Two screens lower the shared lock by two per frame; each tap takes two frames.
    Tap(SlotCentre(2));
    EXPECT_EQ(*SimpleUIBase::btn_lock, 6);
    Tap(SlotCentre(1));
    EXPECT_EQ(ran, Names{"Ok"});
    EXPECT_EQ(a->last_button_name, "Ok");
    EXPECT_EQ(b->last_button_name, "");

    // Ten screen updates after the click the lock is open again.
    Tap(SlotCentre(2));
    EXPECT_EQ(ran, (Names{"Ok", "Go"}));
    EXPECT_EQ(b->last_button_name, "Go");
}

TEST_F(SimpleUIBaseTest, DisabledButtonsOnlyRecordTheNameAndSkipThePointer) {
    TestScreen* screen = MakeScreen("screen");
    MakeButton(screen->GetNode(), "Ok", 0);
    Idle();
    int runs = 0;
    ASSERT_TRUE(screen->AddButtonCallback("Ok", [&runs] { ++runs; }));
    screen->button_enable = false;
    Tap(SlotCentre(0));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(screen->last_button_name, "Ok");
    EXPECT_EQ(*SimpleUIBase::btn_lock, 0);
    EXPECT_TRUE(screen->clicks.empty());
}

TEST_F(SimpleUIBaseTest, CallbackRegistrationRefusesUnknownAndRepeatedNames) {
    TestScreen* screen = MakeScreen("screen");
    MakeButton(screen->GetNode(), "Ok", 0);
    MakeButton(screen->GetNode(), "Button", 1);
    Idle();
    Names ran;
    EXPECT_FALSE(screen->AddButtonCallback("Missing", [&ran] { ran.push_back("missing"); }));
    EXPECT_FALSE(screen->AddButtonCallback("Button", [&ran] { ran.push_back("Button"); }));
    EXPECT_TRUE(screen->AddButtonCallback("Ok", [&ran] { ran.push_back("first"); }));
    EXPECT_FALSE(screen->AddButtonCallback("Ok", [&ran] { ran.push_back("second"); }));
    Tap(SlotCentre(0));
    EXPECT_EQ(ran, Names{"first"});
}

TEST_F(SimpleUIBaseTest, SetupKeepsDesignHandlersAndReplacesRunTimeOnes) {
    TestScreen* screen = MakeScreen("screen");
    Names ran;
    auto* ok = MakeButton(screen->GetNode(), "Ok", 0)->GetComponent<UiButton>();
    auto* plain = MakeButton(screen->GetNode(), "Button", 1)->GetComponent<UiButton>();
    for (UiButton* button : {ok, plain}) {
        button->AddPersistentListener([&ran] { ran.push_back("design"); });
        button->AddListener([&ran] { ran.push_back("stale"); });
    }
    Idle();
    ASSERT_TRUE(screen->AddButtonCallback("Ok", [&ran] { ran.push_back("Ok"); }));

    Tap(SlotCentre(0));
    EXPECT_EQ(ran, (Names{"design", "Ok"}));
    Idle(10);
    // A button named "Button" is not wired: only what it already had reacts to it.
    ran.clear();
    Tap(SlotCentre(1));
    EXPECT_EQ(ran, (Names{"design", "stale"}));
    EXPECT_EQ(screen->last_button_name, "Ok");
}

TEST_F(SimpleUIBaseTest, PointerHitsReachOnClickScreenFrontMostFirst) {
    TestScreen* screen = MakeScreen("screen");
    Node* ok = MakeButton(screen->GetNode(), "Ok", 0);
    Node* icon = ok->CreateChild("Icon");   // drawn above Ok, indexed as an image
    icon->AddComponent<RectLayout>()->SetAnchors({0, 0}, {1, 1});
    icon->GetComponent<RectLayout>()->SetSizeDelta({0, 0});
    icon->AddComponent<UiImage>();
    TestScreen* other = MakeScreen("other");   // its control under the pointer is not ours
    MakeButton(other->GetNode(), "Foreign", 0);
    TestScreen* empty = MakeScreen("empty");   // no controls at all
    Idle();

    // A mouse press is checked in the frame it went down only.
    for (int i = 0; i < 3; ++i) Frame(true, SlotCentre(0));
    Frame(false, SlotCentre(0));
    EXPECT_EQ(screen->clicks, (std::vector<Names>{{"Icon", "Ok"}}));
    EXPECT_EQ(empty->clicks, std::vector<Names>{Names{}});

    // A resting finger is checked every frame; off every control the list is empty.
    screen->clicks.clear();
    for (int i = 0; i < 3; ++i) Frame(true, SlotCentre(4), 1);
    Frame(false, SlotCentre(4));
    // Three frames held: the first is also a mouse-down frame, so it is checked twice.
    EXPECT_EQ(screen->clicks.size(), 4u);
    for (const Names& list : screen->clicks) EXPECT_TRUE(list.empty());
    EXPECT_EQ(other->clicks.back(), Names{});
}
