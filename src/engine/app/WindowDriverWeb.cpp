// The browser window driver: the page's canvas with a WebGL2 context,
// the browser's animation frames as the loop, mouse and touches from the canvas as the
// pointer. The screen the game sees is the canvas's CSS size times the device pixel ratio;
// the drawing buffer is that or smaller, as the render scale governor finds the frames
// keep their budget (the page stretches it over the canvas).
#ifdef SPEAR_WEB

#include "engine/app/WindowDriver.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/EdgeSmoothing.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/RenderScaleGovernor.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

#if __has_include("engine/render/Renderer.h")
#include "engine/render/Renderer.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/ui/UiCanvasSystem.h"
#define SPEAR_WEB_HAS_RENDERER 1
#endif

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMaxTouches = 10;
// The first frames meet first-use costs (shaders, sounds built one a step): the render scale
// is judged only after them.
constexpr double kWarmUpMs = 1500.0;

// Touches in the order they went down, so the first one stays first while others come and go.
struct TouchPoint {
    long id = 0;
    Vec2 position{0.0f};
};

struct PointerDevices {
    TouchPoint touches[kMaxTouches];
    int touch_count = 0;
    bool b_mouse_held = false;
    Vec2 mouse_position{0.0f};
};

struct WebWindow {
    FrameLoop* loop = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
#ifdef SPEAR_WEB_HAS_RENDERER
    std::unique_ptr<Renderer> renderer;
#endif
    StepAccumulator accumulator;
    PointerDevices devices;
    bool b_fixed_time = false;
    bool b_auto_pause = false;
    std::function<std::string()> game_state;
    std::uint64_t max_frames = 0;   // 0: no limit
    double last_tick_ms = -1.0;     // last browser animation frame
    double since_frame_s = 0.0;     // real time since the last rendered frame
    double first_frame_ms = -1.0;   // page time when the first frame was drawn
    int width = 0;                  // screen pixels: CSS pixels times the pixel ratio
    int height = 0;
    int buffer_width = 0;           // drawing-buffer pixels
    int buffer_height = 0;
    double css_width = 1.0;         // canvas size in CSS pixels
    double css_height = 1.0;
    RenderScaleGovernor governor;
    float scale_lowest = 0.0f;      // the governor's range as last set
    float scale_highest = 0.0f;
    float pinned_scale = 0.0f;      // > 0: tests hold the scale here
    int pinned_smoothing = -1;      // 0 or 1: tests hold the edge smoothing off or on
    // A replay: it gives each frame's steps and the game's screen size (the page's is not followed).
    std::function<int()> frame_steps;
    std::function<void()> frame_steps_done;
    bool b_steps_done = false;
    bool b_key_left = false;        // steering keys held: the arrows, A and D
    bool b_key_right = false;
    bool b_changed = false;         // an input event since the last frame
    PausedFrames paused_frames;
    int backdrop = -1;              // the page's backdrop colour as last set (0xRRGGBB)
};

WebWindow* g_window = nullptr;

// The page's safe-area insets (notches, rounded corners, home bar) as they overlap the canvas,
// in CSS pixels: top, right, bottom, left. The shell keeps an invisible #safe element padded by
// env(safe-area-inset-*); without it every inset is 0.
EM_JS(void, ReadSafeInsets, (float* out), {
    const safe = document.getElementById("safe");
    const canvas = Module["canvas"];
    const put = (i, v) => { HEAPF32[(out >> 2) + i] = v > 0 ? v : 0; };
    for (let i = 0; i < 4; ++i) put(i, 0);
    if (!safe || !canvas) return;
    const style = getComputedStyle(safe);
    const r = canvas.getBoundingClientRect();
    const vw = document.documentElement.clientWidth;
    const vh = document.documentElement.clientHeight;
    put(0, parseFloat(style.paddingTop) - r.top);
    put(1, parseFloat(style.paddingRight) - (vw - r.right));
    put(2, parseFloat(style.paddingBottom) - (vh - r.bottom));
    put(3, parseFloat(style.paddingLeft) - r.left);
});

