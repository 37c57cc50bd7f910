// Animation of a crowd of models: time per rendered frame, and heap allocations per frame
// (must be zero once built, state switches included), counted by replacing the global
// allocation functions.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tintable.h"

// ---- allocation counting
namespace {
std::atomic<long long> g_allocations{0};
}
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* malloc(std::size_t n) {
    ++g_allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    ++g_allocations;
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    ++g_allocations;
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

namespace {
void* Allocate(std::size_t n) {
    ++g_allocations;
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    ++g_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return __libc_malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return __libc_malloc(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try { return AllocateAligned(n, a); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try { return AllocateAligned(n, a); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { free(p); }

// ---- the crowd
namespace {

using namespace engine;

class EventCounter : public Cloneable<EventCounter> {
public:
    bool OnEvent(std::string_view, std::string_view) override {
        ++count;
        return true;
    }
    long long count = 0;
};

class Tint : public Cloneable<Tint>, public Tintable {
public:
    ColorRGBA TintColor() const override { return color; }
    void SetTintColor(const ColorRGBA& c) override { color = c; }
    ColorRGBA color;
};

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
        animator->AddState(run, "state", 10).AddState(eat, "state", 21).SetDefaultState(idle);
        animators.push_back(animator);
    }
    scene.EndBuild();
    for (int i = 0; i < 60; ++i) scene.Frame(0, 1 / 30.0f);   // warm up

    const int states[] = {0, 10, 21};
    long long frames = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        // A few models change their animation every frame, as the game's actors do.
        for (int k = 0; k < 4; ++k) {
            const std::size_t who = static_cast<std::size_t>((frames * 7 + k * 13) % count);
            animators[who]->SetInteger("state", states[(frames + k) % 3]);
        }
        scene.Frame(0, 1 / 30.0f);
        ++frames;
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs_building"] = static_cast<double>(before);   // shows the counter counts
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) state.SkipWithError("animation allocated on the heap after the build");
}
BENCHMARK(BM_AnimateCrowd)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
