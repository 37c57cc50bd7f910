/*
 * Works out where a UI node's rect lies on screen. NodeSpace goes up from a node to the nearest
 * canvas, or to the full screen if it meets none, and builds each space from the one above; Space
 * caches that result per rect. The two call each other, one parent higher each time. A single
 * version per game context invalidates all these caches at once.
 */
#include "engine/ui/RectLayout.h"

#include "engine/platform/Screen.h"
#include "engine/scene/GameContext.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiComponentKind.h"

namespace engine {
namespace {
// Each game's count of layout changes (starting at 1: a fresh cache holds 0).
struct LAYOUT_VERSION {
    std::uint32_t value = 1;
};
const ContextLocal<LAYOUT_VERSION> g_layout_version;
}  // namespace

std::uint32_t RectLayout::LayoutVersion() { return g_layout_version->value; }
void RectLayout::MarkLayoutChanged() { ++g_layout_version->value; }

UiSpace NodeSpace(const Node& node) {
    if (const auto* canvas = FindUiComponent<UiCanvas>(node))
        return CanvasSpace(canvas->ScaleFactor(), Screen::Width(), Screen::Height());
    // A parent with a RectLayout answers from its cache, so siblings share one walk up; a parent
    // without one is worked out again on each call.
    const Node* parent = node.Parent();
    UiSpace parent_space;
    if (!parent)
        parent_space = CanvasSpace(1.0f, Screen::Width(), Screen::Height());
    else if (const auto* parent_layout = FindUiComponent<RectLayout>(*parent))
        parent_space = parent_layout->Space();
    else
        parent_space = NodeSpace(*parent);
    return ChildSpace(parent_space, node, FindUiComponent<RectLayout>(node));
}

const UiSpace& RectLayout::Space() const {
    const Node* node = GetNode();
    // Without a node the anchors are resolved against the full screen; the cache keys stay as they
    // were, so this is redone on each call.
    if (!node) {
        cached_ = ChildSpace(CanvasSpace(1.0f, Screen::Width(), Screen::Height()), this, Vec2(0.0f), Vec2(1.0f));
        return cached_;
    }
    node->WorldMatrix();   // a clean node reports every later move through its world version
    const std::uint32_t layout_version = LayoutVersion();
    if (cached_layout_version_ != layout_version || cached_world_version_ != node->WorldVersion() ||
        cached_w_ != Screen::Width() || cached_h_ != Screen::Height()) {
        cached_ = NodeSpace(*node);
        cached_layout_version_ = layout_version;
        cached_world_version_ = node->WorldVersion();
        cached_w_ = Screen::Width();
        cached_h_ = Screen::Height();
    }
    return cached_;
}

ScreenRect RectLayout::GetScreenRect() const {
    const UiBox box = Space().RectOnScreen();
    return {box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y};
}

ScreenRect RectLayout::GetScreenRectBottomLeft() const {
    return FlipScreenY(GetScreenRect(), static_cast<float>(Screen::Height()));
}

bool RectLayout::ContainsScreenPoint(Vec2 top_left_pixels) const {
    return Space().RectOnScreen().Contains(top_left_pixels);
}

}  // namespace engine