// A phone or tablet: a touch screen is the main pointer (a laptop with one has a fine pointer).
EM_JS(int, PrimaryPointerIsTouch, (), {
    return window["matchMedia"]("(pointer: coarse)")["matches"] ? 1 : 0;
});

// The page around the portrait column (a wide screen): a calm fall from the stage's sky to a
// darker shade of it, set only when the sky changes; the page draws it once, not every frame.
EM_JS(void, SetPageBackdrop, (int r, int g, int b), {
    var shade = function(k) { return "rgb(" + (r * k | 0) + "," + (g * k | 0) + "," + (b * k | 0) + ")"; };
    document.body.style.background = "linear-gradient(" + shade(1) + "," + shade(0.62) + ")";
});

EM_JS(int, PageIsLandscape, (), {
    return document.documentElement.clientWidth > document.documentElement.clientHeight ? 1 : 0;
});

// Tells the page that the first frame is on screen (its start-up timing, its service worker).
EM_JS(void, NotifyFirstFrame, (), {
    if (Module["onFirstFrame"]) Module["onFirstFrame"]();
});

// Canvas CSS pixels -> screen pixels, origin top left.
Vec2 ToScreenPixels(const WebWindow& w, double css_x, double css_y) {
    const double sx = w.css_width > 0 ? w.width / w.css_width : 1.0;
    const double sy = w.css_height > 0 ? w.height / w.css_height : 1.0;
    return Vec2(static_cast<float>(css_x * sx), static_cast<float>(css_y * sy));
}

void PublishPointer(const WebWindow& w) {
    const PointerDevices& d = w.devices;
    PointerState state;
    if (d.touch_count > 0) {
        state.held = true;
        state.position = d.touches[0].position;
        state.touch_count = d.touch_count;
        state.first_touch = d.touches[0].position;
    } else {
        state.held = d.b_mouse_held;
        state.position = d.mouse_position;
    }
    Input::SetDeviceState(state);
}

int FindTouch(const PointerDevices& d, long id) {
    for (int i = 0; i < d.touch_count; ++i)
        if (d.touches[i].id == id) return i;
    return -1;
}

void RemoveTouch(PointerDevices& d, int index) {
    for (int i = index; i + 1 < d.touch_count; ++i) d.touches[i] = d.touches[i + 1];
    --d.touch_count;
}

// Emscripten lists every touch still on the screen plus the changed ones; on an end or a
// cancel the changed ones are the touches that lifted. Touches that no event lists any more
// (an end lost while the page was hidden) are dropped, so a finger is never stuck down.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    WebWindow& w = *static_cast<WebWindow*>(user);
    PointerDevices& d = w.devices;
    const bool b_ends = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    auto is_down = [&](const EmscriptenTouchPoint& t) { return !(b_ends && t.isChanged); };
    for (int k = d.touch_count - 1; k >= 0; --k) {
        bool b_listed = false;
        for (int i = 0; i < event->numTouches; ++i)
            if (event->touches[i].identifier == d.touches[k].id && is_down(event->touches[i])) b_listed = true;
        if (!b_listed) RemoveTouch(d, k);
    }
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!is_down(t)) continue;
        int index = FindTouch(d, t.identifier);
        if (index < 0) {
            if (d.touch_count == kMaxTouches) continue;
            index = d.touch_count++;
            d.touches[index].id = t.identifier;
        }
        d.touches[index].position = ToScreenPixels(w, t.targetX, t.targetY);
    }
    PublishPointer(w);
    w.b_changed = true;
    return EM_TRUE;   // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    WebWindow& w = *static_cast<WebWindow*>(user);
    PointerDevices& d = w.devices;
    d.mouse_position = ToScreenPixels(w, event->targetX, event->targetY);
    if (event->button == 0) {
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) d.b_mouse_held = true;
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) d.b_mouse_held = false;
    }
    // Moves report the buttons held now, which also catches a release outside the page.
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) d.b_mouse_held = (event->buttons & 1) != 0;
    PublishPointer(w);
    w.b_changed = true;
    return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

