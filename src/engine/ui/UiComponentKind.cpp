/*
 * Fills the kind table on a miss: UiKindOf calls Learn when a slot lies past the table or holds
 * another generation, and Learn runs the casts and stores the answer.
 */
#include "engine/ui/UiComponentKind.h"

#include <algorithm>
#include <vector>

#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

UiKind Classify(const Component& c) {
    if (dynamic_cast<const RectLayout*>(&c)) return UiKind::LAYOUT;
    if (dynamic_cast<const UiImage*>(&c)) return UiKind::IMAGE;
    if (dynamic_cast<const UiText*>(&c)) return UiKind::TEXT;
    if (dynamic_cast<const UiButton*>(&c)) return UiKind::BUTTON;
    if (dynamic_cast<const UiCanvas*>(&c)) return UiKind::CANVAS;
    if (dynamic_cast<const UiRectMask*>(&c)) return UiKind::MASK;
    // Recorded like the rest, so a non-UI component does not repeat the casts on each look.
    return UiKind::OTHER;
}

}  // namespace

// The table grows only when the object table has grown past every slot seen so far.
UiKind ui_kind_detail::Learn(const Component& component) {
    const std::uint32_t slot = component.SlotIndex();
    auto& table = ui_kind_detail::known.In(component.Context());
    // At least doubles: with 8 entries, slot 8 gives 16 and slot 40 gives 41.
    if (slot >= table.size()) table.resize(std::max<std::size_t>(slot + 1, table.size() * 2));
    table[slot] = {component.Generation(), Classify(component)};
    return table[slot].kind;
}

}  // namespace engine
