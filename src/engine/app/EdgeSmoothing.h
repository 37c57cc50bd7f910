#pragma once
// Whether the browser's 3D view is edge-smoothed at a render scale (drawing-buffer pixels per
// CSS pixel). The context has no antialiasing of its own (it starts faster without, and that
// cannot change once it exists), so thin edges step. A smoothing pass costs about a fifth more
// fill; below the scale here that is cheaper than the pixels the next scale up would add, so a
// slow phone's lower scale stays the cheaper one. Near a phone's full pixel density the steps
// are too small to see and the frame has nothing to spare, so none is done there.
namespace engine {

constexpr float kMostSmoothedScale = 1.5f;

constexpr bool EdgeSmoothingAtScale(float scale) { return scale <= kMostSmoothedScale + 1e-3f; }

}  // namespace engine
