/*
 * Computes where UI nodes land on screen. CanvasSpace starts a chain from the full screen,
 * ChildSpace derives a node's space from its parent's, and ToScreen turns a local box into pixels.
 * Spaces stay y-up along the chain; only ToScreen flips.
 */
#include "engine/ui/UiSpace.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"

namespace engine {

UiBox UiSpace::ToScreen(Vec2 local_min, Vec2 local_max) const {
    const Vec2 a = origin + scale * local_min;
    const Vec2 b = origin + scale * local_max;
    const Vec2 lo = glm::min(a, b);   // a negative scale mirrors the box
    const Vec2 hi = glm::max(a, b);
    // The flip swaps the roles of the y edges: on a screen 1080 high, y-up 100 to 300 becomes 780
    // to 980.
    return {{lo.x, screen_height - hi.y}, {hi.x, screen_height - lo.y}};
}

UiSpace CanvasSpace(float scale_factor, int screen_width, int screen_height) {
    if (!(scale_factor > 0.0f)) scale_factor = 1.0f;
    UiSpace s;
    s.scale = Vec2(scale_factor);
    s.rect = {0.0f, 0.0f, static_cast<float>(screen_width) / scale_factor,
              static_cast<float>(screen_height) / scale_factor};
    s.screen_height = static_cast<float>(screen_height);
    return s;
}

UiSpace ChildSpace(const UiSpace& parent, const Node& child, const RectLayout* layout) {
    return ChildSpace(parent, layout, Vec2(child.LocalPosition()), Vec2(child.LocalScale()));
}

UiSpace ChildSpace(const UiSpace& parent, const RectLayout* layout, Vec2 local_position, Vec2 local_scale) {
    UiSpace s;
    s.screen_height = parent.screen_height;
    Vec2 pivot_position = local_position;
    if (layout) {
        const ScreenRect& pr = parent.rect;
        const Vec2 parent_min(pr.x, pr.y);
        const Vec2 parent_size(pr.width, pr.height);
        const Vec2 anchor_min = parent_min + parent_size * layout->AnchorMin();
        const Vec2 anchor_max = parent_min + parent_size * layout->AnchorMax();
        const Vec2 size = anchor_max - anchor_min + layout->SizeDelta();
        const Vec2 pivot = layout->Pivot();
        // With a parent 800 wide from x 0, anchors at 0.25 and 0.75 and a size delta of -20, the
        // width is 380 and a pivot of 0.5 sits at 400.
        pivot_position = anchor_min + (anchor_max - anchor_min) * pivot + layout->AnchoredPosition() + local_position;
        s.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    } else {
        s.rect = parent.rect;
    }
    // Uses the parent's scale, as the node's own scale must not move its pivot.
    s.origin = parent.origin + parent.scale * pivot_position;
    s.scale = parent.scale * local_scale;
    return s;
}

}  // namespace engine
