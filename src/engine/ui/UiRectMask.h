#pragma once
// Clips its node and the whole subtree below it to the node's rect shrunk by `padding`
// (left, bottom, right, top in the rect's own units). Nested masks intersect. Clipping applies
// to drawing and to the pointer ray cast alike.
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class UiRectMask : public Cloneable<UiRectMask> {
public:
    UiRectMask() = default;
    explicit UiRectMask(const Vec4& insets) : padding(insets) {}

    Vec4 padding{0.0f};   // x left, y bottom, z right, w top

    float Left() const { return padding.x; }
    float Bottom() const { return padding.y; }
    float Right() const { return padding.z; }
    float Top() const { return padding.w; }
    void SetRight(float v) { padding.z = v; }
};

}  // namespace engine
