#include "content/Themes.h"

#include "presentation/HalfLightParam.h"

namespace content {
namespace {

using engine::ColorRGBA;

// The bottom light stays dark enough and the sky light enough that both enemy kinds, the
// allies and the squad keep their contrast against the road on every look. The road itself
// keeps its colour; the kerbs avoid the enemies' reds and purples' weight and the squad's blue.
constexpr THEME kThemes[] = {
    {"meadow", {1.0f, 0.97f, 0.9f, 1}, {0.8f, 0.82f, 0.9f, 1}, {0.46f, 0.44f, 0.56f, 1}, {0.64f, 0.83f, 0.98f, 1}, {}},
    {"autumn", {1.0f, 0.9f, 0.74f, 1}, {0.86f, 0.78f, 0.7f, 1}, {0.5f, 0.42f, 0.4f, 1}, {0.98f, 0.8f, 0.58f, 1},
     {.kerb_a = {0.62f, 0.32f, 0.14f, 1}, .kerb_b = {0.98f, 0.9f, 0.72f, 1}, .grass = {0.66f, 0.66f, 0.3f, 1},
      .pine = {0.3f, 0.42f, 0.22f, 1}, .leaf = {0.95f, 0.55f, 0.16f, 1}, .bush = {0.78f, 0.36f, 0.16f, 1},
      .bloom = {1.0f, 0.84f, 0.3f, 1}, .rock = {0.6f, 0.55f, 0.5f, 1}, .props = PropKind::AUTUMN}},
    {"dusk", {1.0f, 0.82f, 0.78f, 1}, {0.72f, 0.64f, 0.84f, 1}, {0.4f, 0.33f, 0.52f, 1}, {0.84f, 0.6f, 0.72f, 1},
     {.kerb_a = {0.98f, 0.62f, 0.2f, 1}, .kerb_b = {0.98f, 0.94f, 0.88f, 1}, .grass = {0.34f, 0.56f, 0.46f, 1},
      .pine = {0.18f, 0.38f, 0.38f, 1}, .leaf = {0.62f, 0.46f, 0.72f, 1}, .bush = {0.3f, 0.48f, 0.42f, 1},
      .bloom = {1.0f, 0.78f, 0.4f, 1}, .rock = {0.56f, 0.52f, 0.6f, 1}, .props = PropKind::DUSK}},
    {"snow", {0.96f, 0.98f, 1.0f, 1}, {0.86f, 0.9f, 1.0f, 1}, {0.62f, 0.66f, 0.76f, 1}, {0.86f, 0.91f, 0.97f, 1},
     {.kerb_a = {0.2f, 0.5f, 0.62f, 1}, .kerb_b = {0.98f, 0.98f, 1.0f, 1}, .grass = {0.9f, 0.93f, 0.97f, 1},
      .pine = {0.16f, 0.4f, 0.32f, 1}, .leaf = {0.72f, 0.8f, 0.86f, 1}, .bush = {0.8f, 0.86f, 0.9f, 1},
      .bloom = {0.82f, 0.2f, 0.24f, 1}, .rock = {0.55f, 0.6f, 0.68f, 1}, .props = PropKind::SNOW}},
    {"night", {0.92f, 0.96f, 1.0f, 1}, {0.66f, 0.7f, 0.92f, 1}, {0.34f, 0.34f, 0.5f, 1}, {0.2f, 0.25f, 0.42f, 1},
     {.kerb_a = {0.98f, 0.82f, 0.2f, 1}, .kerb_b = {0.2f, 0.2f, 0.24f, 1}, .grass = {0.2f, 0.4f, 0.32f, 1},
      .pine = {0.12f, 0.3f, 0.28f, 1}, .leaf = {0.2f, 0.42f, 0.4f, 1}, .bush = {0.18f, 0.36f, 0.3f, 1},
      .bloom = {0.6f, 0.9f, 1.0f, 1}, .rock = {0.4f, 0.42f, 0.5f, 1}, .props = PropKind::NIGHT}},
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
