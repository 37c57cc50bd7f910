#pragma once
// The root of a screen-space UI tree. Its rect is the whole screen, in reference units: the
// reference frame (1080 x 1920 by default) is scaled uniformly by
//   scale = (screen width / reference width)^(1 - m) * (screen height / reference height)^m
// with m = match_width_or_height (0: match the width, the default; 1: match the height).
// Matching the width gives narrow phones extra height; on screens wider than 9:16 the canvas
// is shorter than the reference frame, and the screen-fitting components shrink the areas
// that must stay whole into a centred 9:16 column.
//
// Canvases draw in ascending sort_order (equal orders in creation order); the pointer meets
// the highest first. A canvas below another canvas is drawn as part of it, in tree order,
// and lays its own subtree out against the full screen again.
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class UiCanvas : public Cloneable<UiCanvas> {
public:
    UiCanvas() {}
    UiCanvas(const UiCanvas& other);

    int sort_order = 0;
    float match_width_or_height = 0.0f;   // 0 width .. 1 height; changing it needs MarkLayoutChanged

    const Vec2& ReferenceResolution() const { return reference_resolution_; }
    void SetReferenceResolution(const Vec2& size);
    // Screen pixels per reference unit at the present screen size.
    float ScaleFactor() const;

    // True when no ancestor carries a canvas.
    bool IsRootCanvas() const;

    void OnCreate() override;
    void UIEvents() override;
    void OnDestroy() override;

private:
    friend class UiCanvasSystem;
    Vec2 reference_resolution_{1080.0f, 1920.0f};
    std::uint32_t registration_index_ = 0;
    bool registered_ = false;
};

}  // namespace engine
