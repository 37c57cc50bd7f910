// One fixed step of a scene of 1,000 walkers: each moves its node along the road, reads its
// model child, and drops a ground ray (so collider moves and casts are in the step too).
// Heap allocations during the measured steps are counted by replacing the global allocation
// functions; the "allocs_per_step" counter must read 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

// ---- allocation counting: every allocation path ends in glibc's own functions
namespace {
bool g_counting = false;
long long g_allocations = 0;
inline void Count() {
    if (g_counting) ++g_allocations;
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    Count();
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

namespace {
void* Allocate(std::size_t n) {
    Count();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    Count();
    if (void* p = __libc_memalign(static_cast<std::size_t>(align), n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return __libc_malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    Count();
    return __libc_memalign(static_cast<std::size_t>(a), n ? n : 1);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    Count();
    return __libc_memalign(static_cast<std::size_t>(a), n ? n : 1);
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }

// ---- the scene
using namespace engine;

namespace {

constexpr std::uint32_t GROUND_MASK = 1u << 8;

class Walker : public Cloneable<Walker> {
public:
    explicit Walker(float phase = 0.0f) : Cloneable(PHASE_FIXED), phase_(phase) {}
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

    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) scene.FixedStep();
    g_counting = false;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(g_allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SceneFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
