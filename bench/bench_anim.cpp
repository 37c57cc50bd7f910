// Animation of a crowd of models: time per rendered frame, and heap allocations per frame
// (C and C++, must be zero once built, state switches included), counted by the replaced
// global allocation functions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tintable.h"
#include "support/AllocationCounter.h"

// ---- the crowd
namespace {

using namespace engine;

// Sits on the model node beside its Animator and just tallies the calls, so handling an event adds
// no heap use of its own to the measured frames.
class EventCounter : public Cloneable<EventCounter> {
public:
    bool OnEvent(std::string_view, std::string_view) override {
        ++count;
        return true;
    }
    long long count = 0;
};

// Gives the body node a colour held in a plain member; body is also the path that the clips' alpha
// track names.
class Tint : public Cloneable<Tint>, public Tintable {
public:
    ColorRGBA TintColor() const override { return color; }
    void SetTintColor(const ColorRGBA& c) override { color = c; }
    ColorRGBA color;
};

// The track paths must match the child names built in BM_AnimateCrowd. Position and arm rotation
// return to their first key, so they loop smoothly, while scale and alpha end on other values and
// jump back at each loop. For run (length 0.5, swing 0.4) the body peaks at 0.4 and the arms at 36
// and -36 at t = 0.25.
std::shared_ptr<const AnimationClip> MakeClip(const char* name, float length, float swing) {
    auto clip = std::make_shared<AnimationClip>(name, length, AnimationClip::LOOP);
    clip->Position("body", {{0, {0, 0, 0}}, {length / 2, {0, swing, 0}}, {length, {0, 0, 0}}})
        .RotationEuler("body/arm_l", {{0, {0, 0, 0}}, {length / 2, {swing * 90, 0, 0}}, {length, {0, 0, 0}}})
        .RotationEuler("body/arm_r", {{0, {0, 0, 0}}, {length / 2, {-swing * 90, 0, 0}}, {length, {0, 0, 0}}})
        .Scale("body/head", {{0, {1, 1, 1}}, {length, {1.2f, 1.2f, 1.2f}}})
        .Alpha("body", {{0, 1.0f}, {length, 0.5f}})
        .Event(0, "CallEvent", "loop")
        .Event(length / 2, "CallEvent", "half");
    return clip;
}

void BM_AnimateCrowd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    const auto idle = MakeClip("idle", 1.0f, 0.1f);
    const auto run = MakeClip("run", 0.5f, 0.4f);
    const auto eat = MakeClip("eat", 1.5f, 0.8f);
    std::vector<Animator*> animators;
    scene.BeginBuild();
    for (int i = 0; i < count; ++i) {
        Node* model = scene.CreateNode("model");
        model->AddComponent<EventCounter>();
        Node* body = model->CreateChild("body");
        body->AddComponent<Tint>();
        body->CreateChild("arm_l");
        body->CreateChild("arm_r");
        body->CreateChild("head");
        auto* animator = model->AddComponent<Animator>();
        // The values 10 and 21 must stay in step with states[] below; 0 there has no entry here,
        // and idle is the default.
        animator->AddState(run, "state", 10).AddState(eat, "state", 21).SetDefaultState(idle);
        animators.push_back(animator);
    }
    scene.EndBuild();
    // Two seconds of animation, all before the first SetInteger: run and eat are first requested
    // inside the measured loop, so an allocation on a first switch counts too.
    for (int i = 0; i < 60; ++i) scene.Frame(0, 1 / 30.0f);   // warm up

    const int states[] = {0, 10, 21};
    long long frames = 0;
    const long long before = bench::CountedAllocations().Total();
    const bench::AllocationScope measured;
    for (auto _ : state) {
        // A few models change their animation every frame, as the game's actors do.
        for (int k = 0; k < 4; ++k) {
            // With 100 models, frame 0 picks 0, 13, 26 and 39 and frame 1 picks 7, 20, 33 and 46.
            // As 7 shares no factor with 100 or 1000, every model gets its turn in a long enough
            // run.
            const std::size_t who = static_cast<std::size_t>((frames * 7 + k * 13) % count);
            animators[who]->SetInteger("state", states[(frames + k) % 3]);
        }
        scene.Frame(0, 1 / 30.0f);
        ++frames;
    }
    // Read before the counters are filled in, because adding entries to that map allocates.
    const long long allocations = measured.Counted().Total();
    state.counters["allocs_building"] = static_cast<double>(before);   // shows the counter counts
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) state.SkipWithError("animation allocated on the heap after the build");
}
BENCHMARK(BM_AnimateCrowd)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
