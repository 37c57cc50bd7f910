#pragma once
// Triangle meshes kept on the CPU (positions, normals, texture coordinates) and uploaded by
// the renderer the first time it draws them, so that headless runs build and share them
// without a GL context. The built-in primitives are made once and shared by every user.
//
// Winding: cross(b - a, c - a) of every triangle points out of the surface, along its normals.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
    ColorRGBA color;         // multiplies the material colour (baked scenery keeps its colours here)
};

enum class PrimitiveType : std::uint8_t { BOX, SPHERE, CAPSULE, CYLINDER, CONE, PLANE };

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;   // three per triangle

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Local sphere that holds every vertex: centred on the box around the vertices, for view
    // culling. Computed by Changed(); a mesh whose data never went through Changed() has no
    // bounds (HasBounds() false) and is never culled.
    const Vec3& BoundingCenter() const { return bounding_center_; }
    float BoundingRadius() const { return bounding_radius_; }
    bool HasBounds() const { return b_has_bounds_; }
    // Call after changing the data: recomputes the bounds and asks for a new upload.
    void Changed();
    std::uint32_t Version() const { return version_; }

    // Lighter versions of the mesh for when it is small on screen, coarsest first. Each serves
    // while one local unit of the mesh covers at most `max_pixels_per_unit` pixels; above the
    // last one the mesh itself is drawn.
    struct Lod {
        float max_pixels_per_unit;
        std::shared_ptr<const Mesh> mesh;
    };
    std::vector<Lod> lods;
    // The local axes whose scale sets how round the mesh looks on screen (1: counts, 0: not):
    // stretching a cylinder or a cone along its axis leaves its facets as they are.
    Vec3 lod_axes{1.0f};
    // The version to draw at `pixels_per_unit` pixels per local unit (this mesh or a lod).
    const Mesh& ForPixelsPerUnit(float pixels_per_unit) const;

    // Shared primitives, centred on the origin. The round ones carry lods whose silhouette
    // stays within about 0.4 pixels of the full mesh's at the size they serve:
    //   BOX       1 x 1 x 1
    //   SPHERE    diameter 1
    //   CAPSULE   height 2 along y, diameter 1
    //   CYLINDER  height 2 along y, diameter 1, flat caps
    //   CONE      height 1 along y (tip at +0.5), base diameter 1
    //   PLANE     1 x 1 in the xz plane, facing +y (one-sided)
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

    // Builders with their own resolution (a fresh mesh each call).
    static std::shared_ptr<Mesh> MakeBox(const Vec3& size);
    static std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings);
    static std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int rings);
    static std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments);
    static std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments);
    static std::shared_ptr<Mesh> MakePlane(float width, float depth);
    // The primitive with `segments` around (24 for the shared one); box and plane have one form.
    static std::shared_ptr<Mesh> MakePrimitive(PrimitiveType type, int segments);

    // Renderer-side state: GL object names of the upload and the context that made them.
    struct Gpu {
        std::uint32_t vao = 0, vbo = 0, ibo = 0;
        std::uint32_t context = 0;   // 0: not uploaded
        std::uint32_t version = 0;   // data version of the upload
        std::uint32_t serial = 0;    // upload order in its context: a stable key for batching
        bool b_bend_arrays = false;  // the vertex array reads bends per instance (else the unbent constant)
    };
    mutable Gpu gpu;

private:
    Vec3 bounding_center_{0.0f};
    float bounding_radius_ = 0.0f;
    bool b_has_bounds_ = false;
    std::uint32_t version_ = 1;
};

}  // namespace engine