// The arrows and A / D steer (read each frame); Esc and P pause and resume. Runs on a fixed
// clock (tests, tools) leave the keys alone.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    WebWindow& w = *static_cast<WebWindow*>(user);
    if (w.b_fixed_time || event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    auto is = [event](const char* a, const char* b) { return !std::strcmp(event->code, a) || !std::strcmp(event->code, b); };
    const bool b_down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (is("ArrowLeft", "KeyA")) w.b_key_left = b_down;
    else if (is("ArrowRight", "KeyD")) w.b_key_right = b_down;
    else if (is("Escape", "KeyP")) {
        if (b_down && !event->repeat) w.loop->GetScene().SetPaused(!w.loop->GetScene().Paused());
    } else {
        return EM_FALSE;
    }
    w.b_changed = true;
    return EM_TRUE;   // no page scrolling by the arrows
}

void PublishKeys(const WebWindow& w) {
    const bool b_steer = !w.loop->GetScene().Paused();
    Input::SetSteerKeys(b_steer ? (w.b_key_right ? 1 : 0) - (w.b_key_left ? 1 : 0) : 0);
}

// A page that loses focus or is hidden gets no end events for what was down: let go of it all.
void ReleaseAll(WebWindow& w) {
    w.devices.touch_count = 0;
    w.devices.b_mouse_held = false;
    w.b_key_left = w.b_key_right = false;
    PublishPointer(w);
}

// Hidden pages (another tab, the phone's home screen) and lost focus pause the game when the
// game wants that; resuming is the game's own choice (its pause screen).
void LetGo(WebWindow& w) {
    ReleaseAll(w);
    if (w.b_auto_pause) w.loop->GetScene().SetPaused(true);
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    LetGo(*static_cast<WebWindow*>(user));
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    if (event->hidden) LetGo(*static_cast<WebWindow*>(user));
    return EM_FALSE;
}

// The render scale's range: from CSS pixels (or the pixel ratio where that is below 1) to the
// device's pixels; a test's pinned scale within it.
void FollowScaleRange(WebWindow& w, double ratio) {
    float highest = static_cast<float>(ratio);
    float lowest = std::min(1.0f, highest);
    if (w.pinned_scale > 0.0f) lowest = highest = std::clamp(w.pinned_scale, lowest, highest);
    if (lowest == w.scale_lowest && highest == w.scale_highest) return;
    w.scale_lowest = lowest;
    w.scale_highest = highest;
    w.governor.SetRange(lowest, highest);
}

