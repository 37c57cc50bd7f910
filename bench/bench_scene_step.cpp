// One fixed step of a scene of 1,000 walkers: each moves its node along the road, reads its
// model child, and drops a ground ray (so collider moves and casts are in the step too).
// Heap allocations (C and C++) during the measured steps are counted by the replaced global
// allocation functions; the "allocs_per_step" counter must read 0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "support/AllocationCounter.h"

// ---- the scene
using namespace engine;

namespace {

constexpr std::uint32_t GROUND_MASK = 1u << 8;

class Walker : public Cloneable<Walker> {
public:
    explicit Walker(float phase = 0.0f) : phase_(phase) {}
    void OnStart() override { model_ = GetNode()->Find("model"); }   // name lookup once, off the step
    void FixedUpdate() override {
        Node* node = GetNode();
        ++steps_;
        const float t = phase_ + 0.02f * static_cast<float>(steps_);
        Vec3 p = node->LocalPosition();
        p.x = 5.0f * std::sin(t);
        p.z += 0.1f;
        node->SetLocalPosition(p);
        // Stand on the ground under the model.
        const Vec3 feet = model_ ? model_->Position() : p;
        PhysicsWorld::RaycastHit hit;
        if (GetScene()->Subsystem<PhysicsWorld>().Raycast(feet + Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f,
                                                          GROUND_MASK, hit))
            ground_y_ = hit.point.y;
    }
    float ground_y_ = 0.0f;

private:
    Node* model_ = nullptr;
    float phase_;
    int steps_ = 0;
};

void BM_SceneFixedStep(benchmark::State& state) {
    Scene scene;
    scene.BeginBuild();
    for (int i = 0; i < 100; ++i) {   // road pieces
        Node* piece = scene.CreateNode("road");
        piece->SetLayer(8);
        piece->SetLocalPosition(Vec3(0, -0.5f, 10.0f * static_cast<float>(i) + 5.0f));
        piece->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(12, 1, 10));
    }
    for (int i = 0; i < 1000; ++i) {
        Node* walker = scene.CreateNode("walker");
        walker->SetLocalPosition(Vec3(0, 0, static_cast<float>(i % 500)));
        walker->AddComponent<Walker>(static_cast<float>(i) * 0.37f);
        Node* model = walker->CreateChild("model");
        model->SetLayer(9);
        model->SetLocalPosition(Vec3(0, 0.8f, 0));
        model->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.3f, 1.6f, 1);
    }
    scene.EndBuild();
    for (int i = 0; i < 60; ++i) scene.Frame(2, 1.0f / 30.0f);   // warm-up: starts, capacities

    long long allocations = 0;
    {
        const bench::AllocationScope measured;
        for (auto _ : state) scene.FixedStep();
        allocations = measured.Counted().Total();
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SceneFixedStep)->Unit(benchmark::kMicrosecond);

// Tearing a stage down: n nodes as a stage holds them, actors of five nodes (a stepping
// component on the actor, a collider and a model below it) in one list, each destroyed and
// the list detached, then the end of the frame. The time per node must not grow with n.
void BM_StageTeardown(benchmark::State& state) {
    const int actors = static_cast<int>(state.range(0)) / 5;
    for (auto _ : state) {
        Scene scene;
        scene.BeginBuild();
        Node* clones = scene.CreateNode("Clones");
        for (int i = 0; i < actors; ++i) {
            Node* actor = clones->CreateChild("actor");
            actor->SetLocalPosition(Vec3(0, 0, static_cast<float>(i)));
            actor->AddComponent<Walker>(static_cast<float>(i));
            Node* srt = actor->CreateChild("srt");
            Node* model = srt->CreateChild("model");
            model->CreateChild("body")->AddComponent<CapsuleCollider>(Vec3(0.0f), 0.3f, 1.6f, 1);
            model->CreateChild("head");
        }
        scene.EndBuild();
        scene.Frame(1, 1.0f / 30.0f);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < clones->ChildCount(); ++i) clones->Child(i)->Destroy();
        clones->DetachChildren();
        scene.EndFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(scene.RootCount());
    }
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageTeardown)->Arg(2500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
