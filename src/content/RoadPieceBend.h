#pragma once
// Bends a placed road piece to the course: its drawn parts run from the joint with the
// previous piece to the joint with the next, each joint a frame the two pieces share (along
// the bisector of their directions, so a turn or a crest leaves neither a wedge open nor an
// overlap), and the props beside it (the children of "scenery") stand where the bend takes
// their places. Only what is drawn changes: the piece's node and its collider stay as placed.
// A piece that is not on the course (a template, a preview) stays straight.
#include <vector>

#include "engine/math/Types.h"
#include "engine/render/MeshBend.h"
#include "engine/scene/Component.h"

namespace content {

// The frame of the course's joint at points[j] in world space: its x axis (across the road,
// stretched so that a piece keeps its width at a slant) and its y axis. The first and last
// joints meet the start plaza and the arena, which face +z.
struct JOINT_FRAME {
    engine::Vec3 x{1, 0, 0}, y{0, 1, 0};
};
JOINT_FRAME CourseJointFrame(const std::vector<engine::Vec3>& points, std::size_t j);
// The bend of the piece placed at points[i] facing points[i + 1], in the piece's own space
// (`rotation` is its world rotation), `length` its drawn length.
engine::MeshBend CoursePieceBend(const std::vector<engine::Vec3>& points, std::size_t i, const engine::Quat& rotation,
                                 float length);

class RoadPieceBend : public engine::Cloneable<RoadPieceBend> {
public:
    void OnStart() override;
};

}  // namespace content