// Matches the screen to the canvas's CSS size times the device pixel ratio, and the drawing
// buffer to the CSS size times the render scale.
void FollowPageSize(WebWindow& w) {
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size(kCanvas, &css_w, &css_h) != EMSCRIPTEN_RESULT_SUCCESS) return;
    if (css_w < 1 || css_h < 1) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    FollowScaleRange(w, ratio);
    const int buffer_width = std::max(1, static_cast<int>(std::lround(css_w * w.governor.Scale())));
    const int buffer_height = std::max(1, static_cast<int>(std::lround(css_h * w.governor.Scale())));
    if (buffer_width != w.buffer_width || buffer_height != w.buffer_height) {
        w.buffer_width = buffer_width;
        w.buffer_height = buffer_height;
        // Setting a canvas's size reallocates its buffer even when it is unchanged.
        int now_w = 0, now_h = 0;
        emscripten_get_canvas_element_size(kCanvas, &now_w, &now_h);
        if (now_w != buffer_width || now_h != buffer_height)
            emscripten_set_canvas_element_size(kCanvas, buffer_width, buffer_height);
    }
    const int width = static_cast<int>(std::lround(css_w * ratio));
    const int height = static_cast<int>(std::lround(css_h * ratio));
    w.css_width = css_w;
    w.css_height = css_h;
    if (w.frame_steps) {   // a replay's screen, drawn into the page's canvas
        w.width = Screen::Width();
        w.height = Screen::Height();
        return;
    }
    if (width == w.width && height == w.height) return;
    w.width = width;
    w.height = height;
    Screen::SetSize(width, height);
    // The way the device is held: the page's, not the game's column within it.
    Screen::SetOrientation(PageIsLandscape() ? Orientation::LANDSCAPE : Orientation::PORTRAIT);

    float inset[4];   // top, right, bottom, left
    ReadSafeInsets(inset);
    if (inset[0] + inset[1] + inset[2] + inset[3] > 0) {
        const float sx = static_cast<float>(width / css_w);
        const float sy = static_cast<float>(height / css_h);
        const float left = inset[3] * sx, right = inset[1] * sx;
        const float top = inset[0] * sy, bottom = inset[2] * sy;
        const float safe_w = width - left - right, safe_h = height - top - bottom;
        if (safe_w > 0 && safe_h > 0) Screen::SetSafeArea(ScreenRect{left, bottom, safe_w, safe_h});   // origin lower left
    }
}

void Draw(WebWindow& w) {
#ifdef SPEAR_WEB_HAS_RENDERER
    w.renderer->SetEdgeSmoothing(w.pinned_smoothing >= 0 ? w.pinned_smoothing == 1
                                                         : EdgeSmoothingAtScale(w.governor.Scale()));
    w.renderer->Draw(w.loop->GetScene(), w.width, w.height, w.buffer_width, w.buffer_height);
#else
    glViewport(0, 0, w.buffer_width, w.buffer_height);
    glClearColor(0.08f, 0.12f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
#endif
}

void FollowBackdrop(WebWindow& w) {
#ifdef SPEAR_WEB_HAS_RENDERER
    if (!ShaderGlobals::Has("halflight_fog_color")) return;
    const ColorRGBA sky = ShaderGlobals::GetColor("halflight_fog_color");
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const int rgb = byte(sky.r) << 16 | byte(sky.g) << 8 | byte(sky.b);
    if (rgb == w.backdrop) return;
    w.backdrop = rgb;
    SetPageBackdrop(rgb >> 16, (rgb >> 8) & 255, rgb & 255);
#else
    (void)w;
#endif
}

void Tick(void* user) {
    WebWindow& w = *static_cast<WebWindow*>(user);
    const double now_ms = emscripten_get_now();
    const double real_s = w.last_tick_ms < 0 ? 0.0 : (now_ms - w.last_tick_ms) / 1000.0;
    w.last_tick_ms = now_ms;

    // Animation frames come at the display's rate; render at the target rate. A small slack
    // keeps a 60 Hz display at every second frame despite jitter.
    const int fps = Screen::TargetFrameRate() > 0 ? Screen::TargetFrameRate() : 30;
    const double frame_s = 1.0 / fps;
    w.since_frame_s += real_s;
    const bool b_first = w.loop->Frames() == 0;
    if (!b_first && w.since_frame_s + 0.004 < frame_s) return;
    const double elapsed_s = w.since_frame_s;
    w.since_frame_s = 0.0;

    const int width_before = w.width, height_before = w.height;
    FollowPageSize(w);
    PublishKeys(w);
    // Paused with nothing new to show (no input, no resize, no rotate hint turning): no step,
    // no draw; the page's last frame stays on screen. A replay runs every frame it holds.
    const bool b_paused = w.loop->GetScene().Paused();
    const bool b_hint = Screen::Turnable() && Screen::GetOrientation() == Orientation::LANDSCAPE;
    const bool b_changed = w.b_changed || b_hint || w.width != width_before || w.height != height_before;
    w.b_changed = false;
    const bool b_replay = w.frame_steps && !w.b_steps_done;
    if (!b_first && !w.b_fixed_time && !b_replay && !w.paused_frames.Wanted(b_paused, b_changed)) return;
    if (b_paused) w.accumulator.Reset();   // resuming starts afresh
    int steps = w.b_fixed_time ? Time::kFixedStepsPerSecond / 30 : w.accumulator.Advance(elapsed_s);
    if (b_replay) {
        steps = w.frame_steps();
        if (steps < 0) {   // the replay is over: its last picture stays
            w.b_steps_done = true;
            if (w.frame_steps_done) w.frame_steps_done();
        }
    }
    if (w.b_steps_done) steps = 0;
    w.loop->RunFrame(steps);   // the frame's animation covers its steps' game time
    FollowBackdrop(w);
    if (b_first) {
        w.first_frame_ms = emscripten_get_now();
        NotifyFirstFrame();
    } else if (now_ms - w.first_frame_ms > kWarmUpMs) {
        // A new scale takes effect at the next frame's FollowPageSize.
        w.governor.SetBudget(frame_s);
        w.governor.AddFrame(elapsed_s);
    }
    if (w.max_frames != 0 && w.loop->Frames() >= w.max_frames) emscripten_cancel_main_loop();
}

// The context that starts fastest: no multisampled buffers to allocate and resolve (measured:
// antialiasing on starts later and draws a third slower, and it cannot be turned off once the
// context exists; the renderer smooths the 3D view's edges itself where the render scale
// leaves room: EdgeSmoothing.h), no stencil, an opaque canvas (the page never shows through),
// no copy of the buffer kept between frames, the power-saving GPU of a laptop (a discrete one
// takes long to wake and the scene needs little), no extensions enabled up
// front (only one is asked for, after: shader programs built in the background, which the
// renderer uses where it is offered), and no refusal on software rendering, which some phones
// and the test browser have.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE CreateContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_LOW_POWER;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_FALSE;
    return emscripten_webgl_create_context(kCanvas, &attributes);
}

}  // namespace

