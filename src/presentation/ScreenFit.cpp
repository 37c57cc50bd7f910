/*
 * Fits UI rectangles to the current screen. The functions keep no state of their own: callers own
 * the remembered screen size and the inspection text and pass them by reference. ApplyColumnFit
 * has to be called on successive frames, because each call derives the size delta from the height
 * that the previous one led to.
 */
#include "presentation/ScreenFit.h"

#include <cstdio>

#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "presentation/SimpeSafeArea.h"

namespace screen_fit {
namespace {

constexpr float kDesignAspect = 0.5625f;

// The engine's vector tolerance: a squared distance below 1e-10 counts as equal.
bool NearlyEqual(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
bool NearlyEqual(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// As a stream prints a float by default: six significant digits, %g.
std::string DefaultNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

bool ScreenSizeChanged(std::int32_t& pre_w, std::int32_t& pre_h) {
    const int w = engine::Screen::Width();
    const int h = engine::Screen::Height();
    if (w == pre_w && h == pre_h) return false;
    pre_w = w;
    pre_h = h;
    return true;
}

void ApplySafeArea(engine::RectLayout& rect) {
    const engine::ScreenRect r = SimpeSafeArea::GetSafeArea();
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // On a 1000 x 2000 screen, a safe area at (0, 100) sized 1000 x 1800 gives anchors (0, 0.05)
    // and (1, 0.95).
    rect.SetAnchorMin(engine::Vec2(r.x / w, r.y / h));
    rect.SetAnchorMax(engine::Vec2((r.x + r.width) / w, (r.y + r.height) / h));
}

void ApplyColumnFit(engine::RectLayout& rect, std::string& s_size) {
    engine::Node* node = rect.GetNode();
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    if (aspect > kDesignAspect) {
        // An aspect of 0.75 gives k = 0.5625 / 0.75 = 0.75.
        const float k = kDesignAspect / aspect;
        const engine::Vec3 scale(k, k, 1.0f);
        if (!NearlyEqual(node->LocalScale(), scale)) node->SetLocalScale(scale);
        const float h = rect.Rect().height;
        // Where the rect's height is a fixed 1000 plus the delta, k = 0.75 gives deltas of 250,
        // then 312.5, nearing 333.3; the height nears 1333.3, which scales back to 1000.
        const float dy = h - k * h;
        s_size = DefaultNumber(k) + ", " + DefaultNumber(dy);
        const engine::Vec2 delta(0.0f, dy);
        if (NearlyEqual(rect.SizeDelta(), delta)) return;
        rect.SetSizeDelta(delta);
    } else {
        // Undoes an earlier column fit when the screen becomes narrow again; s_size keeps its last
        // text.
        node->SetLocalScale(engine::Vec3(1.0f));
        if (NearlyEqual(rect.SizeDelta(), engine::Vec2(0.0f))) return;
        rect.SetSizeDelta(engine::Vec2(0.0f));
    }
}

}  // namespace screen_fit
