#pragma once
// Small building blocks for the screens built in code: rect layouts, canvases laid out from
// the 1080 x 1920 reference, the fitted full-screen area, plain images and labels.
#include "engine/math/Types.h"

namespace engine {
class Node;
class RectLayout;
}  // namespace engine

namespace hud {

engine::RectLayout* Layout(engine::Node* node, engine::Vec2 anchor_min, engine::Vec2 anchor_max, engine::Vec2 pivot,
                           engine::Vec2 position, engine::Vec2 size);
// "Canvas" below `screen`: a UI canvas on the 1080 x 1920 reference, drawn in `sort_order`.
engine::Node* ScreenCanvas(engine::Node* screen, int sort_order);
// "Area" covering the canvas, kept inside the safe area and the 9:16 column every frame.
engine::Node* FittedArea(engine::Node* canvas);
// A coloured image that lets the pointer through.
engine::Node* Image(engine::Node* parent, const char* name, engine::ColorRGBA color);
// A label covering its parent's rect, letting the pointer through.
engine::Node* Text(engine::Node* parent, const char* name, const char* text, float size, engine::ColorRGBA color);

}  // namespace hud