int RunWindow(FrameLoop& loop, const WindowOptions& options) {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = CreateContext();
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "spearsquad: this browser gives no WebGL2 context\n");
        return 1;
    }
    emscripten_webgl_enable_extension(context, "KHR_parallel_shader_compile");

    // Lives as long as the page: the main loop never returns to the caller's frame.
    static WebWindow state;
    state.loop = &loop;
    state.context = context;
    state.b_fixed_time = options.fixed_time;
    state.b_auto_pause = options.auto_pause;
    state.game_state = options.game_state;
    state.max_frames = options.frames.value_or(0);
    state.frame_steps = options.frame_steps;
    state.frame_steps_done = options.frame_steps_done;
    // The rotate hint and its pause: only for a person holding a phone (auto_pause is false for
    // fixed-time runs, scripts and the built-in player).
    Screen::SetTurnable(options.auto_pause && PrimaryPointerIsTouch());
#ifdef SPEAR_WEB_HAS_RENDERER
    state.renderer = std::make_unique<Renderer>(&UiCanvasSystem::BuildSceneDrawList);
#endif
    g_window = &state;
    FollowPageSize(state);
    if (state.width == 0) {   // no CSS size yet: keep the requested size
        state.width = state.buffer_width = options.width;
        state.height = state.buffer_height = options.height;
        state.css_width = options.width;
        state.css_height = options.height;
        emscripten_set_canvas_element_size(kCanvas, state.width, state.height);
        Screen::SetSize(state.width, state.height);
    }
    loop.SetDrawer([] { Draw(*g_window); });

    emscripten_set_touchstart_callback(kCanvas, &state, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, &state, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, &state, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, &state, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, &state, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, &state, EM_TRUE, OnMouse);
    // A release anywhere on the page ends a drag that left the canvas.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &state, EM_TRUE, OnMouse);

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &state, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &state, EM_TRUE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &state, EM_TRUE, OnBlur);
    emscripten_set_visibilitychange_callback(&state, EM_TRUE, OnVisibility);

    // Never returns: the browser calls Tick on every animation frame.
    emscripten_set_main_loop_arg(Tick, &state, 0, 1);
    return 0;
}

}  // namespace engine

