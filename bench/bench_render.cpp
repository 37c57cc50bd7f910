// The renderer over the game's own scene at its fullest moment: a whole stage of the
// campaign (stage:N is map_index N; 0 the first stage, 15 the campaign's fullest, 38 enemies
// and 11 allies) and of the fullest map (stage:-1: 36 allies, 100 enemies, the boss) played by the
// built-in player at 540x960, 780x1688 and 1170x2532 (a phone's pixels). The fullest frame (the
// most members in the formation, spears in flight and enemies near the camera) is found in a
// first run; a second run with the same seed draws every frame of the stage, stops at that one
// and submits it over and over, then plays on to the stage's end: stage_max_draw_calls and
// stage_max_triangles are the most any frame of the whole stage took; on a phone's screen a
// campaign stage must stay within kPhoneMaxDraws and kPhoneMaxTriangles (counts: the run is
// reported as an error otherwise). Reported: draw calls, triangles, objects drawn and culled, CPU time of the
// submission (the GPU work is finished outside the timed part with glFinish) and C++ heap
// allocations per frame (the GL driver's own C mallocs are not ours).
//
// Needs a GL context: opens a hidden GLFW window, e.g. under `xvfb-run -a`; skips without one.
// Triangles are also counted by the GL itself (a primitives-generated query, where the context
// has one) as a cross-check of the renderer's own count.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "actors/Enemy.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvasSystem.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "support/AllocationCounter.h"
#include "support/FullestMap.h"

using namespace engine;

namespace {

constexpr int kMaxFrames = 12000;
// The budget of any frame of a campaign stage on a phone's screen (taller than 960 px).
constexpr int kPhoneMaxDraws = 80;
constexpr long long kPhoneMaxTriangles = 80000;
#ifndef GL_PRIMITIVES_GENERATED
#define GL_PRIMITIVES_GENERATED 0x8C87
#endif

int Drawn(const RenderStats& s) { return s.opaque + s.blended + s.texts; }

// How full the stage is, independent of how it is drawn: members in the formation, spears in
// flight and enemies shown within the fog's reach of the camera.
int Fullness(Scene& scene) {
    RoadScene* c = RoadScene::Find(scene);
    const Camera* camera = Camera::Main();
    if (!c || !c->roadSceneData || !camera) return 0;
    const RoadSceneData& data = *c->roadSceneData;
    const Vec3 eye = camera->GetNode()->Position();
    int n = 0;
    for (const TeamMember* m : data.team_slots) n += m != nullptr;
    for (const Spear* spear : data.weapons) n += spear->move_t >= 0 && spear->GetNode()->ActiveSelf();
    for (const Enemy* e : data.enemies)
        n += e->GetNode()->ActiveInHierarchy() && glm::distance(e->GetNode()->Position(), eye) < 60.0f;
    return n;
}

// The renderer's own triangle count, where it has one.
template <class S>
long long StatTriangles(const S& s) {
    if constexpr (requires { s.triangles; })
        return s.triangles;
    else
        return -1;
}

class GlWindow {
public:
    GlWindow() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(540, 960, "bench", nullptr, nullptr);
        if (window_) glfwMakeContextCurrent(window_);
        // A context without the query (GLES 3.0 proper) reports an error here: then no cross-check.
        while (glGetError() != GL_NO_ERROR) {
        }
        glGenQueries(1, &query_);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query_);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        b_query_ = glGetError() == GL_NO_ERROR;
    }
    ~GlWindow() {
        if (window_) {
            glDeleteQueries(1, &query_);
            glfwDestroyWindow(window_);
        }
        glfwTerminate();
    }
    bool Ok() const { return window_ != nullptr; }

    // Runs `draw` and returns the triangles the GL saw (-1 without the query).
    template <class F>
    long long CountTriangles(F&& draw) {
        if (!b_query_) {
            draw();
            return -1;
        }
        glBeginQuery(GL_PRIMITIVES_GENERATED, query_);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint n = 0;
        glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &n);
        return n;
    }

private:
    GLFWwindow* window_ = nullptr;
    GLuint query_ = 0;
    bool b_query_ = false;
};

struct Run {
    Scene scene;
    FrameLoop loop{scene};
    autoplay::AutoPlayer player{scene};

    explicit Run(int map_index) {
        Random::Seed(1);
        Input::SetSource(&player);
        content::GameSceneOptions options;
        options.map_index = map_index;
        options.b_campaign = true;
        scene.Load([options](Scene& s) { content::BuildGameScene(s, options); });
    }
    ~Run() { Input::SetSource(nullptr); }

    bool Over() {
        RoadScene* c = RoadScene::Find(scene);
        if (!c) return false;
        const int phase = c->stateMachine.CurrentState();
        return phase == static_cast<int>(RoadScene::STATE::BOSS_BATTLE_WIN) ||
               phase == static_cast<int>(RoadScene::STATE::BOSS_BATTLE_LOSE) ||
               phase == static_cast<int>(RoadScene::STATE::FAIL);
    }
};

