#pragma once
// The campaign's looks: the half-light colours (top, side and bottom light, and the fog
// colour, which is also the sky) of each theme, and its roadside (kerbs, grass and props).
// The fog distances are the stage's own and never part of a theme.
#include <string_view>

#include "content/Models.h"
#include "engine/math/Types.h"

class HalfLightParam;

namespace content {

struct THEME {
    std::string_view name;
    engine::ColorRGBA top, side, bot, fog;
    ROADSIDE roadside;
};

// The theme of that name, or null.
const THEME* FindTheme(std::string_view name);
// The road's own look, that of a single map-data document.
const THEME& DefaultTheme();
void ApplyTheme(const THEME& theme, HalfLightParam& light);

}  // namespace content
