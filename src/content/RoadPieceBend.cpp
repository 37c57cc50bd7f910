/*
 * Bends straight road pieces so that neighbours meet without a gap where the course turns. At
 * start a piece finds the course points on an ancestor and picks the segment that begins at its
 * own position. Both pieces at a joint derive its frame from the same three points, then rotate it
 * into their own local space, so their end faces agree.
 */
#include "content/RoadPieceBend.h"

#include <cmath>

#include "content/Models.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "stage/RoadSceneData.h"

namespace content {

using engine::Vec3;

// The first and last points have no second segment to average with, so they return the default
// frame. Neighbouring points must differ and no segment may be vertical, or normalize receives a
// zero vector.
JOINT_FRAME CourseJointFrame(const std::vector<Vec3>& points, std::size_t j) {
    if (j == 0 || j + 1 >= points.size()) return {};
    const Vec3 up(0, 1, 0);
    const Vec3 d0 = glm::normalize(points[j] - points[j - 1]);
    const Vec3 d1 = glm::normalize(points[j + 1] - points[j]);
    const Vec3 mid = glm::normalize(d0 + d1);
    const Vec3 across = glm::normalize(glm::cross(up, mid));
    const Vec3 l0 = glm::normalize(glm::cross(up, d0)), l1 = glm::normalize(glm::cross(up, d1));
    const Vec3 u0 = glm::cross(d0, l0), u1 = glm::cross(d1, l1);
    // A mitre: the half-angle between the pieces' own axes widens the joint's.
    const float kx = 1.0f / std::sqrt(0.5f * (1.0f + glm::dot(l0, l1)));
    // Equals 1 / cos(half the angle): 1 on a straight, about 1.414 for a 90 degree turn.
    const float ky = 1.0f / std::sqrt(0.5f * (1.0f + glm::dot(u0, u1)));
    return {across * kx, glm::cross(mid, across) * ky};
}

engine::MeshBend CoursePieceBend(const std::vector<Vec3>& points, std::size_t i, const engine::Quat& rotation,
                                 float length) {
    engine::MeshBend bend;
    if (i + 1 >= points.size()) return bend;
    const engine::Quat to_local = glm::inverse(rotation);
    const JOINT_FRAME start = CourseJointFrame(points, i), end = CourseJointFrame(points, i + 1);
    bend.start_x = to_local * start.x;
    bend.start_y = to_local * start.y;
    bend.end_x = to_local * end.x;
    bend.end_y = to_local * end.y;
    bend.end_origin = to_local * (points[i + 1] - points[i]);
    bend.length = length;
    return bend;
}

void RoadPieceBend::OnStart() {
    engine::Node* piece = GetNode();
    const RoadSceneData* data = nullptr;
    for (engine::Node* n = piece->Parent(); n && !data; n = n->Parent()) data = n->GetComponent<RoadSceneData>();
    if (!data || data->points.size() < 2) return;
    // The piece stands on its course point.
    const Vec3 at = piece->Position();
    std::size_t index = data->points.size();
    // The last point is left out because no segment starts there.
    for (std::size_t i = 0; i + 1 < data->points.size(); ++i)
        if (glm::length(data->points[i] - at) < 1e-3f) index = i;
    if (index == data->points.size()) return;
    const engine::MeshBend bend = CoursePieceBend(data->points, index, piece->Rotation(), kRoadPieceLength);
    for (int c = 0; c < piece->ChildCount(); ++c) {
        engine::Node* child = piece->Child(c);
        // Props are moved whole, keeping their shape. The bent position overwrites the straight
        // one, so a second run would bend it again.
        if (child->Name() == "scenery") {
            for (int p = 0; p < child->ChildCount(); ++p)
                child->Child(p)->SetLocalPosition(bend.Apply(child->Child(p)->LocalPosition()));
        } else if (auto* renderer = child->GetComponent<engine::MeshRenderer>()) {
            renderer->SetBend(bend);
        }
    }
}

}  // namespace content
