#pragma once
// Edge smoothing after the fact: the 3D view is drawn into an offscreen texture, then one
// full-screen pass copies it into the window's framebuffer, blending across the edges it finds by
// luminance (a step between neighbours) along the edge's direction. Flat areas come out as
// they were. Needs a current GL context.
#include <cstdint>

namespace engine {

class EdgeSmoothingPass {
public:
    EdgeSmoothingPass() = default;
    ~EdgeSmoothingPass();
    EdgeSmoothingPass(const EdgeSmoothingPass&) = delete;
    EdgeSmoothingPass& operator=(const EdgeSmoothingPass&) = delete;

    // Draws from here on go to the offscreen view of `width` x `height` (made again only when
    // the size changes). False, with nothing bound, while the pass's program is still building
    // (the first frames asked) or when it failed: the caller then draws into the window's
    // framebuffer as it is.
    bool Begin(int width, int height);
    // Draws the smoothed view into the window's framebuffer (0) and leaves that bound.
    void Finish();

private:
    enum class BUILD { NOT_STARTED, STARTED, READY, FAILED };
    bool ProgramReady();
    void MakeView(int width, int height);
    static void SetFilter(int filter);
    void Release();

    std::uint32_t program_ = 0;
    std::uint32_t vao_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t color_ = 0;   // textures
    std::uint32_t depth_ = 0;
    int width_ = 0, height_ = 0;
    BUILD build_ = BUILD::NOT_STARTED;
    int build_frames_ = 0;   // frames asked since the build started
};

}  // namespace engine
