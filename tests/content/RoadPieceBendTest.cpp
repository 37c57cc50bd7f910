#include <gtest/gtest.h>

#include <vector>

#include "content/RoadPieceBend.h"
#include "engine/scene/Scene.h"

using engine::Vec3;

namespace {

struct COURSE {
    const char* name;
    std::vector<Vec3> points;
};

// Courses as the builder lays them: 10 along +z a point, drifting up to 2 sideways and 1.5625
// in height, the sharpest turns and crests one after another.
const COURSE kCourses[] = {
    {"straight", {{0, 0, -10}, {0, 0, 0}, {0, 0, 10}, {0, 0, 20}}},
    {"zigzag", {{0, 0, -10}, {0, 0, 0}, {2, 0, 10}, {0, 0, 20}, {2, 0, 30}, {4, 0, 40}}},
    {"crests", {{0, 0, -10}, {0, 0, 0}, {0, 1.5625f, 10}, {0, 0, 20}, {0, -1.5625f, 30}, {0, 0, 40}}},
    {"both", {{0, 0, -10}, {0, 0, 0}, {-2, 1.5f, 10}, {0, -0.2f, 20}, {2, 1.4f, 30}, {3.5f, -0.1f, 40}}},
};

class RoadPieceBendTest : public ::testing::TestWithParam<COURSE> {};

// A drawn point of the piece at points[i] in world space, as the renderer places it.
Vec3 World(engine::Scene& scene, const std::vector<Vec3>& points, std::size_t i, const Vec3& local) {
    engine::Node* piece = scene.CreateNode("piece");
    piece->SetPosition(points[i]);
    piece->LookAt(points[i + 1]);
    const engine::MeshBend bend = content::CoursePieceBend(points, i, piece->Rotation(), 10.0f);
    const Vec3 world(piece->WorldMatrix() * engine::Vec4(bend.Apply(local), 1.0f));
    piece->Destroy();
    return world;
}

}  // namespace

// Neighbouring pieces meet edge to edge: the end edge of one (road, kerbs, verges, and what
// stands on them) is the start edge of the next, however the course turns and crests; and a
// piece reaches its next course point.
TEST_P(RoadPieceBendTest, NeighboursShareTheirJointEdge) {
    engine::Scene scene;
    const std::vector<Vec3>& points = GetParam().points;
    for (std::size_t i = 0; i + 2 < points.size(); ++i) {
        for (float x : {-50.0f, -10.6f, -10.0f, 0.0f, 8.6f, 10.3f, 30.0f}) {
            for (float y : {-0.5f, 0.0f, 0.24f, 3.0f}) {
                const Vec3 end = World(scene, points, i, Vec3(x, y, 10.0f));
                const Vec3 start = World(scene, points, i + 1, Vec3(x, y, 0.0f));
                EXPECT_LT(glm::length(end - start), 1e-3f) << "joint " << i + 1 << " at x " << x << " y " << y;
            }
        }
        EXPECT_LT(glm::length(World(scene, points, i, Vec3(0, 0, 10.0f)) - points[i + 1]), 1e-3f);
    }
}

// The road keeps its width through a turn (within 1 %): a unit across the joint spans a unit
// across the incoming piece.
TEST_P(RoadPieceBendTest, JointsKeepTheRoadsWidth) {
    const std::vector<Vec3>& points = GetParam().points;
    for (std::size_t j = 1; j + 1 < points.size(); ++j) {
        const content::JOINT_FRAME frame = content::CourseJointFrame(points, j);
        const Vec3 d0 = glm::normalize(points[j] - points[j - 1]);
        const Vec3 across0 = glm::normalize(glm::cross(Vec3(0, 1, 0), d0));
        EXPECT_NEAR(glm::dot(frame.x, across0), 1.0f, 0.01f) << "joint " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, RoadPieceBendTest, ::testing::ValuesIn(kCourses),
                         [](const ::testing::TestParamInfo<COURSE>& course) { return std::string(course.param.name); });
