// One logic step of a full road's ordinary enemies (100 of them, offered a team of 37): the
// far test, the behaviour's step with its ground drop, and the search over the team. A
// standing road and a road in full charge; plus a spear hit that rewrites the number. Each
// must allocate nothing; the heap allocations per iteration are reported as "allocs".
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "actors/Enemy.h"
#include "actors/EnemyAI_Default.h"
#include "actors/TeamMember.h"
#include "core/ColliderCallback.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Scene.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"
#include "support/AllocationCounter.h"
#include "support/MeasuredLoop.h"

namespace {

struct Road {
    engine::Scene scene;
    std::vector<Enemy*> enemies;
    std::vector<TeamMember*> team;
    DebugParams* params = nullptr;

    // Enemies every 0.6 units along the road from z = z0; the team in a block at z = 0.
    explicit Road(float z0) {
        engine::Node* dp = scene.CreateNode("DebugParams");
        dp->AddComponent<GlobalObject>();
        params = dp->AddComponent<DebugParams>();
        scene.CreateNode("camera")->AddComponent<engine::Camera>()->SetMain();
        engine::Node* ground = scene.CreateNode("ground");
        ground->SetLayer(8);
        ground->AddComponent<engine::BoxCollider>(engine::Vec3(0, -0.5f, 100), engine::Vec3(40, 1, 400));

        engine::Node* tmpl = scene.CreateNode("enemy_001");
        tmpl->SetActive(false);
        tmpl->AddComponent<Enemy>();
        tmpl->CreateChild("srt")->CreateChild("model")->AddComponent<engine::Animator>();
        tmpl->Find("srt/model")->CreateChild("lock_target");
        engine::Node* body = tmpl->CreateChild("collision")->CreateChild("body");
        body->SetLayer(9);
        body->AddComponent<engine::SphereCollider>(engine::Vec3(0, 1, 0), 0.5f);
        body->AddComponent<ColliderCallback>();
        tmpl->CreateChild("number")->CreateChild("TextMesh")->AddComponent<engine::TextMesh3D>();
        engine::Node* clones = scene.CreateNode("Clones");
        for (int i = 0; i < 100; ++i) {
            engine::Node* n = tmpl->Clone(clones);
            n->SetActive(true);
            n->SetPosition(engine::Vec3(static_cast<float>(i % 5) - 2.0f, 0, z0 + 0.6f * static_cast<float>(i)));
            auto* e = n->GetComponent<Enemy>();
            e->enemyAI = std::make_unique<EnemyAI_Default>();
            e->InitParam();
            enemies.push_back(e);
        }
        for (int i = 0; i < 37; ++i) {
            engine::Node* n = scene.CreateNode("member");
            n->CreateChild("srt");
            n->SetPosition(engine::Vec3(static_cast<float>(i % 6) - 2.5f, 0, -static_cast<float>(i / 6)));
            auto* tm = n->AddComponent<TeamMember>();
            tm->InitParam();
            tm->stateMachine.SetState(TeamMember::STATE::MOVE);
            team.push_back(tm);
        }
    }
    void Step() {
        for (Enemy* e : enemies)
            if (e->hit_point > 0) e->CheckAction(team);
        for (Enemy* e : enemies) e->UpdateOne();
    }
};

// Out of reach (the nearest enemy 31 units ahead): every enemy stands and searches.
void BM_EnemiesStanding(benchmark::State& state) {
    Road road(31.0f);
    bench::Measured(state, [&] { road.Step(); });
}
BENCHMARK(BM_EnemiesStanding);

// Within reach and unable to seize: every near enemy charges through the team.
void BM_EnemiesCharging(benchmark::State& state) {
    Road road(2.0f);
    road.params->b_not_fail = true;
    bench::Measured(state, [&] { road.Step(); });
}
BENCHMARK(BM_EnemiesCharging)->Iterations(600);

void BM_SpearHitOnEnemy(benchmark::State& state) {
    Road road(31.0f);
    auto* relay = road.enemies[0]->GetNode()->Find("collision/body")->GetComponent<ColliderCallback>();
    bench::Measured(state, [&] {
        benchmark::DoNotOptimize(relay->Call("pc attack"));
        road.enemies[0]->hit_point = 4;
    });
}
BENCHMARK(BM_SpearHitOnEnemy);

}  // namespace

BENCHMARK_MAIN();
