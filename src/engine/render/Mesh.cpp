/*
 * Builds box, round and flat meshes from code and picks a coarser version when one is drawn small.
 * The Make functions feed corners or ring profiles to a Builder, which appends vertices and
 * indices and settles the winding, and then call Changed to refresh the bounds and version.
 * Primitive serves one shared set of meshes, in which the round shapes carry coarser copies built
 * through MakePrimitive with fewer segments, and ForPixelsPerUnit chooses among those by size on
 * screen.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
public:
    explicit Builder(Mesh& mesh) : mesh_(mesh) {}

    // Indices are 16 bit, so a mesh can address at most 65536 vertices. The normal may have any
    // length but zero.
    std::uint16_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh_.vertices.push_back(MeshVertex{p, glm::normalize(n), uv, ColorRGBA()});
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }

    // Orders the corners so that the face's winding agrees with its vertex normals; skips
    // triangles without area (the poles of a lathe).
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& v = mesh_.vertices;
        const Vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // The cross product's length is twice the area, so this drops triangles with an area below
        // about 5e-8.
        if (glm::dot(face, face) < 1e-14f) return;
        const Vec3 normals = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(face, normals) < 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A surface of revolution about y: rings of (radius, y, normal in the radius/y plane).
    struct Ring {
        float radius, y;
        Vec2 normal;   // (outwards, up)
    };
    // Needs at least two rings, ordered along the profile, since the texture's v divides by their
    // count less one. Each ring adds segments + 1 vertices: 24 segments give 25 columns, and
    // column 24 repeats the position of column 0 with u = 1.
    void Lathe(const std::vector<Ring>& rings, int segments) {
        const std::uint16_t first = static_cast<std::uint16_t>(mesh_.vertices.size());
        const int columns = segments + 1;   // the seam column is doubled for texture coordinates
        for (std::size_t r = 0; r < rings.size(); ++r) {
            const Ring& ring = rings[r];
            for (int s = 0; s < columns; ++s) {
                const float u = static_cast<float>(s) / segments;
                const float angle = u * 2.0f * kPi;
                const float cx = std::cos(angle), cz = std::sin(angle);
                const Vec3 p(ring.radius * cx, ring.y, ring.radius * cz);
                const Vec3 n(ring.normal.x * cx, ring.normal.y, ring.normal.x * cz);
                Vertex(p, n, Vec2(u, static_cast<float>(r) / (rings.size() - 1)));
            }
        }
        for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
            for (int s = 0; s < segments; ++s) {
                const auto at = [&](std::size_t ring, int col) {
                    return static_cast<std::uint16_t>(first + ring * columns + col);
                };
                Quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
            }
        }
    }

    // A flat disc at height y facing up (+1) or down (-1).
    void Cap(float radius, float y, float facing, int segments) {
        const Vec3 n(0.0f, facing, 0.0f);
        const std::uint16_t centre = Vertex(Vec3(0.0f, y, 0.0f), n, Vec2(0.5f));
        const std::uint16_t first = static_cast<std::uint16_t>(mesh_.vertices.size());
        for (int s = 0; s < segments; ++s) {
            const float angle = static_cast<float>(s) / segments * 2.0f * kPi;
            const float cx = std::cos(angle), cz = std::sin(angle);
            Vertex(Vec3(radius * cx, y, radius * cz), n, Vec2(0.5f + 0.5f * cx, 0.5f + 0.5f * cz));
        }
        // The modulo closes the fan: with 24 segments the last triangle joins rim vertices 23 and
        // 0.
        for (int s = 0; s < segments; ++s)
            Triangle(centre, static_cast<std::uint16_t>(first + s),
                     static_cast<std::uint16_t>(first + (s + 1) % segments));
    }

private:
    Mesh& mesh_;
};

// Returns rings + 1 entries, both ends included. The cosine and sine of the latitude give the
// position and also the normal, which is already unit length. At the pole the radius is about 0,
// and Triangle drops the faces that collapse there.
std::vector<Builder::Ring> Hemisphere(float radius, float centre_y, int rings, bool top) {
    std::vector<Builder::Ring> out;
    for (int i = 0; i <= rings; ++i) {
        // top: from the pole down to the equator; bottom: from the equator down to the pole
        const float t = static_cast<float>(i) / rings;
        const float lat = top ? (1.0f - t) * 0.5f * kPi : -t * 0.5f * kPi;
        const float c = std::cos(lat), s = std::sin(lat);
        out.push_back({radius * c, centre_y + radius * s, Vec2(c, s)});
    }
    return out;
}

}  // namespace

// Must run after vertices are edited, or the bounds and version stay old. The sphere is centred on
// the bounding box and reaches the farthest vertex, so it encloses all of them, though a smaller
// one may exist. An empty mesh gets centre 0 and radius 0.
void Mesh::Changed() {
    Vec3 lo(0.0f), hi(0.0f);
    if (!vertices.empty()) lo = hi = vertices.front().position;
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounding_center_ = 0.5f * (lo + hi);
    float r2 = 0.0f;
    for (const auto& v : vertices) {
        const Vec3 d = v.position - bounding_center_;
        r2 = std::max(r2, glm::dot(d, d));
    }
    bounding_radius_ = std::sqrt(r2);
    b_has_bounds_ = true;
    ++version_;
}

std::shared_ptr<Mesh> Mesh::MakeBox(const Vec3& size) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            // The two other axes in cyclic order: axis 2 gives 0 and 1. For sign -1 the same
            // corner order winds the wrong way, and Triangle swaps it.
            const int u_axis = (axis + 1) % 3, v_axis = (axis + 2) % 3;
            std::uint16_t corner[4];
            for (int k = 0; k < 4; ++k) {
                const float cu = (k == 1 || k == 2) ? 1.0f : -1.0f;
                const float cv = (k >= 2) ? 1.0f : -1.0f;
                Vec3 p(0.0f);
                p[axis] = sign * h[axis];
                p[u_axis] = cu * h[u_axis];
                p[v_axis] = cv * h[v_axis];
                corner[k] = b.Vertex(p, n, Vec2(cu * 0.5f + 0.5f, cv * 0.5f + 0.5f));
            }
            b.Quad(corner[0], corner[1], corner[2], corner[3]);
        }
    }
    mesh->Changed();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeSphere(float radius, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    auto profile = Hemisphere(radius, 0.0f, rings / 2, true);
    auto lower = Hemisphere(radius, 0.0f, rings / 2, false);
    // Both halves hold the equator, so the lower one's first ring is left out. With rings = 16
    // each half has 9, and the profile has 17.
    profile.insert(profile.end(), lower.begin() + 1, lower.end());   // one equator ring
    b.Lathe(profile, segments);
    mesh->Changed();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeCapsule(float radius, float height, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    // Distance from the middle to each hemisphere's centre: height 2 and radius 0.5 give 0.5. A
    // height below the diameter gives 0, hence a sphere.
    const float c = std::max(0.0f, height * 0.5f - radius);
    auto profile = Hemisphere(radius, c, rings / 2, true);
    auto lower = Hemisphere(radius, -c, rings / 2, false);
    // Two equator rings, one per hemisphere: the band between them is the straight side.
    profile.insert(profile.end(), lower.begin(), lower.end());
    b.Lathe(profile, segments);
    mesh->Changed();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeCylinder(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    const float h = height * 0.5f;
    b.Lathe({{radius, h, Vec2(1, 0)}, {radius, -h, Vec2(1, 0)}}, segments);
    b.Cap(radius, h, 1.0f, segments);
    b.Cap(radius, -h, -1.0f, segments);
    mesh->Changed();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeCone(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    const float h = height * 0.5f;
    // Perpendicular to the side, which runs down along (radius, -height); for radius 0.5 and
    // height 1 it is about (0.89, 0.45).
    const Vec2 slope = glm::normalize(Vec2(height, radius));   // the side's normal (out, up)
    b.Lathe({{0.0f, h, slope}, {radius, -h, slope}}, segments);
    b.Cap(radius, -h, -1.0f, segments);
    mesh->Changed();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::MakePlane(float width, float depth) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    const float w = width * 0.5f, d = depth * 0.5f;
    const Vec3 n(0, 1, 0);
    // The compiler may evaluate these arguments in any order, which changes the vertex numbering
    // but not which corner each index means.
    b.Quad(b.Vertex(Vec3(-w, 0, -d), n, Vec2(0, 0)), b.Vertex(Vec3(w, 0, -d), n, Vec2(1, 0)),
           b.Vertex(Vec3(w, 0, d), n, Vec2(1, 1)), b.Vertex(Vec3(-w, 0, d), n, Vec2(0, 1)));
    mesh->Changed();
    return mesh;
}

const Mesh& Mesh::ForPixelsPerUnit(float pixels_per_unit) const {
    // The first match wins, so lods must rise in max_pixels_per_unit; above the last limit, or
    // without lods, the full mesh is used.
    for (const Lod& lod : lods)
        if (pixels_per_unit <= lod.max_pixels_per_unit) return *lod.mesh;
    return *this;
}

std::shared_ptr<Mesh> Mesh::MakePrimitive(PrimitiveType type, int segments) {
    // Rings follow the segments as in the full sphere (24 around, 16 from pole to pole), even
    // and at least 4 so that both hemispheres keep a ring between pole and equator.
    const int rings = std::max(4, (segments * 2 / 3 + 1) / 2 * 2);
    // Integer steps above: 24 segments give 16 rings, 16 give 10, 8 give 6 and 6 give 4.
    switch (type) {
        case PrimitiveType::BOX: return MakeBox(Vec3(1.0f));
        case PrimitiveType::SPHERE: return MakeSphere(0.5f, segments, rings);
        case PrimitiveType::CAPSULE: return MakeCapsule(0.5f, 2.0f, segments, rings);
        case PrimitiveType::CYLINDER: return MakeCylinder(0.5f, 2.0f, segments);
        case PrimitiveType::CONE: return MakeCone(0.5f, 1.0f, segments);
        case PrimitiveType::PLANE: return MakePlane(1.0f, 1.0f);
    }
    return MakeBox(Vec3(1.0f));
}

namespace {

constexpr int kFullSegments = 24;
constexpr int kLodSegments[] = {6, 8, 12, 16};   // coarsest first
constexpr float kSilhouetteError = 0.4f;         // pixels

std::shared_ptr<const Mesh> BuildPrimitive(PrimitiveType type) {
    std::shared_ptr<Mesh> mesh = Mesh::MakePrimitive(type, kFullSegments);
    if (type == PrimitiveType::BOX || type == PrimitiveType::PLANE) return mesh;
    if (type == PrimitiveType::CYLINDER || type == PrimitiveType::CONE) mesh->lod_axes = Vec3(1, 0, 1);
    // A circle of radius r pixels drawn with n segments strays r * (1 - cos(pi / n)) from the
    // true outline; every round primitive has radius 0.5 in its own units.
    for (int segments : kLodSegments) {
        // For 6 segments this is 0.4 / 0.134, about 2.99 pixels, or 5.97 pixels per unit once
        // divided by 0.5; for 16 it ends at about 41.6. The limits rise with the segments, so
        // coarsest first yields the order ForPixelsPerUnit needs.
        const float max_radius = kSilhouetteError / (1.0f - std::cos(kPi / segments));
        mesh->lods.push_back({max_radius / 0.5f, Mesh::MakePrimitive(type, segments)});
    }
    return mesh;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // Built on the first call for any type and then shared. The enum value is the index, so the
    // entries must stand in the order of the enum's values.
    static const std::shared_ptr<const Mesh> meshes[] = {
        BuildPrimitive(PrimitiveType::BOX),     BuildPrimitive(PrimitiveType::SPHERE),
        BuildPrimitive(PrimitiveType::CAPSULE), BuildPrimitive(PrimitiveType::CYLINDER),
        BuildPrimitive(PrimitiveType::CONE),    BuildPrimitive(PrimitiveType::PLANE),
    };
    return meshes[static_cast<int>(type)];
}

}  // namespace engine
