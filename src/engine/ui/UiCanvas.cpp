/*
 * Turns the screen size into a canvas scale and ties the canvas to its scene's UiCanvasSystem.
 * OnCreate registers it, UIEvents passes on the frame's pointer work and OnDestroy takes it out
 * again. Creation, destruction and a new reference resolution mark the layout changed, so cached
 * rect spaces are rebuilt.
 */
#include "engine/ui/UiCanvas.h"

#include <algorithm>
#include <cmath>

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiComponentKind.h"

namespace engine {

UiCanvas::UiCanvas(const UiCanvas& other)
    : Cloneable(other), sort_order(other.sort_order), reference_resolution_(other.reference_resolution_) {}

void UiCanvas::SetReferenceResolution(const Vec2& size) {
    if (size == reference_resolution_) return;
    reference_resolution_ = size;
    RectLayout::MarkLayoutChanged();
}

float UiCanvas::ScaleFactor() const {
    const float rw = reference_resolution_.x > 0.0f ? reference_resolution_.x : 1.0f;
    const float rh = reference_resolution_.y > 0.0f ? reference_resolution_.y : 1.0f;
    // On a 720 x 1600 screen with the 1080 x 1920 reference, by_width is 0.667 and by_height
    // 0.833; a match of 0 returns 0.667, which makes the canvas 1080 wide and 2400 high in
    // reference units.
    const float by_width = static_cast<float>(Screen::Width()) / rw;
    const float by_height = static_cast<float>(Screen::Height()) / rh;
    const float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
    if (m <= 0.0f) return by_width;
    if (m >= 1.0f) return by_height;
    // A blend of both matches, which no canvas of the game uses (its pow is the platform's).
    return std::pow(by_width, 1.0f - m) * std::pow(by_height, m);   // platform maths: see above
}

bool UiCanvas::IsRootCanvas() const {
    for (const Node* n = GetNode() ? GetNode()->Parent() : nullptr; n; n = n->Parent())
        if (FindUiComponent<UiCanvas>(*n)) return false;
    return true;
}

void UiCanvas::OnCreate() {
    RectLayout::MarkLayoutChanged();   // the subtree's spaces now start here
    if (Scene* scene = GetScene()) scene->Subsystem<UiCanvasSystem>().Register(this);
}

void UiCanvas::UIEvents() {
    // Each canvas calls this, but the system handles the pointer once per frame.
    if (Scene* scene = GetScene()) scene->Subsystem<UiCanvasSystem>().ProcessPointer();
}

void UiCanvas::OnDestroy() {
    RectLayout::MarkLayoutChanged();
    // Looked up without creating it, so teardown never makes a system just to unregister.
    if (Scene* scene = GetScene())
        if (auto* system = scene->FindSubsystem<UiCanvasSystem>()) system->Unregister(this);
}

}  // namespace engine
