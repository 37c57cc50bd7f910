#pragma once
// The one place where UI coordinates are converted.
//
// Layout runs y-up, like the anchors: anchor (0, 0) is the lower left of the parent's rect,
// (1, 1) its upper right. Screen pixels, as the renderer's draw list and engine::Input use
// them, have their origin at the top left with y growing downwards. A UiSpace maps a node's
// local layout units to y-up screen pixels; ToScreen() then flips to y-down pixels.
#include "engine/math/Types.h"

namespace engine {

class Node;
class RectLayout;

// Axis-aligned box in screen pixels, origin top left, y down. Half-open: min inclusive.
struct UiBox {
    Vec2 min{-1e9f};
    Vec2 max{1e9f};
    bool Empty() const { return !(max.x > min.x && max.y > min.y); }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    UiBox Intersect(const UiBox& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
};

struct UiSpace {
    Vec2 origin{0.0f};   // the node's pivot in y-up screen pixels (from the bottom edge)
    Vec2 scale{1.0f};    // screen pixels per local unit (canvas scale times every local scale)
    ScreenRect rect;     // the node's rect in its own units: lower left corner relative to
                         // the pivot, width and height; y up
    float screen_height = 0.0f;

    // A box given in local units (y up) as a screen box (y down).
    UiBox ToScreen(Vec2 local_min, Vec2 local_max) const;
    UiBox RectOnScreen() const {
        return ToScreen({rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height});
    }
};

// The full screen as a canvas scaled by `scale_factor` (reference units to pixels).
UiSpace CanvasSpace(float scale_factor, int screen_width, int screen_height);
// The space of `child` inside `parent`. Without a layout the child covers its parent's rect.
// The node's local position (x, y) adds to the anchored position and its local scale (x, y)
// scales the rect about its pivot; rotation is not applied to UI.
UiSpace ChildSpace(const UiSpace& parent, const Node& child, const RectLayout* layout);
UiSpace ChildSpace(const UiSpace& parent, const RectLayout* layout, Vec2 local_position, Vec2 local_scale);

// Pixel conversions between the two screen conventions (the safe area is given from the lower
// left, the pointer from the top left). Each is its own inverse.
inline Vec2 FlipScreenY(Vec2 p, float screen_height) { return {p.x, screen_height - p.y}; }
inline ScreenRect FlipScreenY(const ScreenRect& r, float screen_height) {
    return {r.x, screen_height - (r.y + r.height), r.width, r.height};
}

}  // namespace engine