// For the browser test: what the engine saw in its last frame, as a JSON text.
// The page can call an export as soon as the module is instantiated, a moment before the
// runtime starts: no static constructor has run then, not even the allocator's, so until the
// window runs nothing but this constant answer is safe (g_window needs no constructor).
extern "C" EMSCRIPTEN_KEEPALIVE const char* spear_debug_state() {
    if (!engine::g_window) return "{\"running\":false,\"frames\":0,\"steps\":0}";
    static std::string text;
    char head[768];
    const engine::PointerState& p = engine::Input::Current();
    const engine::WebWindow& w = *engine::g_window;
    const engine::ScreenRect safe = engine::Screen::SafeArea();
    // The renderer: whether its shaders built ("null" before it exists), last frame's counts.
    const char* renderer_ok = "null";
    int draw_calls = -1, ui_quads = -1, triangles = -1;
    const char* edges_smoothed = "null";
#ifdef SPEAR_WEB_HAS_RENDERER
    if (w.renderer) {
        renderer_ok = w.renderer->Ok() ? "true" : "false";
        draw_calls = w.renderer->LastStats().draw_calls;
        ui_quads = w.renderer->LastStats().ui_quads;
        triangles = w.renderer->LastStats().triangles;
        edges_smoothed = w.renderer->LastStats().b_edges_smoothed ? "true" : "false";
    }
#endif
    std::snprintf(head, sizeof head,
                  "{\"frames\":%llu,\"steps\":%llu,\"first_frame_ms\":%.1f,\"width\":%d,\"height\":%d,"
                  "\"buffer_width\":%d,\"buffer_height\":%d,\"render_scale\":%.3f,"
                  "\"safe\":[%.0f,%.0f,%.0f,%.0f],\"renderer_ok\":%s,\"draw_calls\":%d,\"ui_quads\":%d,\"triangles\":%d,\"edges_smoothed\":%s,"
                  "\"held\":%s,\"x\":%.1f,\"y\":%.1f,\"touch_count\":%d,\"touch_x\":%.1f,\"touch_y\":%.1f,"
                  "\"paused\":%s",
                  static_cast<unsigned long long>(w.loop->Frames()),
                  static_cast<unsigned long long>(engine::Time::FixedStepCount()), w.first_frame_ms,
                  engine::Screen::Width(), engine::Screen::Height(), w.buffer_width, w.buffer_height,
                  w.governor.Scale(), safe.x, safe.y, safe.width, safe.height,
                  renderer_ok, draw_calls, ui_quads, triangles, edges_smoothed, p.held ? "true" : "false", p.position.x, p.position.y,
                  p.touch_count, p.first_touch.x, p.first_touch.y,
                  w.loop->GetScene().Paused() ? "true" : "false");
    text = head;
    if (w.game_state) text += ",\"game\":" + w.game_state();
    text += "}";
    return text.c_str();
}

// For tests: holds the render scale at `scale` (within its range) from the next frame on;
// 0 gives it back to the governor.
extern "C" EMSCRIPTEN_KEEPALIVE void spear_pin_render_scale(float scale) {
    if (engine::g_window) engine::g_window->pinned_scale = scale > 0.0f ? scale : 0.0f;
}

// For tests: holds the 3D view's edge smoothing off (0) or on (1) from the next frame on;
// a negative number gives it back to the render scale.
extern "C" EMSCRIPTEN_KEEPALIVE void spear_pin_edge_smoothing(int on) {
    if (engine::g_window) engine::g_window->pinned_smoothing = on < 0 ? -1 : (on ? 1 : 0);
}

#endif  // SPEAR_WEB
