#include "content/Themes.h"

#include "presentation/HalfLightParam.h"

namespace content {
namespace {

using engine::ColorRGBA;

// The bottom light stays dark enough and the sky light enough that both enemy kinds, the
// allies and the squad keep their contrast against the road on every look.
constexpr THEME kThemes[] = {
    {"meadow", {1.0f, 0.97f, 0.9f, 1}, {0.8f, 0.82f, 0.9f, 1}, {0.46f, 0.44f, 0.56f, 1}, {0.64f, 0.83f, 0.98f, 1}},
    {"autumn", {1.0f, 0.9f, 0.74f, 1}, {0.86f, 0.78f, 0.7f, 1}, {0.5f, 0.42f, 0.4f, 1}, {0.98f, 0.8f, 0.58f, 1}},
    {"dusk", {1.0f, 0.82f, 0.78f, 1}, {0.72f, 0.64f, 0.84f, 1}, {0.4f, 0.33f, 0.52f, 1}, {0.84f, 0.6f, 0.72f, 1}},
    {"snow", {0.96f, 0.98f, 1.0f, 1}, {0.86f, 0.9f, 1.0f, 1}, {0.62f, 0.66f, 0.76f, 1}, {0.86f, 0.91f, 0.97f, 1}},
    {"night", {0.92f, 0.96f, 1.0f, 1}, {0.66f, 0.7f, 0.92f, 1}, {0.34f, 0.34f, 0.5f, 1}, {0.2f, 0.25f, 0.42f, 1}},
};

}  // namespace

const THEME* FindTheme(std::string_view name) {
    for (const THEME& theme : kThemes)
        if (theme.name == name) return &theme;
    return nullptr;
}

const THEME& DefaultTheme() { return kThemes[0]; }

void ApplyTheme(const THEME& theme, HalfLightParam& light) {
    light.halflight_top = theme.top;
    light.halflight_side = theme.side;
    light.halflight_bot = theme.bot;
    light.halflight_fog_color = theme.fog;
}

}  // namespace content
