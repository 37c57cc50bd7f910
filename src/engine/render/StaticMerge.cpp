/*
 * Walks a subtree for plain mesh renderers, sorts them into groups that can share one material and
 * one 16-bit index range, and bakes each group into a mesh on a new child of the root. Collect
 * finishes before the first child is created, so the fresh meshes are not collected themselves.
 * The source renderers are switched off after baking, and since Collect skips disabled ones, a
 * later call does not bake them again.
 */
#include "engine/render/StaticMerge.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

struct PART {
    const engine::MeshRenderer* renderer;
    engine::Mat4 to_root;   // the part's matrix in the root's space
};

struct GROUP {
    engine::Material material;   // the parts' state; the colour goes into the vertices
    std::vector<PART> parts;
    std::size_t vertices = 0;    // of the full versions
};

bool SameState(const engine::Material& a, const engine::Material& b) {
    return a.texture == b.texture && a.b_transparent == b.b_transparent && a.b_lit == b.b_lit && a.b_fog == b.b_fog;
}

// True for a node without components too, so the walk passes through empty grouping nodes.
bool OnlyRenderer(const engine::Node* node) {
    for (const auto& c : node->Components())
        if (!dynamic_cast<const engine::MeshRenderer*>(c.get())) return false;
    return true;
}

void Collect(engine::Node* node, std::vector<engine::MeshRenderer*>& out) {
    for (int i = 0; i < node->ChildCount(); ++i) {
        engine::Node* child = node->Child(i);
        // Skips the child's whole subtree, not just its own renderer.
        if (!OnlyRenderer(child) || !child->ActiveSelf()) continue;
        auto* r = child->GetComponent<engine::MeshRenderer>();
        // (MeshRenderer::Enabled is the list of drawn renderers; the flag is the component's.)
        // A mesh with lighter versions stays apart: alone it is drawn as fine as its size on
        // screen needs, and with instancing it costs no draw call of its own.
        if (r && static_cast<const engine::Component*>(r)->Enabled() && r->GetMesh() && r->GetMesh()->lods.empty() &&
            !r->GetMaterial().IsBlended())
            out.push_back(r);
        Collect(child, out);
    }
}

// The group's parts in the root's space.
std::shared_ptr<engine::Mesh> Bake(const GROUP& group) {
    auto mesh = std::make_shared<engine::Mesh>();
    for (const PART& part : group.parts) {
        const engine::Mesh& src = *part.renderer->GetMesh();
        const engine::Mat4& m = part.to_root;
        // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1,
        // 1) a normal along (1, 1, 0) becomes (0.5, 1, 0) before normalising, square to the
        // stretched surface direction (2, -1, 0).
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
        // A negative determinant means the matrix mirrors, which turns triangles inside out.
        // Swapping the last two corners below restores the winding: with base 100, triangle 0, 1,
        // 2 becomes 100, 102, 101.
        const bool b_mirror = glm::determinant(glm::mat3(m)) < 0;
        const engine::ColorRGBA& c = part.renderer->GetMaterial().color;
        const auto base = static_cast<std::uint16_t>(mesh->vertices.size());
        for (const engine::MeshVertex& v : src.vertices) {
            engine::MeshVertex out = v;
            out.position = engine::Vec3(m * engine::Vec4(v.position, 1.0f));
            out.normal = glm::normalize(n * v.normal);
            out.color = engine::ColorRGBA(c.r * v.color.r, c.g * v.color.g, c.b * v.color.b, c.a * v.color.a);
            mesh->vertices.push_back(out);
        }
        for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            const std::uint16_t a = src.indices[i], b = src.indices[i + 1], c3 = src.indices[i + 2];
            mesh->indices.push_back(static_cast<std::uint16_t>(base + a));
            mesh->indices.push_back(static_cast<std::uint16_t>(base + (b_mirror ? c3 : b)));
            mesh->indices.push_back(static_cast<std::uint16_t>(base + (b_mirror ? b : c3)));
        }
    }
    mesh->Changed();
    return mesh;
}

}  // namespace

int MergeStaticMeshes(engine::Node* root) {
    if (!root) return 0;
    std::vector<engine::MeshRenderer*> parts;
    Collect(root, parts);
    if (parts.size() < 2) return 0;

    constexpr std::size_t kMaxVertices = 65535;
    const engine::Mat4 to_root = glm::inverse(root->WorldMatrix());
    std::vector<GROUP> groups;
    for (engine::MeshRenderer* r : parts) {
        const std::size_t vertices = r->GetMesh()->vertices.size();
        GROUP* group = nullptr;
        // There is no break, so the last group with room wins. With equal state, parts of 40000,
        // 30000 and 20000 vertices give groups of 40000 and 50000, and the indices stay within 16
        // bits.
        for (GROUP& g : groups)
            if (SameState(g.material, r->GetMaterial()) && g.vertices + vertices <= kMaxVertices) group = &g;
        if (!group) {
            groups.push_back({r->GetMaterial(), {}, 0});
            group = &groups.back();
            // White leaves the baked vertex colours unchanged when the shader multiplies the two.
            group->material.color = engine::ColorRGBA(1, 1, 1, 1);
        }
        const engine::Mat4 m = to_root * r->GetNode()->WorldMatrix();
        group->parts.push_back({r, m});
        group->vertices += vertices;
    }
    int index = 0;
    for (const GROUP& g : groups) {
        engine::Node* merged = root->CreateChild("merged_" + std::to_string(index++));
        merged->AddComponent<engine::MeshRenderer>(Bake(g), g.material);
    }
    for (engine::MeshRenderer* r : parts) r->SetEnabled(false);
    // Counts source renderers, not merged meshes: two parts with different textures give two
    // meshes and return 2.
    return static_cast<int>(parts.size());
}

}  // namespace engine
