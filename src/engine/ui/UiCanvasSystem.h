#pragma once
// The scene's UI service: tracks its canvases, builds the draw list for the renderer, casts
// the pointer into the UI and turns presses and releases into button clicks.
#include <cstdint>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiSpace.h"

namespace engine {

class UiButton;
class UiCanvas;

class UiCanvasSystem : public SceneSubsystem {
public:
    explicit UiCanvasSystem(Scene& scene);

    void Register(UiCanvas* canvas);
    void Unregister(UiCanvas* canvas);
    int CanvasCount() const;   // registered and alive

    // Every active canvas in sort order, each subtree parents before children: quads back to
    // front, each with the scissor of the masks above it. Images give one quad, texts one per
    // glyph. Fully clipped and fully transparent quads are left out. Reuses `out`'s capacity
    // and its own buffers: no allocation once warmed up.
    void BuildDrawList(UiDrawList& out);
    // The scene's canvases into `out`: the renderer's screen layer (render/Renderer.h).
    static void BuildSceneDrawList(Scene& scene, UiDrawList& out) { scene.Subsystem<UiCanvasSystem>().BuildDrawList(out); }

    // Every active raycast target (UiImage / UiText with raycast_target) under the point
    // (pixels, origin top left), front-most first: later drawn first, higher canvases first.
    // A point clipped away by a mask does not hit. `out` is cleared first.
    void Raycast(Vec2 screen_point, std::vector<Node*>& out);
    std::vector<Node*> Raycast(Vec2 screen_point);

    // The nearest enabled button on `node` or its ancestors (up to its canvas), or null.
    static UiButton* ButtonFor(Node* node);

    // Pointer to clicks: a press picks the button of the front-most target under the pointer,
    // a release on the same button clicks it. Runs once per frame, from the canvases'
    // UIEvents hook; later calls in the same frame do nothing.
    void ProcessPointer();
    UiButton* PressedButton() const;

    void EndFrame() override;

    // Every text is drawn this many times its font size (a player's larger text); the rects
    // stay as they are laid out.
    float text_scale = 1.0f;

private:
    void SortCanvases();

    std::vector<Handle<UiCanvas>> canvases_;
    std::vector<UiCanvas*> sorted_;
    std::vector<Node*> hits_;
    std::uint32_t next_registration_ = 1;
    Handle<UiButton> pressed_;
    std::uint64_t last_pointer_frame_ = 0;
    bool pointer_processed_ = false;
};

}  // namespace engine
