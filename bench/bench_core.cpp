// The per-step core queries: a state machine tick, a course lookup, a ground ray and a spear
// segment test. Each must allocate nothing; the heap allocations (C and C++) per iteration are
// counted by the replaced global allocation functions and reported as the counter "allocs".
#include <benchmark/benchmark.h>

#include <vector>

#include "core/KeyFrameList.h"
#include "core/SimpleStateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "stage/RoadSceneUtil.h"
#include "support/AllocationCounter.h"
#include "support/MeasuredLoop.h"

namespace {

enum class STATE : int { A, B, C };

// A hands over to B when its counter reads 10, and B goes straight back, so the average covers
// state changes as well as plain ticks. The actions are registered before the measured loop, which
// keeps their setup out of the count.
void BM_StateMachineRun(benchmark::State& state) {
    SimpleStateMachine sm;
    int sink = 0;
    sm.SetAction(STATE::A, [&] {
        sink += sm.CurrentCounter();
        if (sm.CurrentCounter() == 10) sm.SetState(STATE::B);
    });
    sm.SetAction(STATE::B, [&] { sm.SetState(STATE::A); });
    sm.SetState(STATE::A);
    bench::Measured(state, [&] { sm.Run(); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_StateMachineRun);

void BM_CourseLerp(benchmark::State& state) {
    std::vector<engine::Vec3> points;
    // Sixteen points: x cycles through 0, 1, 2 while z runs from 0 to 150 in tens.
    for (int i = 0; i < 16; ++i) points.emplace_back(static_cast<float>(i % 3), 0.0f, 10.0f * static_cast<float>(i));
    const auto list = KeyFrameList::CreateFromPosList(points);
    float t = 0.0f;
    bench::Measured(state, [&] {
        benchmark::DoNotOptimize(KeyFrameList::LerpKeyFrame(t, list, KeyFrameList::DefaultLerpFunc));
        // Moves on by 1/15 per call, about 2250 lookups a sweep, and restarts once t has passed
        // 150.
        t = t > 150.0f ? 0.0f : t + 1.0f / 15.0f;
    });
}
BENCHMARK(BM_CourseLerp);

void BM_GroundAndSpearQueries(benchmark::State& state) {
    engine::Scene scene;
    engine::Node* ground = scene.CreateNode("ground");
    ground->SetLayer(8);
    // The top face lies at y = 0 and the box spans z from 0 to 1000.
    ground->AddComponent<engine::BoxCollider>(engine::Vec3(0, -0.5f, 500), engine::Vec3(20, 1, 1000));
    for (int i = 0; i < 100; ++i) {
        engine::Node* e = scene.CreateNode("enemy");
        e->SetLayer(9);
        // x cycles through -6, -3, 0, 3, 6. The spear segments run along x = 0, so just the
        // enemies with i % 5 == 2 (z = 20, 70, 120 and so on) can be hit; the other casts are
        // misses.
        e->SetPosition(engine::Vec3(static_cast<float>(i % 5 * 3 - 6), 1.0f, 10.0f * static_cast<float>(i)));
        e->AddComponent<engine::CapsuleCollider>(engine::Vec3(0.0f), 0.5f, 2.0f);
    }
    float z = 0.0f;
    engine::Vec3 hit_pos;
    engine::Collider* collider = nullptr;
    bench::Measured(state, [&] {
        benchmark::DoNotOptimize(RoadSceneUtil::CalcGroundPos(scene, engine::Vec3(0.5f, 1.0f, z)));
        benchmark::DoNotOptimize(RoadSceneUtil::CheckHitCol(scene, engine::Vec3(0, 1.2f, z), engine::Vec3(0, 1.0f, z + 0.33f),
                                                            RoadSceneUtil::HIT_TARGET_MASK, hit_pos, collider));
        // The step equals the segment's length in z, so each segment starts where the last one
        // ended and no enemy is skipped. Restarting after 990 keeps the ground ray over the box.
        z = z > 990.0f ? 0.0f : z + 0.33f;
    });
}
BENCHMARK(BM_GroundAndSpearQueries);

}  // namespace

BENCHMARK_MAIN();
