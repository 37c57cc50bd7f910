#pragma once
// Draws a mesh with a material at its node's world transform. Tintable: animations set the
// material colour (and its alpha) through it.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshBend.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tintable.h"

namespace engine {

class MeshRenderer : public Cloneable<MeshRenderer>, public Tintable {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material)
        : mesh_(std::move(mesh)), material_(material) {}
    MeshRenderer(PrimitiveType primitive, const ColorRGBA& color) : mesh_(Mesh::Primitive(primitive)) {
        material_.color = color;
    }
    ~MeshRenderer() override { List::Remove(this, render_entry_); }

    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }
    // Drawn bent between two frames (MeshBend); unbent by default.
    const MeshBend& Bend() const { return bend_; }
    void SetBend(const MeshBend& bend) { bend_ = bend; }

    ColorRGBA TintColor() const override { return material_.color; }
    void SetTintColor(const ColorRGBA& color) override { material_.color = color; }

    void OnEnable() override { List::Add(this, render_entry_); }
    void OnDisable() override { List::Remove(this, render_entry_); }

    using List = RenderList<MeshRenderer>;
    // Every enabled mesh renderer of every scene.
    static const std::vector<MeshRenderer*>& Enabled() { return List::Items(); }

private:
    friend class RenderList<MeshRenderer>;
    std::shared_ptr<const Mesh> mesh_;
    Material material_;
    MeshBend bend_;
    List::Entry render_entry_;
};

}  // namespace engine
