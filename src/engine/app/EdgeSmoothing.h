#pragma once
// Whether the browser's 3D view is edge-smoothed at a render scale (drawing-buffer pixels per
// CSS pixel). The context has no antialiasing of its own (it starts faster without, and that
// cannot change once it exists), so thin edges step. The smoothing pass adds a quarter to two
// fifths to a frame in software WebGL, which still leaves a smoothed 1.5 no dearer than the
// full scale drawn straight, and the governor's lower levels cheaper still. Near a phone's
// full pixel density the steps are too small to see and the frame has nothing to spare, so
// none is done there.
namespace engine {

constexpr float kMostSmoothedScale = 1.5f;

constexpr bool EdgeSmoothingAtScale(float scale) { return scale <= kMostSmoothedScale + 1e-3f; }

}  // namespace engine
