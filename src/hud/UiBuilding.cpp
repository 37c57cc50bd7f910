/*
 * Creates nodes with their UI components already set up, so that screens can be put together from
 * a few calls. ScreenCanvas makes the root, FittedArea goes below it, and Image and Text add
 * content; Layout places a node's rect.
 */
#include "hud/UiBuilding.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "presentation/SimpleUIArea.h"

namespace hud {

using engine::Node;
using engine::Vec2;

// Adds a new RectLayout on each call, so call it once per node. Anchors (0,0) to (1,1) with zero
// position and size, as used below, cover the parent.
engine::RectLayout* Layout(Node* node, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* rect = node->AddComponent<engine::RectLayout>();
    rect->SetAnchors(anchor_min, anchor_max);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

Node* ScreenCanvas(Node* screen, int sort_order) {
    Node* canvas = screen->CreateChild("Canvas");
    auto* ui = canvas->AddComponent<engine::UiCanvas>();
    ui->SetReferenceResolution(Vec2(1080, 1920));
    ui->sort_order = sort_order;
    return canvas;
}

Node* FittedArea(Node* canvas) {
    Node* area = canvas->CreateChild("Area");
    Layout(area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    area->AddComponent<SimpleUIArea>();
    return area;
}

// Unlike Text it calls no Layout, so placing the image is left to the caller.
Node* Image(Node* parent, const char* name, engine::ColorRGBA color) {
    Node* n = parent->CreateChild(name);
    n->AddComponent<engine::UiImage>(color)->raycast_target = false;
    return n;
}

Node* Text(Node* parent, const char* name, const char* text, float size, engine::ColorRGBA color) {
    Node* n = parent->CreateChild(name);
    Layout(n, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = n->AddComponent<engine::UiText>(text, size);
    t->color = color;
    t->raycast_target = false;
    return n;
}

}  // namespace hud
