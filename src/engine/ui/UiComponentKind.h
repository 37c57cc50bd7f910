#pragma once
// Which UI component a component is. The UI walks (drawing, the pointer ray cast, canvas
// sorting) look at every component of every UI node every frame; a dynamic_cast per look is
// most of their cost, so each component is classified once and its kind is then read from a
// table indexed by its object slot (checked against its generation, so a slot reused by a
// new object is classified afresh).
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

class RectLayout;
class UiButton;
class UiCanvas;
class UiImage;
class UiRectMask;
class UiText;

enum class UiKind : std::uint8_t { OTHER, CANVAS, LAYOUT, MASK, IMAGE, TEXT, BUTTON };

namespace ui_kind_detail {
struct KNOWN {
    std::uint32_t generation = 0;   // 0: nothing known (live generations start at 1)
    UiKind kind = UiKind::OTHER;
};
// One per game context, like the object table whose slots index it.
inline const ContextLocal<std::vector<KNOWN>> known;
UiKind Learn(const Component& component);   // classifies and records it
}  // namespace ui_kind_detail

// The table of the components' game: walks over one node's components fetch it once.
inline const std::vector<ui_kind_detail::KNOWN>& UiKindTable(const Object& of) {
    return ui_kind_detail::known.In(of.Context());
}

inline UiKind UiKindOf(const Component& component, const std::vector<ui_kind_detail::KNOWN>& known) {
    const std::uint32_t slot = component.SlotIndex();
    if (slot < known.size() && known[slot].generation == component.Generation()) return known[slot].kind;
    return ui_kind_detail::Learn(component);
}
inline UiKind UiKindOf(const Component& component) { return UiKindOf(component, UiKindTable(component)); }

template <class T> inline constexpr UiKind kUiKind = UiKind::OTHER;
template <> inline constexpr UiKind kUiKind<UiCanvas> = UiKind::CANVAS;
template <> inline constexpr UiKind kUiKind<RectLayout> = UiKind::LAYOUT;
template <> inline constexpr UiKind kUiKind<UiRectMask> = UiKind::MASK;
template <> inline constexpr UiKind kUiKind<UiImage> = UiKind::IMAGE;
template <> inline constexpr UiKind kUiKind<UiText> = UiKind::TEXT;
template <> inline constexpr UiKind kUiKind<UiButton> = UiKind::BUTTON;

// The node's first component of UI type T: Node::GetComponent<T> without the casts.
template <class T>
T* FindUiComponent(const Node& node) {
    static_assert(kUiKind<T> != UiKind::OTHER, "a UI component type");
    const auto& known = UiKindTable(node);
    for (const auto& c : node.Components())
        if (UiKindOf(*c, known) == kUiKind<T>) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace engine
