#pragma once
namespace engine {
class Scene;
}

namespace content {

// A fixed scene that shows what the renderer draws: lit primitives of every kind near and
// deep in the fog, a blended sphere, a 3D text and a UI panel with English and Japanese labels
// and a button. The window test checks its screenshot.
void BuildRenderTestScene(engine::Scene& scene);

// Where the test looks for the panel: its colour, and in canvas reference units (1080 x 1920,
// scaled by min(W / 1080, H / 1920)) its top edge below the screen top and its size; it is
// centred horizontally.
struct RenderTestPanel {
    static constexpr float kTop = 60.0f;
    static constexpr float kWidth = 900.0f;
    static constexpr float kHeight = 300.0f;
    static constexpr float kColor[3] = {0.15f, 0.25f, 0.75f};
};

}  // namespace content