void BM_FullestFrame(benchmark::State& state) {
    SetLogSink([](std::string_view) {});
    GlWindow gl;
    if (!gl.Ok()) {
        state.SkipWithError("no display for a hidden GLES 3 window (run under xvfb-run -a)");
        return;
    }
    const std::string map_path = "/tmp/bench_render_fullest.json";
    const bool b_fullest_map = state.range(0) < 0;
    const int map_index = b_fullest_map ? 0 : static_cast<int>(state.range(0));
    if (b_fullest_map) {
        std::ofstream(map_path) << bench::FullestMap();
        Assets::SetOverride("mapdata/mapdata", map_path);
    }
    const int kWidth = static_cast<int>(state.range(1)), kHeight = static_cast<int>(state.range(2));
    Screen::SetSize(kWidth, kHeight);
    {
        // Find the fullest frame (the first of the fullest).
        int fullest_frame = -1, fullest = -1, frames = 0;
        {
            Run run(map_index);
            while (frames < kMaxFrames && !run.Over()) {
                run.loop.RunFrame(2, 1 / 30.f);
                ++frames;
                const int n = Fullness(run.scene);
                if (n > fullest) {
                    fullest = n;
                    fullest_frame = frames;
                }
            }
        }

        Run run(map_index);
        Renderer renderer(&UiCanvasSystem::BuildSceneDrawList);
        int stage_max_draws = 0, stage_max_draws_frame = 0;
        long long stage_max_triangles = 0;
        auto draw_and_note = [&] {
            renderer.Draw(run.scene, kWidth, kHeight);
            if (renderer.LastStats().draw_calls > stage_max_draws) stage_max_draws_frame = static_cast<int>(run.loop.Frames());
            stage_max_draws = std::max(stage_max_draws, renderer.LastStats().draw_calls);
            stage_max_triangles = std::max(stage_max_triangles, StatTriangles(renderer.LastStats()));
        };
        while (static_cast<int>(run.loop.Frames()) < fullest_frame) {
            run.loop.RunFrame(2, 1 / 30.f);
            draw_and_note();
        }
        for (int i = 0; i < 5; ++i) renderer.Draw(run.scene, kWidth, kHeight);   // warm-up: uploads, glyphs
        const long long gl_triangles = gl.CountTriangles([&] { renderer.Draw(run.scene, kWidth, kHeight); });
        glFinish();
        long long allocations = 0, submitted = 0;
        for (auto _ : state) {
            const long long before = bench::CountedAllocations().cxx;
            const auto t0 = std::chrono::steady_clock::now();
            renderer.Draw(run.scene, kWidth, kHeight);
            const auto t1 = std::chrono::steady_clock::now();
            allocations += bench::CountedAllocations().cxx - before;
            ++submitted;
            glFinish();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        const RenderStats s = renderer.LastStats();
        while (!run.Over() && static_cast<int>(run.loop.Frames()) < kMaxFrames) {
            run.loop.RunFrame(2, 1 / 30.f);
            draw_and_note();
        }
        state.counters["stage_max_draw_calls"] = stage_max_draws;
        state.counters["stage_max_draws_frame"] = stage_max_draws_frame;
        state.counters["stage_max_triangles"] = static_cast<double>(stage_max_triangles);
        state.counters["frame"] = fullest_frame;
        state.counters["fullness"] = fullest;
        state.counters["run_frames"] = frames;
        state.counters["draw_calls"] = s.draw_calls;
        state.counters["triangles"] = static_cast<double>(StatTriangles(s));
        state.counters["gl_triangles"] = static_cast<double>(gl_triangles);
        state.counters["drawn"] = Drawn(s);
        state.counters["culled"] = s.culled;
        state.counters["ui_quads"] = s.ui_quads;
        state.counters["cxx_allocs_per_frame"] = submitted ? static_cast<double>(allocations) / submitted : 0.0;
        if (allocations != 0) state.SkipWithError("heap allocations while drawing a frame");
        if (!b_fullest_map && kHeight > 960 && (stage_max_draws > kPhoneMaxDraws || stage_max_triangles > kPhoneMaxTriangles)) {
            static char message[160];   // reported after this run ends
            std::snprintf(message, sizeof message, "a frame of the stage took %d draws and %lld triangles (a phone's budget: %d, %lld)",
                          stage_max_draws, stage_max_triangles, kPhoneMaxDraws, kPhoneMaxTriangles);
            state.SkipWithError(message);
        }
    }
    Assets::ClearOverrides();
    std::remove(map_path.c_str());
}
// Each stage at the budget's screen and at two phones' (780x1688, 1170x2532).
void Screens(benchmark::internal::Benchmark* b) {
    for (int stage : {0, 15, -1})
        for (auto [w, h] : {std::pair{540, 960}, std::pair{780, 1688}, std::pair{1170, 2532}}) b->Args({stage, w, h});
}
BENCHMARK(BM_FullestFrame)
    ->ArgNames({"stage", "w", "h"})
    ->Apply(Screens)
    ->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
