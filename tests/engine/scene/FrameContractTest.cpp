// The whole order of a frame, as one journal: hooks of components in every phase, a routine,
// an animation event, a button click, a destroy inside Update and a component added during a
// pass.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;
constexpr std::uint32_t kAllPhases = PHASE_FIXED | PHASE_UPDATE | PHASE_ANIMATE | PHASE_LATE | PHASE_UI;

// Writes every hook it receives as "name.Hook".
class Probe : public Cloneable<Probe> {
public:
    Probe(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void FixedUpdate() override {
        Note("Fixed");
        if (on_fixed) on_fixed();
    }
    void Update() override {
        Note("Update");
        // The note is written before the callback runs, so what the callback causes is journalled
        // after it: a destroy here gives "a.Update" and then "victim.Disable".
        if (on_update) on_update();
    }
    void Animate(float) override { Note("Animate"); }
    void LateUpdate() override { Note("Late"); }
    void UIEvents() override { Note("UI"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
    bool OnEvent(std::string_view operation, std::string_view text) override {
        Note(std::string(operation) + ":" + std::string(text));
        return true;
    }
    std::function<void()> on_fixed, on_update;

private:
    void Note(const std::string& what) { journal_->push_back(name_ + "." + what); }
    Journal* journal_;
    std::string name_;
};

Routine Ticker(Journal* journal) {
    const NextFrame next;
    for (;;) {
        // Waiting comes before writing, so starting the routine in SetUp leaves no entry, and each
        // later frame adds one "routine" after the Update pass.
        co_await next;
        journal->push_back("routine");
    }
}

// SetUp builds a fresh scene for each test, and Frame drives it. Comparing a whole journal at once
// makes an extra, missing or misplaced hook fail the test.
class FrameContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        // Input is global state, so it is cleared here and again in TearDown; a pointer left held
        // by one test would otherwise carry over into the next.
        Input::Reset();
        // The creation order a, victim, model is the order the probes take in each pass below.
        // Building in one batch holds back their Enable hooks until all three have had Create.
        scene.BeginBuild();
        a = scene.CreateNode("a")->AddComponent<Probe>(&journal, "a");
        victim = scene.CreateNode("victim")->AddComponent<Probe>(&journal, "victim");
        // An animation whose only event, at its start, calls "Mark" on the model's components.
        Node* model = scene.CreateNode("model");
        model->AddComponent<Probe>(&journal, "model");
        auto clip = std::make_shared<AnimationClip>("wave", 1.0f, AnimationClip::ONCE);
        // An event at time 0 fires in the Animate pass of the first frame and in no later frame
        // here, so tests that discard a first frame need not expect it.
        clip->Event(0.0f, "Mark", "anim");
        model->AddComponent<Animator>()->SetDefaultState(clip);
        // A 200 x 200 button in the top left corner of a 540 x 960 screen (pixels 0..100).
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<UiCanvas>();
        Node* button = canvas->CreateChild("button");
        auto* rect = button->AddComponent<RectLayout>();
        // Anchors and pivot share the corner (0, 1), so the rect hangs from the top left. Its 200
        // units cover 100 pixels, which puts the pointer position (50, 50) used by Frame in its
        // middle.
        rect->SetAnchors({0, 1}, {0, 1});
        rect->SetPivot({0, 1});
        rect->SetSizeDelta({200, 200});
        button->AddComponent<UiImage>();
        button->AddComponent<UiButton>()->AddListener([this] { journal.push_back("click"); });
        scene.EndBuild();
        scene.StartRoutine(a->GetNode(), Ticker(&journal));
    }
    void TearDown() override { Input::Reset(); }

    // One headless frame with the pointer held or not over the button; returns its journal.
    Journal Frame(bool held) {
        // Drops what was journalled between frames, such as the creation hooks of SetUp, so that
        // the result holds this frame alone.
        journal.clear();
        const Vec2 p{50, 50};
        // The position stays at (50, 50) when nothing is held, so Frame(true) followed by
        // Frame(false) is a release over the button.
        Input::SetDeviceState(PointerState{held, p, held ? 1 : 0, p});
        Input::BeginFrame(++frame);
        // The 2 is the number of fixed steps: each expected frame has two rounds of Fixed but one
        // of each later phase.
        scene.Frame(2, 1 / 30.f);
        return journal;
    }

    Scene scene;
    Journal journal;
    Probe* a = nullptr;
    Probe* victim = nullptr;
    std::uint64_t frame = 0;
};

}  // namespace

TEST_F(FrameContractTest, OneFrameRunsEveryPhaseInOrder) {
    EXPECT_EQ(journal, (Journal{"a.Create", "victim.Create", "model.Create", "a.Enable", "victim.Enable",
                                "model.Enable"}));   // a build: every creation hook first
    EXPECT_EQ(Frame(true), (Journal{
                               "a.Start", "victim.Start", "model.Start",              // before the first step
                               "a.Fixed", "victim.Fixed", "model.Fixed",              // step 1
                               "a.Fixed", "victim.Fixed", "model.Fixed",              // step 2
                               "a.Update", "victim.Update", "model.Update",           //
                               "routine",                                             //
                               "a.Animate", "victim.Animate", "model.Animate", "model.Mark:anim",
                               "a.Late", "victim.Late", "model.Late",                 //
                               "a.UI", "victim.UI", "model.UI",                       // the press
                           }));
    // Start and Mark are absent now, as both happen once. The click needs the press of the frame
    // before and comes after the UI hooks.
    EXPECT_EQ(Frame(false), (Journal{
                                "a.Fixed", "victim.Fixed", "model.Fixed", "a.Fixed", "victim.Fixed", "model.Fixed",
                                "a.Update", "victim.Update", "model.Update", "routine",
                                "a.Animate", "victim.Animate", "model.Animate",
                                "a.Late", "victim.Late", "model.Late",
                                "a.UI", "victim.UI", "model.UI", "click",   // released over the button
                            }));
}

