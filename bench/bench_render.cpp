// CPU time to submit one frame of 300 meshes (some blended), 3D texts and 30 UI elements to
// the GL renderer (/0: all of them ahead of the camera; /1: spread 150 units ahead and behind
// like the road, so that view culling skips most of them), and C++ heap allocations per submitted frame (zero after warm-up). Needs a
// GL context: opens a hidden GLFW window, e.g. under `xvfb-run -a`; skips without one. The GPU
// work is finished outside the timed part (glFinish), so the time is the submission alone.
// Only C++ allocations are reported: the GL driver's own C mallocs are not ours.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/TextMesh3D.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kWidth = 540, kHeight = 960;

void BuildScene(Scene& scene, bool b_spread) {
    ShaderGlobals::SetColor("halflight_top", ColorRGBA(1, 1, 0.9f));
    ShaderGlobals::SetColor("halflight_bot", ColorRGBA(0.3f, 0.3f, 0.4f));
    ShaderGlobals::SetColor("halflight_side", ColorRGBA(0.7f, 0.7f, 0.8f));
    ShaderGlobals::SetColor("halflight_fog_color", ColorRGBA(0.6f, 0.7f, 0.9f));
    ShaderGlobals::SetFloat("halflight_fog_near", 10.0f);
    ShaderGlobals::SetFloat("halflight_fog_far", 60.0f);
    Node* cam = scene.CreateNode("camera");
    cam->SetPosition(Vec3(0, 6, -10));
    cam->LookAt(Vec3(0, 0, 20));
    cam->AddComponent<Camera>()->SetMain();
    const PrimitiveType kinds[] = {PrimitiveType::BOX, PrimitiveType::SPHERE, PrimitiveType::CAPSULE,
                                   PrimitiveType::CYLINDER, PrimitiveType::CONE};
    for (int i = 0; i < 300; ++i) {
        Node* n = scene.CreateNode("mesh");
        const float z = b_spread ? (i / 10) * 10.0f - 150.0f : (i / 10) * 2.0f;
        n->SetPosition(Vec3((i % 10) - 4.5f, 0.5f, z));
        auto* r = n->AddComponent<MeshRenderer>(kinds[i % 5], ColorRGBA(0.2f + (i % 7) * 0.1f, 0.5f, 0.8f));
        if (i % 10 == 0) r->GetMaterial().color.a = 0.5f;   // 30 blended
        if (i % 15 == 0) {
            Node* t = n->CreateChild("number");
            t->SetLocalPosition(Vec3(0, 1.2f, 0));
            t->AddComponent<TextMesh3D>(std::to_string(i), 0.5f);
        }
    }
    Node* canvas = scene.CreateNode("canvas");
    canvas->AddComponent<UiCanvas>();
    for (int i = 0; i < 30; ++i) {
        Node* n = canvas->CreateChild("ui");
        auto* rect = n->AddComponent<RectLayout>();
        rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
        rect->SetAnchoredPosition(Vec2((i % 5) * 200.0f - 400.0f, (i / 5) * 150.0f - 400.0f));
        rect->SetSizeDelta(Vec2(180, 120));
        if (i % 3 == 2)
            n->AddComponent<UiText>("Score 123", 40.0f);
        else
            n->AddComponent<UiImage>(ColorRGBA(0.1f, 0.2f, 0.3f + i * 0.01f, 0.9f));
    }
}

void BM_RenderSubmit(benchmark::State& state) {
    if (!glfwInit()) {
        state.SkipWithError("no display for a GL context (run under xvfb-run -a)");
        return;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "bench", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        state.SkipWithError("cannot open a hidden GLES 3 window");
        return;
    }
    glfwMakeContextCurrent(window);
    Screen::SetSize(kWidth, kHeight);
    {
        Scene scene;
        BuildScene(scene, state.range(0) != 0);
        Renderer renderer;
        for (int i = 0; i < 5; ++i) renderer.Draw(scene, kWidth, kHeight);   // warm-up: uploads, glyphs
        glFinish();
        long long news = 0, frames = 0;
        for (auto _ : state) {
            const long long before = bench::CountedAllocations().cxx;
            const auto t0 = std::chrono::steady_clock::now();
            renderer.Draw(scene, kWidth, kHeight);
            const auto t1 = std::chrono::steady_clock::now();
            news += bench::CountedAllocations().cxx - before;
            ++frames;
            glFinish();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        const RenderStats& s = renderer.LastStats();
        state.counters["cxx_allocs_per_frame"] = frames ? static_cast<double>(news) / frames : 0.0;
        state.counters["draw_calls"] = s.draw_calls;
        state.counters["opaque"] = s.opaque;
        state.counters["blended"] = s.blended;
        state.counters["texts"] = s.texts;
        state.counters["culled"] = s.culled;
        state.counters["ui_quads"] = s.ui_quads;
    }
    glfwDestroyWindow(window);
    glfwTerminate();
}
BENCHMARK(BM_RenderSubmit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
