#pragma once
// A small built-in pixel font (digits, capitals and a few signs, 3 x 5 dots a glyph) for the
// map plan's labels: crisp at any whole scale and the same on every machine.
#include <string_view>

#include "engine/render/Picture.h"

namespace mapcheck {

// Draws `text` with its top left at (x, y), `scale` pixels per dot. Letters are shown as
// capitals; characters the font lacks leave a gap. Returns the width drawn.
int PixelText(engine::Picture& picture, int x, int y, std::string_view text, int scale, engine::RGB color);
int PixelTextWidth(std::string_view text, int scale);

}  // namespace mapcheck
