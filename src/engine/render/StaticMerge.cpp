#include "engine/render/StaticMerge.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

struct GROUP {
    engine::Material material;
    std::shared_ptr<engine::Mesh> mesh;
};

bool SameMaterial(const engine::Material& a, const engine::Material& b) {
    return a.color == b.color && a.texture == b.texture && a.b_transparent == b.b_transparent && a.b_lit == b.b_lit &&
           a.b_fog == b.b_fog;
}

bool OnlyRenderer(const engine::Node* node) {
    for (const auto& c : node->Components())
        if (!dynamic_cast<const engine::MeshRenderer*>(c.get())) return false;
    return true;
}

void Collect(engine::Node* node, std::vector<engine::MeshRenderer*>& out) {
    for (int i = 0; i < node->ChildCount(); ++i) {
        engine::Node* child = node->Child(i);
        if (!OnlyRenderer(child) || !child->ActiveSelf()) continue;
        auto* r = child->GetComponent<engine::MeshRenderer>();
        // (MeshRenderer::Enabled is the list of drawn renderers; the flag is the component's.)
        if (r && static_cast<const engine::Component*>(r)->Enabled() && r->GetMesh() && !r->GetMaterial().IsBlended()) out.push_back(r);
        Collect(child, out);
    }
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
        const engine::Mesh& src = *r->GetMesh();
        GROUP* group = nullptr;
        for (GROUP& g : groups)
            if (SameMaterial(g.material, r->GetMaterial()) && g.mesh->vertices.size() + src.vertices.size() <= kMaxVertices)
                group = &g;
        if (!group) {
            groups.push_back({r->GetMaterial(), std::make_shared<engine::Mesh>()});
            group = &groups.back();
        }
        const engine::Mat4 m = to_root * r->GetNode()->WorldMatrix();
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
        const bool b_mirror = glm::determinant(glm::mat3(m)) < 0;
        auto& dst = *group->mesh;
        const auto base = static_cast<std::uint16_t>(dst.vertices.size());
        for (const engine::MeshVertex& v : src.vertices) {
            engine::MeshVertex out = v;
            out.position = engine::Vec3(m * engine::Vec4(v.position, 1.0f));
            out.normal = glm::normalize(n * v.normal);
            dst.vertices.push_back(out);
        }
        for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            const std::uint16_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
            dst.indices.push_back(static_cast<std::uint16_t>(base + a));
            dst.indices.push_back(static_cast<std::uint16_t>(base + (b_mirror ? c : b)));
            dst.indices.push_back(static_cast<std::uint16_t>(base + (b_mirror ? b : c)));
        }
        r->SetEnabled(false);
    }
    int index = 0;
    for (GROUP& g : groups) {
        g.mesh->Changed();
        engine::Node* merged = root->CreateChild("merged_" + std::to_string(index++));
        merged->AddComponent<engine::MeshRenderer>(std::move(g.mesh), g.material);
    }
    return static_cast<int>(parts.size());
}

}  // namespace engine
