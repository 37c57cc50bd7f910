#pragma once
// Draws a scene with OpenGL ES 3.0 (WebGL2 in the browser): the main camera's view of the
// enabled mesh renderers (opaque first, then blended ones and 3D texts back to front: those on
// the ground first, those marked on top last and over everything), lit by the half-light
// shader globals and fogged by view distance, then the UI on top. Meshes and texts whose
// bounding sphere lies wholly outside the view frustum are not submitted. Renderers of one
// mesh whose materials differ only in what each instance carries (colour, flash, least fog,
// texture shift) are drawn together, one instanced draw per mesh and material state (blended
// ones where the back-to-front order allows, a mesh's levels of detail then in the finest).
//
// Construct only with a current GL context; headless runs never make one, and nothing else in
// the render folder touches GL. After the first frames, drawing a frame allocates nothing.
#include <cstdint>
#include <memory>

namespace engine {

class Scene;
struct UiDrawList;

// Fills the quads drawn over the 3D view each frame: the UI's canvases, whose toolkit builds on
// this folder (UiCanvasSystem::BuildSceneDrawList), so the renderer is handed it.
using ScreenLayer = void (*)(Scene& scene, UiDrawList& out);

struct RenderStats {
    int opaque = 0;        // mesh renderers drawn in the opaque pass
    int blended = 0;       // mesh renderers drawn blended
    int texts = 0;         // 3D texts drawn
    int culled = 0;        // mesh renderers and 3D texts skipped as outside the view
    int ui_quads = 0;
    int draw_calls = 0;    // scene and UI draws actually issued
    int triangles = 0;     // triangles of those draws, every instance counted
    bool b_edges_smoothed = false;   // the 3D view went through the edge smoothing pass
};

class Renderer {
public:
    explicit Renderer(ScreenLayer screen_layer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame into the current framebuffer of `width` x `height` pixels.
    void Draw(Scene& scene, int width, int height);
    // One frame of a `width` x `height` screen (the pixels the UI and the pointer use) into a
    // framebuffer of another size (a render resolution below the screen's): the same picture,
    // fewer pixels filled.
    void Draw(Scene& scene, int width, int height, int buffer_width, int buffer_height);
    // Smooths the 3D view's edges (EdgeSmoothingPass) from the next frame on; off (the default)
    // the view is drawn straight into the framebuffer.
    void SetEdgeSmoothing(bool b_on);
    // False when the shaders did not build (the reason went to stderr); Draw then only clears.
    bool Ok() const;
    const RenderStats& LastStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
