#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <tuple>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct PrimitiveCase {
    const char* name;
    PrimitiveType type;
    bool b_closed;
    Vec3 half_extent;   // expected bounding box half size
    Vec3 inside;        // a point every face looks away from
};
// The case's name, not a byte dump, where a test's parameter is shown.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

const PrimitiveCase kPrimitives[] = {
    {"box", PrimitiveType::BOX, true, Vec3(0.5f, 0.5f, 0.5f), Vec3(0.0f)},
    {"sphere", PrimitiveType::SPHERE, true, Vec3(0.5f, 0.5f, 0.5f), Vec3(0.0f)},
    {"capsule", PrimitiveType::CAPSULE, true, Vec3(0.5f, 1.0f, 0.5f), Vec3(0.0f)},
    {"cylinder", PrimitiveType::CYLINDER, true, Vec3(0.5f, 1.0f, 0.5f), Vec3(0.0f)},
    {"cone", PrimitiveType::CONE, true, Vec3(0.5f, 0.5f, 0.5f), Vec3(0.0f)},
    {"plane", PrimitiveType::PLANE, false, Vec3(0.5f, 0.0f, 0.5f), Vec3(0, -1, 0)},
};

// Positions welded by value, so that seams and hard edges count as shared.
using Key = std::tuple<long, long, long>;
Key Weld(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

class MeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

// The shared primitive and each of its lighter versions.
std::vector<const Mesh*> Versions(PrimitiveType type) {
    const Mesh* full = Mesh::Primitive(type).get();
    std::vector<const Mesh*> out{full};
    for (const Mesh::Lod& lod : full->lods) out.push_back(lod.mesh.get());
    return out;
}

}  // namespace

TEST_P(MeshTest, DataIsWellFormed) {
    const auto mesh = Mesh::Primitive(GetParam().type);
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(mesh->indices.empty());
    EXPECT_EQ(mesh->indices.size() % 3, 0u);
    for (auto i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh->vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(hi[a], GetParam().half_extent[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(lo[a], -GetParam().half_extent[a], 1e-4f) << "axis " << a;
    }
    EXPECT_NEAR(mesh->BoundingRadius(), glm::length(GetParam().half_extent), 0.6f);

    // Lighter versions: coarsest first, each lighter than the next, within the full shape.
    float last_limit = 0.0f;
    int last_triangles = 0;
    for (const Mesh::Lod& lod : mesh->lods) {
        EXPECT_GT(lod.max_pixels_per_unit, last_limit);
        EXPECT_GT(lod.mesh->TriangleCount(), last_triangles);
        last_limit = lod.max_pixels_per_unit;
        last_triangles = lod.mesh->TriangleCount();
        for (const auto& v : lod.mesh->vertices)
            for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(v.position[a]), GetParam().half_extent[a] + 1e-4f);
        EXPECT_EQ(&mesh->ForPixelsPerUnit(lod.max_pixels_per_unit), lod.mesh.get());
    }
    EXPECT_LT(last_triangles, mesh->TriangleCount());
    EXPECT_EQ(&mesh->ForPixelsPerUnit(1e9f), mesh.get());
    const bool b_round = GetParam().type != PrimitiveType::BOX && GetParam().type != PrimitiveType::PLANE;
    EXPECT_EQ(!mesh->lods.empty(), b_round);
}

TEST_P(MeshTest, FacesPointOutwardsAlongTheirNormals) {
    for (const Mesh* mesh : Versions(GetParam().type)) {
        SCOPED_TRACE(mesh->TriangleCount());
        const auto& v = mesh->vertices;
        for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
            const Vec3 a = v[mesh->indices[t]].position, b = v[mesh->indices[t + 1]].position,
                       c = v[mesh->indices[t + 2]].position;
            const Vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
            const Vec3 n = glm::normalize(face);
            // every primitive is convex: a face looks away from a point inside
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - GetParam().inside), 0.0f) << "triangle " << t / 3;
            for (int k = 0; k < 3; ++k) EXPECT_GT(glm::dot(n, v[mesh->indices[t + k]].normal), 0.0f);
        }
    }
}

