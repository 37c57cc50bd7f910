// One logic step of a full team: 37 members running to their slots and throwing on their
// cycle, and their 185 pooled spears flying through a road of 100 enemy colliders whose
// relays refuse the hit (so every spear flies its whole arc and tests every segment). The
// step must allocate nothing; the heap allocations per iteration are reported as "allocs".
#include <benchmark/benchmark.h>

#include <vector>

#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "core/ColliderCallback.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"
#include "support/AllocationCounter.h"

namespace {

// The scene holds the nodes and components; the two vectors are flat lists of plain pointers into
// it, so a step can walk them without searching the tree.
struct Team {
    engine::Scene scene;
    std::vector<TeamMember*> members;
    std::vector<Spear*> spears;
    engine::Node* attack_point = nullptr;

    Team() {
        engine::Node* dp = scene.CreateNode("DebugParams");
        dp->AddComponent<GlobalObject>();
        dp->AddComponent<DebugParams>();
        engine::Node* camera = scene.CreateNode("camera");
        camera->SetPosition(engine::Vec3(0, 8, -12));
        camera->AddComponent<engine::Camera>()->SetMain();
        engine::Node* ground = scene.CreateNode("ground");
        ground->SetLayer(8);
        ground->AddComponent<engine::BoxCollider>(engine::Vec3(0, -0.5f, 100), engine::Vec3(40, 1, 400));
        for (int i = 0; i < 100; ++i) {
            engine::Node* n = scene.CreateNode("enemy_body");
            n->SetLayer(9);
            // Five lanes at x from -2 to 2, each body 0.3 further along z than the last: i = 99
            // stands at x = 2, z = 32.7, so the bodies reach just past the attack point at z = 30.
            n->SetPosition(engine::Vec3(static_cast<float>(i % 5) - 2.0f, 1, 3.0f + 0.3f * static_cast<float>(i)));
            n->AddComponent<engine::SphereCollider>(engine::Vec3(0.0f), 0.5f);
            n->AddComponent<ColliderCallback>()->SetCallback([](const std::string&) { return false; });
        }
        attack_point = scene.CreateNode("AttackPoint");
        attack_point->SetPosition(engine::Vec3(0, 0, 30));
        engine::Node* clones = scene.CreateNode("Clones");
        for (int i = 0; i < 37; ++i) {
            engine::Node* n = clones->CreateChild("team_member");
            auto* tm = n->AddComponent<TeamMember>();
            engine::Node* model = n->CreateChild("srt")->CreateChild("member_man");
            model->AddComponent<engine::Animator>();
            model->CreateChild("arm")->CreateChild("spear_root")->CreateChild("spear_model");
            n->CreateChild("help");
            n->CreateChild("Pole");
            // Rows of seven centred on x = 0, each row 0.9 further back: i = 36 gives column 1 of
            // row 5, so x = -2.4, z = -4.5.
            const engine::Vec3 at(static_cast<float>(i % 7) * 1.2f - 3.6f, 0, -0.9f * static_cast<float>(i / 7));
            n->SetPosition(at);
            engine::Node* slot = scene.CreateNode("slot");
            slot->SetPosition(at + engine::Vec3(0.3f, 0, 0.3f));
            for (int k = 0; k < 5; ++k) {
                // Spears hang under the shared Clones node, not under their thrower, and start
                // inactive, which is what Flying() tests.
                engine::Node* s = clones->CreateChild("Spear");
                s->SetActive(false);
                tm->spear_list.push_back(s->AddComponent<Spear>());
                spears.push_back(tm->spear_list.back().Get());
            }
            // The child nodes and the spear list are complete before these two calls; the targets
            // and interval are set after them, so a reset cannot overwrite what StartMove begins
            // with.
            tm->InitParam();
            tm->ResetParam();
            tm->target_point = slot;
            tm->attack_point = attack_point;
            tm->attack_interval = 1 + i;   // staggered first throws
            tm->StartMove();
            members.push_back(tm);
        }
    }
    void Step() {
        // Components are called directly, not through scene.FixedStep(), which keeps the scene's
        // other work out of the timing. All members go before the first spear.
        for (TeamMember* m : members) m->UpdateOne();
        for (Spear* s : spears) s->UpdateOne();
    }
    int Flying() const {
        int n = 0;
        for (const Spear* s : spears) n += s->GetNode()->ActiveSelf() ? 1 : 0;
        return n;
    }
};

void BM_TeamStep(benchmark::State& state) {
    Team team;
    for (int i = 0; i < 300; ++i) team.Step();   // warm-up: every member has thrown, services grown
    // Opened after the warm-up, so building the team and the first throws are not counted.
    const bench::AllocationScope measured;
    for (auto _ : state) team.Step();
    // The right side is evaluated first, so the count is read before the counters map adds its
    // entry. Dividing as doubles keeps rare allocations visible: 5 in 1000 iterations shows 0.005.
    state.counters["allocs"] =
        static_cast<double>(measured.Counted().Total()) / static_cast<double>(state.iterations());
    // A snapshot after the last step, not an average.
    state.counters["spears_flying"] = team.Flying();
}
// With no fixed iteration count the library may call the function several times, and each call
// builds and warms up a new Team.
BENCHMARK(BM_TeamStep);

}  // namespace

BENCHMARK_MAIN();
