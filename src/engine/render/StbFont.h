#pragma once
// The stb_truetype font behind Font::Default(): faces tried in order for each code point
// (Latin first, then Japanese), glyphs rasterised on first use as signed distance fields at a
// fixed bake size into one atlas, so that one atlas serves every display size crisply.
// Atlas texels hold distance to the outline: kAtlasEdgeValue on the edge, more inside.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"

namespace engine {

constexpr float kFontBakePixels = 48.0f;   // line height the glyphs are rasterised at
constexpr int kFontSdfPadding = 6;          // distance range around the outline, bake pixels
constexpr int kAtlasEdgeValue = 128;

// Reads the font files (unreadable ones are left out). With none readable the font lays out
// nothing.
std::unique_ptr<Font> LoadFont(const std::vector<std::string>& files);

// The packaged font files: the asset root's fonts/Latin.ttf and fonts/Japanese.ttf.
std::vector<std::string> DefaultFontFiles();

}  // namespace engine
