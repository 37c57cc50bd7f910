#pragma once
namespace engine {
class Scene;
}

namespace content {

// A fixed scene that shows what the renderer draws: lit primitives of every kind near and
// deep in the fog, a blended sphere, a 3D text and a UI panel with English and Japanese labels
// and a button. The window test checks its screenshot. On logic step kFogOpenStep the scene
// pushes its fog far distance from 60 to 200 through HalfLightParam, as the boss battle does:
// the frame of that step already draws the thinner fog.
void BuildRenderTestScene(engine::Scene& scene);
constexpr int kFogOpenStep = 41;   // the first step of rendered frame 21 (two steps a frame)

// Where the test looks for the panel: its colour, and in canvas reference units (1080 x 1920,
// scaled by W / 1080) its top edge below the screen top and its size; it is
// centred horizontally.
struct RenderTestPanel {
    static constexpr float kTop = 60.0f;
    static constexpr float kWidth = 900.0f;
    static constexpr float kHeight = 300.0f;
    static constexpr float kColor[3] = {0.15f, 0.25f, 0.75f};
};

}  // namespace content