TEST_P(MeshTest, ClosedShapesShareEveryEdgeWithOneOppositeFace) {
    for (const Mesh* mesh : Versions(GetParam().type)) {
        SCOPED_TRACE(mesh->TriangleCount());
        std::map<std::pair<Key, Key>, int> directed;
        for (std::size_t t = 0; t < mesh->indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const Key a = Weld(mesh->vertices[mesh->indices[t + k]].position);
                const Key b = Weld(mesh->vertices[mesh->indices[t + (k + 1) % 3]].position);
                ++directed[{a, b}];
            }
        int open = 0;
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << "edge used twice in the same direction";
            if (!directed.count({edge.second, edge.first})) ++open;
        }
        if (GetParam().b_closed)
            EXPECT_EQ(open, 0);
        else
            EXPECT_EQ(open, 4);   // the plane's rim
    }
}

INSTANTIATE_TEST_SUITE_P(Primitives, MeshTest, ::testing::ValuesIn(kPrimitives),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(MeshBuildTest, PrimitivesAreSharedAndCountsFollowResolution) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::SPHERE).get(), Mesh::Primitive(PrimitiveType::SPHERE).get());
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::BOX)->vertices.size(), 24u);
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::BOX)->TriangleCount(), 12);
    // a UV sphere: (rings + 1) rows of (segments + 1) vertices, one triangle per pole quad
    const auto sphere = Mesh::MakeSphere(1.0f, 8, 6);
    EXPECT_EQ(sphere->vertices.size(), 7u * 9u);
    EXPECT_EQ(sphere->TriangleCount(), 8 * 2 + 8 * 2 * 4);
    EXPECT_NEAR(sphere->BoundingRadius(), 1.0f, 1e-5f);
    // a capsule shorter than its diameter degenerates to a sphere, not an inside-out shape
    const auto squat = Mesh::MakeCapsule(0.5f, 0.4f, 8, 6);
    for (const auto& v : squat->vertices) EXPECT_LE(glm::length(v.position), 0.5f + 1e-4f);
}

// Every vertex lies in the bounding sphere, and the sphere follows the data when it is off the
// origin (a merged mesh far from its node) instead of growing around the origin.
TEST(MeshBuildTest, BoundingSphereHoldsEveryVertex) {
    auto offset = Mesh::MakeBox(Vec3(2.0f, 1.0f, 4.0f));
    for (auto& v : offset->vertices) v.position += Vec3(40.0f, 0.0f, -30.0f);
    offset->Changed();
    EXPECT_NEAR(glm::distance(offset->BoundingCenter(), Vec3(40.0f, 0.0f, -30.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(offset->BoundingRadius(), glm::length(Vec3(1.0f, 0.5f, 2.0f)), 1e-4f);

    std::vector<std::shared_ptr<const Mesh>> meshes = {offset, Mesh::MakeCone(0.3f, 2.0f, 7),
                                                      Mesh::MakeCapsule(0.2f, 3.0f, 9, 4)};
    for (int t = 0; t <= static_cast<int>(PrimitiveType::PLANE); ++t)
        meshes.push_back(Mesh::Primitive(static_cast<PrimitiveType>(t)));
    for (const auto& mesh : meshes) {
        ASSERT_TRUE(mesh->HasBounds());
        for (const auto& v : mesh->vertices)
            EXPECT_LE(glm::distance(v.position, mesh->BoundingCenter()), mesh->BoundingRadius() * (1.0f + 1e-6f));
    }

    // Data filled in without Changed() has no bounds: the renderer then never culls it.
    Mesh raw;
    raw.vertices.push_back(MeshVertex{Vec3(5.0f), Vec3(0, 1, 0), Vec2(0.0f), ColorRGBA()});
    EXPECT_FALSE(raw.HasBounds());
}
