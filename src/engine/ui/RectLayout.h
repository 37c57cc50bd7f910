#pragma once
// Where a UI node's rectangle sits inside its parent's rectangle (anchors, pivot, anchored
// position, size delta); the node's local scale scales the rect about its pivot.
//
//   width  = parent width  * (anchor_max.x - anchor_min.x) + size_delta.x
//   height = parent height * (anchor_max.y - anchor_min.y) + size_delta.y
//   pivot position = the anchor box's point at `pivot` + anchored_position (+ local position)
//
// Anchors and pivot are fractions, y up (0 = bottom). Units are the canvas's reference
// pixels. Any setter marks the layout of every rect as changed; results are cached until then.
#include <cstdint>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiSpace.h"

namespace engine {

class RectLayout : public Cloneable<RectLayout> {
public:
    RectLayout() = default;

    const Vec2& AnchorMin() const { return anchor_min_; }
    const Vec2& AnchorMax() const { return anchor_max_; }
    const Vec2& Pivot() const { return pivot_; }
    const Vec2& AnchoredPosition() const { return anchored_position_; }
    const Vec2& SizeDelta() const { return size_delta_; }
    void SetAnchorMin(const Vec2& v) { Set(anchor_min_, v); }
    void SetAnchorMax(const Vec2& v) { Set(anchor_max_, v); }
    void SetAnchors(const Vec2& min, const Vec2& max) { Set(anchor_min_, min); Set(anchor_max_, max); }
    void SetPivot(const Vec2& v) { Set(pivot_, v); }
    void SetAnchoredPosition(const Vec2& v) { Set(anchored_position_, v); }
    void SetSizeDelta(const Vec2& v) { Set(size_delta_, v); }

    // The rect's present size in the parent's units (before the local scale), with x, y its
    // lower left corner relative to the pivot.
    ScreenRect Rect() const { return Space().rect; }
    // On screen in pixels, origin top left, y down (as the pointer is reported).
    ScreenRect GetScreenRect() const;
    // The same rect with the origin at the screen's lower left (safe-area convention).
    ScreenRect GetScreenRectBottomLeft() const;
    bool ContainsScreenPoint(Vec2 top_left_pixels) const;

    // The node's layout space through all its parents up to its canvas (cached).
    const UiSpace& Space() const;

    // Rises whenever any rect layout or canvas changes; caches compare against it.
    static std::uint32_t LayoutVersion();
    static void MarkLayoutChanged();

private:
    void Set(Vec2& field, const Vec2& v) {
        if (field == v) return;
        field = v;
        MarkLayoutChanged();
    }

    Vec2 anchor_min_{0.5f};
    Vec2 anchor_max_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 anchored_position_{0.0f};
    Vec2 size_delta_{100.0f};

    mutable UiSpace cached_;
    mutable std::uint32_t cached_layout_version_ = 0;
    mutable std::uint32_t cached_world_version_ = 0;
    mutable int cached_w_ = -1, cached_h_ = -1;
};

// The space of any node below a canvas (with or without a RectLayout of its own). A tree
// without a canvas is laid out against the full screen at scale 1.
UiSpace NodeSpace(const Node& node);

}  // namespace engine
