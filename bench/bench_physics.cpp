// Cost of one ray or segment cast among 100, 1,000 and 10,000 colliders spread over a road
// (12 x 1000 units). The casts mix the game's two kinds: 20-unit ground rays straight down
// and short spear segments. The broadphase must keep the cost far from linear: the program
// ends by printing the ratio of the largest to the smallest case, which must stay under 10.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct CastCase {
    Vec3 origin;
    Vec3 direction;
    float length;
    std::uint32_t mask;
};

constexpr std::uint32_t GROUND_MASK = 1u << 8;
constexpr std::uint32_t TARGET_MASK = 1u << 9;

std::unique_ptr<Scene> BuildRoad(int count) {
    auto scene = std::make_unique<Scene>();
    std::mt19937 rng(42u);
    std::uniform_real_distribution<float> x(-6, 6), y(0, 2), z(0, 1000), size(0.3f, 1.0f), angle(0, 6.283f);
    scene->BeginBuild();
    for (int i = 0; i < count; ++i) {
        Node* n = scene->CreateNode("c");
        n->SetLocalPosition(Vec3(x(rng), y(rng), z(rng)));
        n->SetLocalRotation(glm::angleAxis(angle(rng), Vec3(0, 1, 0)));
        n->SetLayer(i % 2 ? 9 : 8);
        switch (i % 3) {
            case 0: n->AddComponent<BoxCollider>(Vec3(0.0f), Vec3(size(rng), size(rng), size(rng))); break;
            case 1: n->AddComponent<SphereCollider>(Vec3(0.0f), size(rng) * 0.5f); break;
            default: n->AddComponent<CapsuleCollider>(Vec3(0.0f), size(rng) * 0.3f, size(rng) * 2.0f, 1); break;
        }
    }
    scene->EndBuild();
    return scene;
}

std::vector<CastCase> MakeCasts() {
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> x(-6, 6), y(0, 2), z(0, 1000), side(-0.3f, 0.3f), length(0.33f, 2.0f);
    std::vector<CastCase> casts;
    for (int i = 0; i < 1024; ++i) {
        if (i % 2 == 0) {
            casts.push_back({Vec3(x(rng), 10.0f, z(rng)), Vec3(0, -1, 0), 20.0f, GROUND_MASK});
        } else {
            const Vec3 d = glm::normalize(Vec3(side(rng), side(rng), 1.0f));
            casts.push_back({Vec3(x(rng), y(rng), z(rng)), d, length(rng), TARGET_MASK});
        }
    }
    return casts;
}

void BM_Cast(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<Scene> scene = BuildRoad(count);
    PhysicsWorld& world = scene->Subsystem<PhysicsWorld>();
    const std::vector<CastCase> casts = MakeCasts();
    PhysicsWorld::RaycastHit hit;
    world.Raycast(Vec3(0), Vec3(0, 0, 1), 1.0f, ~0u, hit);   // joins the colliders to the broadphase
    std::size_t next = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const CastCase& c = casts[next];
        next = (next + 1) & (casts.size() - 1);
        hits += world.Raycast(c.origin, c.direction, c.length, c.mask, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Cast)->Arg(100)->Arg(1000)->Arg(10000);

// Console output as usual, plus the time of every run of BM_Cast by collider count.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.run_name.function_name == "BM_Cast")
                times_[std::stoi(run.run_name.args)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<int, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.times_.size() >= 2) {
        const auto& first = *reporter.times_.begin();
        const auto& last = *reporter.times_.rbegin();
        const double ratio = last.second / first.second;
        std::printf("cast cost ratio %d / %d colliders: %.2f (must stay under 10): %s\n", last.first, first.first,
                    ratio, ratio < 10.0 ? "ok" : "TOO HIGH");
        return ratio < 10.0 ? 0 : 2;
    }
    return 0;
}
