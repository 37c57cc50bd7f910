#pragma once
// Edge smoothing after the fact: the 3D view is drawn into an offscreen texture, then one
// full-screen pass copies it into the bound framebuffer, blending across the edges it finds by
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
    // (the first frames asked), when it failed or when the GL cannot make the view: the caller
    // then draws into its own framebuffer as it is.
    bool Begin(int width, int height);
    // Draws the smoothed view into the framebuffer that was bound at Begin and binds it again.
    void Finish();

private:
    enum class BUILD { NOT_STARTED, STARTED, READY, FAILED };
    bool ProgramReady();
    void Release();

    std::uint32_t program_ = 0;
    std::int32_t texel_ = -1;
    std::uint32_t vao_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t color_ = 0;   // texture
    std::uint32_t depth_ = 0;   // renderbuffer
    std::uint32_t draw_into_ = 0;
    int width_ = 0, height_ = 0;
    bool b_failed_ = false;   // the view could not be made: not retried until the size changes
    BUILD build_ = BUILD::NOT_STARTED;
    int build_frames_ = 0;   // frames asked since the build started
};

}  // namespace engine