TEST_F(FrameContractTest, ADestroyInsideUpdateSilencesAtOnceAndDestroysAtTheEnd) {
    // A discarded frame takes the Start hooks and the animation event out of the journals compared
    // below.
    Frame(false);
    Handle<Node> gone(victim->GetNode());
    // a runs before victim, so the destroy lands in the middle of the pass, while victim's own
    // Update is still to come. Its two Fixed entries remain because those steps are already over.
    a->on_update = [this] { victim->GetNode()->Destroy(); };
    EXPECT_EQ(Frame(false), (Journal{
                                "a.Fixed", "victim.Fixed", "model.Fixed", "a.Fixed", "victim.Fixed", "model.Fixed",
                                "a.Update", "victim.Disable",   // no further hook for the victim
                                "model.Update", "routine",
                                "a.Animate", "model.Animate", "a.Late", "model.Late", "a.UI", "model.UI",
                                "victim.Destroy",   // end of the frame
                            }));
    EXPECT_FALSE(gone);
    // The victim is gone by now, so the callback that reaches through its pointer must be dropped
    // before a's next Update.
    a->on_update = nullptr;
    EXPECT_EQ(Frame(false), (Journal{"a.Fixed", "model.Fixed", "a.Fixed", "model.Fixed", "a.Update",
                                     "model.Update", "routine", "a.Animate", "model.Animate", "a.Late",
                                     "model.Late", "a.UI", "model.UI"}));
}

TEST_F(FrameContractTest, AComponentAddedDuringAPassWaitsForTheNextPass) {
    Frame(false);
    a->on_fixed = [this] {
        a->on_fixed = nullptr;
        scene.CreateNode("late")->AddComponent<Probe>(&journal, "late");
    };
    // The node is made in step 1, right after "a.Fixed". Create and Enable run on the spot, but
    // the new probe sits out the rest of that pass. Its Start comes just before step 2, where it
    // runs last as the youngest.
    EXPECT_EQ(Frame(false), (Journal{
                                "a.Fixed", "late.Create", "late.Enable", "victim.Fixed", "model.Fixed",
                                "late.Start", "a.Fixed", "victim.Fixed", "model.Fixed", "late.Fixed",
                                "a.Update", "victim.Update", "model.Update", "late.Update", "routine",
                                "a.Animate", "victim.Animate", "model.Animate", "late.Animate",
                                "a.Late", "victim.Late", "model.Late", "late.Late",
                                "a.UI", "victim.UI", "model.UI", "late.UI",
                            }));
}

// Creation order decides the order of a pass, also for a component that becomes active only
// after younger ones have run.
TEST_F(FrameContractTest, ALateActivatedComponentTakesItsCreationPlace) {
    scene.BeginBuild();
    Node* early = scene.CreateNode("early");
    // Switched off before the probe is added, so the probe is created in its place ahead of young
    // but does not start until the node is activated.
    early->SetActive(false);
    early->AddComponent<Probe>(&journal, "early");
    Node* young = scene.CreateNode("young");
    young->AddComponent<Probe>(&journal, "young");
    scene.EndBuild();
    Frame(false);
    early->SetActive(true);
    journal.clear();
    // early starts one frame after young and still runs before it in each pass, so neither
    // activation nor start order counts.
    EXPECT_EQ(Frame(false), (Journal{
                                "early.Start",
                                "a.Fixed", "victim.Fixed", "model.Fixed", "early.Fixed", "young.Fixed",
                                "a.Fixed", "victim.Fixed", "model.Fixed", "early.Fixed", "young.Fixed",
                                "a.Update", "victim.Update", "model.Update", "early.Update", "young.Update", "routine",
                                "a.Animate", "victim.Animate", "model.Animate", "early.Animate", "young.Animate",
                                "a.Late", "victim.Late", "model.Late", "early.Late", "young.Late",
                                "a.UI", "victim.UI", "model.UI", "early.UI", "young.UI",
                            }));
}

// Nothing declares phases: a type that overrides a hook, or inherits one, runs in its phase.
TEST_F(FrameContractTest, AComponentRunsInThePhasesOfTheHooksItOverrides) {
    class Updater : public Cloneable<Updater> {
    public:
        void Update() override { ++updates; }
        int updates = 0;
    };
    class Base : public Component {
    public:
        void LateUpdate() override { ++lates; }
        int lates = 0;
    };
    // Heir overrides nothing itself; its Late phase has to be found through the hook inherited
    // from Base.
    class Heir : public Cloneable<Heir, Base> {};
    auto* updater = scene.CreateNode("updater")->AddComponent<Updater>();
    auto* heir = scene.CreateNode("heir")->AddComponent<Heir>();
    EXPECT_EQ(updater->Phases(), static_cast<std::uint32_t>(PHASE_UPDATE));
    EXPECT_EQ(heir->Phases(), static_cast<std::uint32_t>(PHASE_LATE));
    EXPECT_EQ(a->Phases(), kAllPhases);
    // Two frames hold four fixed steps, yet the counts below are 2, since Update and LateUpdate
    // run once per frame.
    Frame(false);
    Frame(false);
    EXPECT_EQ(updater->updates, 2);
    EXPECT_EQ(heir->lates, 2);
}
