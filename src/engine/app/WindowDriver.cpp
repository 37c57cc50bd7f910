// The desktop window driver: GLFW with an OpenGL ES 3 context. The browser has its own
// driver (WindowDriverWeb.cpp).
#ifndef SPEAR_WEB
#include "engine/app/WindowDriver.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <string>
#include <thread>

#include "engine/app/EdgeSmoothing.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/UiCanvasSystem.h"

namespace engine {
namespace {

std::string g_glfw_error;

void OnGlfwError(int, const char* description) { g_glfw_error = description ? description : "unknown error"; }

// The scene to pause when the window loses focus or is minimised (null: no automatic pause).
Scene* g_auto_pause_scene = nullptr;
// The scene the keyboard pauses and steers (null: a fixed-time run, which the keys leave alone).
Scene* g_keys_scene = nullptr;

// Ctrl+Q closes the window; Esc and P pause and resume; the arrows and A / D steer (read
// each frame, KeySteering).
void OnKey(GLFWwindow* window, int key, int, int action, int mods) {
    if (action != GLFW_PRESS) return;
    if (key == GLFW_KEY_Q && (mods & GLFW_MOD_CONTROL)) glfwSetWindowShouldClose(window, GLFW_TRUE);
    if ((key == GLFW_KEY_ESCAPE || key == GLFW_KEY_P) && g_keys_scene) g_keys_scene->SetPaused(!g_keys_scene->Paused());
}

int KeySteering(GLFWwindow* window) {
    auto down = [window](int a, int b) { return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS; };
    return (down(GLFW_KEY_RIGHT, GLFW_KEY_D) ? 1 : 0) - (down(GLFW_KEY_LEFT, GLFW_KEY_A) ? 1 : 0);
}
// Only a focus the window was given (a focus-in event) can be lost: without a window manager
// (a virtual display) a new window reports focus and its loss while it starts.
bool g_had_focus = false;

void OnFocus(GLFWwindow*, int focused) {
    if (focused) g_had_focus = true;
    else if (g_had_focus && g_auto_pause_scene) g_auto_pause_scene->SetPaused(true);
}

void OnIconify(GLFWwindow*, int iconified) {
    if (iconified && g_auto_pause_scene) g_auto_pause_scene->SetPaused(true);
}

struct FramebufferSize {
    int width = 0, height = 0;
};

// Cursor in framebuffer pixels (origin top left): the window's coordinates scaled by the
// framebuffer/window ratio, which differs from 1 on high-DPI screens.
PointerState ReadMouse(GLFWwindow* window, const FramebufferSize& fb) {
    int ww = 0, wh = 0;
    glfwGetWindowSize(window, &ww, &wh);
    double cx = 0, cy = 0;
    glfwGetCursorPos(window, &cx, &cy);
    PointerState state;
    state.held = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
    const double sx = ww > 0 ? static_cast<double>(fb.width) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(fb.height) / wh : 1.0;
    state.position = Vec2(static_cast<float>(cx * sx), static_cast<float>(cy * sy));
    return state;
}

}  // namespace

// Without a display: a virtual one, or no window at all.
constexpr const char* kNoWindowHint = "run it under xvfb-run -a for a virtual display, or use --headless";

int RunWindow(FrameLoop& loop, const WindowOptions& options) {
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        std::fprintf(stderr, "spearsquad: cannot open a window (%s); %s\n", g_glfw_error.c_str(), kNoWindowHint);
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // No multisampled buffers, as in the browser: such a context is made later (under a software
    // rasteriser about 85 ms later) and draws every frame slower. The renderer smooths the 3D
    // view's edges itself, by the browser's rule (EdgeSmoothing.h).
    // The context through EGL where there is one: GLX reads its long list of configurations one
    // attribute at a time (some 15 ms more before the first frame on a virtual display).
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    GLFWwindow* window = glfwCreateWindow(std::max(options.width, 1), std::max(options.height, 1),
                                          options.title.c_str(), nullptr, nullptr);
    if (!window) {
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
        window = glfwCreateWindow(std::max(options.width, 1), std::max(options.height, 1), options.title.c_str(),
                                  nullptr, nullptr);
    }
    if (!window) {
        std::fprintf(stderr, "spearsquad: cannot open a window with OpenGL ES 3 (%s); %s\n", g_glfw_error.c_str(),
                     kNoWindowHint);
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);   // paced below at the target frame rate
    glfwSetKeyCallback(window, OnKey);
    g_auto_pause_scene = options.auto_pause ? &loop.GetScene() : nullptr;
    g_keys_scene = options.fixed_time ? nullptr : &loop.GetScene();
    g_had_focus = false;
    glfwSetWindowFocusCallback(window, OnFocus);
    glfwSetWindowIconifyCallback(window, OnIconify);

    int code = 0;
    {
        Renderer renderer(&UiCanvasSystem::BuildSceneDrawList);
        float content_scale = 1.0f;
        glfwGetWindowContentScale(window, &content_scale, nullptr);
        const bool b_smooth_edges = EdgeSmoothingAtScale(content_scale);
        bool b_drew_3d = false;
        FramebufferSize fb;
        loop.SetDrawer([&] {
            // The frames before the first 3D view (the game loading) have nothing to smooth, and
            // the first one with it is drawn straight: the pass builds from the next frame on and
            // its first use falls after the scene programs' (each costs a software rasteriser a
            // compile on its first draw), so no one frame waits for them all.
            renderer.SetEdgeSmoothing(b_smooth_edges && b_drew_3d);
            renderer.Draw(loop.GetScene(), fb.width, fb.height);
            const RenderStats& drawn = renderer.LastStats();
            b_drew_3d = b_drew_3d || drawn.opaque + drawn.blended + drawn.texts > 0;
        });

        using Clock = std::chrono::steady_clock;
        StepAccumulator accumulator;
        auto last = Clock::now();
        auto next_frame = last;
        constexpr int kFixedSteps = Time::kFixedStepsPerSecond / 30;
        bool b_drawn = false;
        PausedFrames paused_frames;
        PointerState last_mouse;
        int last_keys = 0;
        // The luminance recording: "FRAME COLUMNS ROWS L L L ..." a line a frame, each L a cell's
        // mean relative luminance, top row first.
        std::FILE* luminance = nullptr;
        if (!options.luminance_file.empty() && !(luminance = std::fopen(options.luminance_file.c_str(), "wb"))) {
            std::fprintf(stderr, "spearsquad: cannot write luminance file %s\n", options.luminance_file.c_str());
            code = 2;
        }
        std::vector<unsigned char> luminance_scratch;
        std::vector<float> cells;
        constexpr int kLuminanceCell = 20;
        while (code == 0 && !glfwWindowShouldClose(window)) {
            glfwPollEvents();
            glfwGetFramebufferSize(window, &fb.width, &fb.height);
            bool b_changed = false;
            if (!options.frame_steps && fb.width > 0 && fb.height > 0 &&
                (fb.width != Screen::Width() || fb.height != Screen::Height())) {
                Screen::SetSize(fb.width, fb.height);
                b_changed = true;
            }
            const PointerState mouse = ReadMouse(window, fb);
            Input::SetDeviceState(mouse);
            const int keys = g_keys_scene && !loop.GetScene().Paused() ? KeySteering(window) : 0;
            Input::SetSteerKeys(keys);
            b_changed = b_changed || keys != last_keys || mouse.held != last_mouse.held || mouse.position != last_mouse.position;
            last_mouse = mouse;
            last_keys = keys;

            const auto now = Clock::now();
            const double real_dt = std::chrono::duration<double>(now - last).count();
            last = now;
            int steps;
            if (options.frame_steps) {
                steps = options.frame_steps();
                if (steps < 0) break;
            } else if (options.fixed_time) {
                steps = kFixedSteps;
            } else {
                if (loop.GetScene().Paused()) accumulator.Reset();   // resuming starts afresh
                steps = accumulator.Advance(real_dt);
            }
            // A paused frame with nothing new to show is neither run nor drawn nor swapped (a
            // replay runs every frame it holds).
            const bool b_run = options.fixed_time || options.frame_steps ||
                               paused_frames.Wanted(loop.GetScene().Paused(), b_changed);
            if (fb.width > 0 && fb.height > 0 && b_run) {
                loop.RunFrame(steps);
                b_drawn = true;
                if (luminance) {
                    ReadFramebufferLuminance(fb.width, fb.height, kLuminanceCell, luminance_scratch, cells);
                    std::fprintf(luminance, "%llu %d %d", static_cast<unsigned long long>(loop.Frames()),
                                 fb.width / kLuminanceCell, fb.height / kLuminanceCell);
                    for (float v : cells) std::fprintf(luminance, " %.4f", v);
                    std::fputc('\n', luminance);
                }
            }
            if (options.frames && loop.Frames() >= *options.frames) break;
            if (b_run) glfwSwapBuffers(window);

            if (!options.fixed_time) {
                // A replay's frame lasts the game time of its steps; a played one the target's.
                const double frame_s = options.frame_steps ? steps * static_cast<double>(Time::kFixedDelta)
                                                           : 1.0 / Screen::TargetFrameRate();
                next_frame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame_s));
                const auto after = Clock::now();
                if (next_frame < after - std::chrono::milliseconds(100)) next_frame = after;   // fell behind
                std::this_thread::sleep_until(next_frame);
            }
        }
        if (luminance && (std::ferror(luminance) | std::fclose(luminance))) {
            std::fprintf(stderr, "spearsquad: cannot write luminance file %s\n", options.luminance_file.c_str());
            code = 1;
        }
        if (code == 0 && !options.screenshot_file.empty()) {
            // The back buffer holds the last frame only before a swap: draw it again otherwise.
            if (!options.frames || loop.Frames() < *options.frames || !b_drawn)
                renderer.Draw(loop.GetScene(), fb.width, fb.height);
            std::string error;
            if (!SaveFramebufferPng(options.screenshot_file, fb.width, fb.height, error)) {
                std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
                code = 1;
            }
        }
        loop.SetDrawer({});
    }
    g_auto_pause_scene = nullptr;
    g_keys_scene = nullptr;
    Input::SetSteerKeys(0);
    glfwDestroyWindow(window);
    glfwTerminate();
    return code;
}

}  // namespace engine

#endif  // SPEAR_WEB
