#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/BlendGroups.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/EdgeSmoothingPass.h"
#include "engine/render/ScenePrograms.h"
#include "engine/render/ScreenScale.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextMesh3D.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Per-instance attributes of a scene draw, as the scene shader reads them.
struct Instance {
    Mat4 model;
    glm::mat3x4 normal_matrix;   // fourth row: the flash, the least fog, the texture's u shift
    Vec4 color;
    Mat4 bend;   // MeshBend packed as the shader reads it
};
static_assert(sizeof(Instance) == 48 * sizeof(float), "instance attributes are tightly packed");

Mat4 PackBend(const MeshBend& b) {
    if (!b.Bent()) return Mat4(0.0f);
    return Mat4(Vec4(b.start_x, b.end_origin.x), Vec4(b.start_y, b.end_origin.y), Vec4(b.end_x, b.end_origin.z),
                Vec4(b.end_y, 1.0f / b.length));
}

// A bent mesh's bounds: its centre bent, the radius grown by how far the bend can move a point
// (the end's shift, and the frames' turn across the sphere).
Sphere BentBounds(const Mat4& model, const MeshBend& b, const Vec3& center, float radius) {
    const float shift = glm::length(b.end_origin - Vec3(0, 0, b.length));
    return TransformSphere(model, b.Apply(center), radius * 1.25f + shift);
}

struct UiVertex {
    Vec2 position;
    Vec2 uv;
    // Read by the shader as normalized values, so 255 arrives as 1.0.
    std::uint8_t color[4];
};

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The clamp
// keeps colours outside 0 to 1 within a byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The level of detail is chosen as if the screen were at most this tall: a phone's finer
// pixels then show the meshes a 540x960 screen does, and the frame's triangles stay within the
// same budget at every size (the silhouette error grows to at most 0.4 px of that screen).
constexpr float kLodScreenHeight = 960.0f;

// Whether a material needs the blended pass. A transparent one that is fully opaque just now
// (a spark at full strength, a fade not yet begun) and has no texture to cut its edges draws
// exactly the same pixels in the opaque pass, where it batches with its kind instead of
// splitting the back-to-front order into a draw of its own.
bool DrawnBlended(const Material& m) {
    if (!m.IsBlended()) return false;
    return m.color.a < 0.999f || m.texture != 0 || m.b_on_top;
}

// Ids start at 1 because 0 in Mesh::Gpu marks a mesh that is not uploaded.
std::uint32_t NextContextId() {
    static std::uint32_t id = 0;
    return ++id;
}

}  // namespace

struct Renderer::Impl {
    std::uint32_t context = NextContextId();
    bool b_ok = false;

    ScenePrograms scene;
    struct UiProgram {
        GLuint program = 0;
        GLint screen = -1, mode = -1, texture = -1;
    } ui;

    GLuint white_texture = 0;
    GLuint font_texture = 0;
    // The atlas version and size last sent to the font texture. FontTexture() compares them to
    // choose between no work, an update in place and a new allocation.
    std::uint32_t font_version = 0;
    int font_width = 0, font_height = 0;

    GLuint text_vao = 0, text_vbo = 0;
    GLuint instance_vbo = 0;
    // Bytes allocated, not bytes in use; StreamUpload() reads and raises this.
    std::size_t instance_vbo_bytes = 0;
    std::uint32_t next_mesh_serial = 0;
    std::size_t text_vbo_bytes = 0;
    GLuint ui_vao = 0, ui_vbo = 0, ui_ibo = 0;
    std::size_t ui_vbo_bytes = 0;
    // How many quads the index buffer covers. Its pattern does not depend on what the quads show,
    // so it is rewritten only when a frame needs more of them.
    std::size_t ui_index_quads = 0;

    // Per-frame lists, reused. A mesh item is one mesh renderer; equal neighbours after sorting
    // (same mesh, same material state) go out as one instanced draw, neighbouring texts as one
    // draw of their quads.
    struct Item {
        float depth;                  // distance along the view axis
        const MeshRenderer* mesh;     // or null for a text
        const Mesh* drawn;            // the mesh drawn for it
        TextMesh3D* text;
        std::uint32_t order;          // position among the gathered (blended: back to front)
        ScreenBox box;                // blended: where it can land on screen
        std::uint32_t group = 0;      // blended: its draw group
    };
    std::vector<Item> opaque;
    std::vector<Item> blended;
    std::vector<BlendGroup> blend_groups;
    std::vector<Instance> instances;
    std::vector<MeshVertex> text_vertices;
    std::vector<UiVertex> ui_vertices;
    ScreenLayer screen_layer = nullptr;
    UiDrawList* canvas_list = nullptr;
    std::unique_ptr<UiDrawList> own_canvas_list;

    RenderStats stats;
    Vec2 buffer_scale{1.0f};   // framebuffer pixels per screen pixel, this frame
    EdgeSmoothingPass smoothing_pass;
    bool b_smooth_edges = false;   // asked for; off: the view is drawn straight into the framebuffer

    // Members are built before this body runs, so scene.Ok() can be asked at once. The UI sampler
    // is tied to texture unit 0 here, once, which is why the draws only ever bind to that unit.
    // The vertex and index buffers get their storage at the first upload.
    Impl() {
        ui.program = shaders::LinkProgram(shaders::kUiVs, shaders::kUiFs, "ui");
        b_ok = scene.Ok() && ui.program;
        if (ui.program) {
            ui.screen = glGetUniformLocation(ui.program, "u_screen");
            ui.mode = glGetUniformLocation(ui.program, "u_mode");
            ui.texture = glGetUniformLocation(ui.program, "u_texture");
            glUseProgram(ui.program);
            glUniform1i(ui.texture, 0);
        }
        glUseProgram(0);

        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_texture);
        glBindTexture(GL_TEXTURE_2D, white_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetSampling(true);

        glGenVertexArrays(1, &text_vao);
        glGenBuffers(1, &text_vbo);
        glBindVertexArray(text_vao);
        glBindBuffer(GL_ARRAY_BUFFER, text_vbo);
        // Attribute pointers remember the array buffer bound at this moment, so text_vbo has to be
        // bound first. The instance attributes stay disabled in this vertex array, which lets text
        // draws use constant values for them.
        MeshAttributes();
        glGenBuffers(1, &instance_vbo);

        glGenVertexArrays(1, &ui_vao);
        glGenBuffers(1, &ui_vbo);
        glGenBuffers(1, &ui_ibo);
        glBindVertexArray(ui_vao);
        glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
        // The element buffer binding is stored in the vertex array, so binding ui_vao later brings
        // ui_ibo back with it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);
    }

    ~Impl() {
        if (ui.program) glDeleteProgram(ui.program);
        glDeleteTextures(1, &white_texture);
        if (font_texture) glDeleteTextures(1, &font_texture);
        glDeleteVertexArrays(1, &text_vao);
        glDeleteBuffers(1, &text_vbo);
        glDeleteBuffers(1, &instance_vbo);
        glDeleteVertexArrays(1, &ui_vao);
        glDeleteBuffers(1, &ui_vbo);
        glDeleteBuffers(1, &ui_ibo);
        // Mesh and texture uploads belong to this context; they are made again by the next
        // renderer (their context id no longer matches).
    }

    // Acts on the texture currently bound. The minifying filter has to be set because GL's default
    // expects mipmaps, and a texture with level 0 alone would then be incomplete and sample as
    // black.
    static void SetSampling(bool smooth) {
        const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Describes MeshVertex to the bound vertex array, reading from the bound array buffer.
    // Uploaded meshes and the text buffer share it, so a change to MeshVertex has to be matched in
    // this one place.
    static void MeshAttributes() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(shaders::kAttribVertexColor);
        glVertexAttribPointer(shaders::kAttribVertexColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    }

    // The per-instance attributes of a mesh's vertex array: on, one value per instance. Where
    // they read from is set for each draw (PointInstances). The bends are read per instance only
    // by a vertex array whose batch has a bent member (FollowBends); otherwise the shader reads
    // the constant unbent value, and a draw points four arrays fewer.
    static void InstanceAttributes() {
        for (int i = 0; i < 8; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(shaders::kAttribModel + i));
            glVertexAttribDivisor(static_cast<GLuint>(shaders::kAttribModel + i), 1);
        }
        for (int i = 0; i < 4; ++i) glVertexAttribDivisor(static_cast<GLuint>(shaders::kAttribBend + i), 1);
    }

    static void UnbentConstant() {
        for (int col = 0; col < 4; ++col)
            glVertexAttrib4f(static_cast<GLuint>(shaders::kAttribBend + col), 0.0f, 0.0f, 0.0f, 0.0f);
    }

    // Turns the bound vertex array's bend arrays on or off as its batch needs them (a mesh is
    // drawn bent or not for good, so this seldom changes anything).
    static void FollowBends(const Mesh& mesh, bool b_bent) {
        if (mesh.gpu.b_bend_arrays == b_bent) return;
        mesh.gpu.b_bend_arrays = b_bent;
        for (int i = 0; i < 4; ++i) {
            const auto index = static_cast<GLuint>(shaders::kAttribBend + i);
            if (b_bent)
                glEnableVertexAttribArray(index);
            else
                glDisableVertexAttribArray(index);
        }
    }

    // Points the bound vertex array's instance attributes at the instances from `first` on
    // (GLES 3 has no base instance for a draw).
    void PointInstances(int first, bool b_bent) {
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
        const auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
        constexpr GLsizei stride = sizeof(Instance);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(static_cast<GLuint>(shaders::kAttribModel + c), 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, model) + c * sizeof(Vec4)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(static_cast<GLuint>(shaders::kAttribNormalMatrix + c), 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, normal_matrix) + c * sizeof(Vec4)));
        glVertexAttribPointer(shaders::kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        if (!b_bent) return;
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(static_cast<GLuint>(shaders::kAttribBend + c), 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, bend) + c * sizeof(Vec4)));
    }

    // ---- resources, made or refreshed on first use in this context

    void Upload(const Mesh& mesh) {
        auto& gpu = mesh.gpu;
        if (gpu.context == context && gpu.version == mesh.Version()) return;
        if (gpu.context != context) {
            glGenVertexArrays(1, &gpu.vao);
            glGenBuffers(1, &gpu.vbo);
            glGenBuffers(1, &gpu.ibo);
            gpu.context = context;
            gpu.serial = ++next_mesh_serial;
            gpu.b_bend_arrays = false;
        }
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        MeshAttributes();
        InstanceAttributes();
        gpu.version = mesh.Version();
    }

    GLuint TextureName(std::uint32_t id) {
        TextureData* t = Texture::Find(id);
        if (!t) return white_texture;
        if (t->gl_context != context) {
            glGenTextures(1, &t->gl_name);
            t->gl_context = context;
            // Drops the version recorded for the former context. Without this, an unchanged
            // texture would compare equal below and stay empty in the new context.
            t->gl_version = 0;
        }
        glBindTexture(GL_TEXTURE_2D, t->gl_name);
        if (t->gl_version != t->version) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Specifies the whole image again, so a new version may have another size. Sampling is
            // set along with it, so a change of b_smooth shows only once the version differs too.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
            SetSampling(t->b_smooth);
            t->gl_version = t->version;
        }
        return t->gl_name;
    }

    GLuint FontTexture() {
        Font& font = Font::Default();
        if (!font_texture) {
            glGenTextures(1, &font_texture);
            glBindTexture(GL_TEXTURE_2D, font_texture);
            SetSampling(true);
        }
        glBindTexture(GL_TEXTURE_2D, font_texture);
        if (font_version != font.AtlasVersion() && font.AtlasWidth() > 0 && font.AtlasHeight() > 0) {
            // The atlas has one byte per pixel. With GL's default alignment of 4, rows 510 pixels
            // wide would be read as 512 bytes each and the glyphs would come out sheared.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // glTexSubImage2D cannot resize an image, so it serves only while the atlas keeps its
            // size.
            if (font_width != font.AtlasWidth() || font_height != font.AtlasHeight()) {
                font_width = font.AtlasWidth();
                font_height = font.AtlasHeight();
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_width, font_height, 0, GL_RED, GL_UNSIGNED_BYTE,
                             font.AtlasPixels().data());
            } else {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font_width, font_height, GL_RED, GL_UNSIGNED_BYTE,
                                font.AtlasPixels().data());
            }
            font_version = font.AtlasVersion();
        }
        return font_texture;
    }

    // ---- the frame

    static bool OnTop(const Item& item) {
        return item.mesh ? item.mesh->GetMaterial().b_on_top : item.text && item.text->b_on_top;
    }
    // The blended pass's layers: on the ground first, then the rest, those on top last.
    static int Layer(const Item& item) {
        if (OnTop(item)) return 2;
        return item.mesh && item.mesh->GetMaterial().b_ground ? 0 : 1;
    }

    // Items drawn together: the same mesh and the same material apart from what each instance
    // carries (its colour, flash, least fog and texture shift).
    static bool SameBatch(const Item& a, const Item& b) { return a.drawn == b.drawn && SameState(a, b); }
    // The same, in any of the mesh's levels of detail.
    static bool SameState(const Item& a, const Item& b) {
        if (!a.mesh || !b.mesh || a.mesh->GetMesh() != b.mesh->GetMesh()) return false;
        const Material& ma = a.mesh->GetMaterial();
        const Material& mb = b.mesh->GetMaterial();
        return ma.texture == mb.texture && ma.b_lit == mb.b_lit && ma.b_fog == mb.b_fog && ma.b_on_top == mb.b_on_top &&
               ma.b_ground == mb.b_ground;
    }

    // The opaque pass's order: batches by mesh and material state, in the order gathered inside
    // one (coplanar faces then resolve as they did one draw at a time).
    static bool OpaqueOrder(const Item& a, const Item& b) {
        if (a.drawn->gpu.serial != b.drawn->gpu.serial) return a.drawn->gpu.serial < b.drawn->gpu.serial;
        const Material& ma = a.mesh->GetMaterial();
        const Material& mb = b.mesh->GetMaterial();
        if (ma.texture != mb.texture) return ma.texture < mb.texture;
        if (ma.b_lit != mb.b_lit) return mb.b_lit;
        if (ma.b_fog != mb.b_fog) return mb.b_fog;
        return a.order < b.order;
    }

    void AddInstance(const Item& item, bool b_blended) {
        const Mat4& model = item.mesh->GetNode()->WorldMatrix();
        const Material& m = item.mesh->GetMaterial();
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        const glm::mat3x4 normal_and_effect(Vec4(normal[0], m.flash), Vec4(normal[1], m.fog_at_least),
                                            Vec4(normal[2], m.u_shift));
        const ColorRGBA& c = m.color;
        instances.push_back(Instance{model, normal_and_effect, Vec4(c.r, c.g, c.b, b_blended ? c.a : 1.0f),
                                     PackBend(item.mesh->Bend())});
    }

    // Draws `items[k]` and the equal batch members after it; returns the index past them.
    // Their instances start at `first_instance`.
    std::size_t DrawBatch(const std::vector<Item>& items, std::size_t k, int first_instance) {
        std::size_t end = k + 1;
        while (end < items.size() && SameBatch(items[k], items[end])) ++end;
        const Mesh& mesh = *items[k].drawn;
        const Material& m = items[k].mesh->GetMaterial();
        const int count = static_cast<int>(end - k);
        if (m.texture) {
            scene.Use(shaders::kModeTexture, m.b_lit, m.b_fog);
            TextureName(m.texture);
        } else {
            scene.Use(shaders::kModeColor, m.b_lit, m.b_fog);
        }
        bool b_bent = false;
        for (std::size_t i = k; i < end && !b_bent; ++i) b_bent = items[i].mesh->Bend().Bent();
        glBindVertexArray(mesh.gpu.vao);
        FollowBends(mesh, b_bent);
        PointInstances(first_instance, b_bent);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_SHORT, nullptr,
                                count);
        ++stats.draw_calls;
        stats.triangles += mesh.TriangleCount() * count;
        return end;
    }

    // The distance from the camera at which the fog hides everything: the shader discards
    // those fragments, so a fogged thing wholly beyond it need not be drawn at all.
    static float FogCutoff() {
        // The slots are looked up on the first call and kept; the values behind them are read on
        // each call, so fog may change between frames.
        static const int near_slot = ShaderGlobals::Slot("halflight_fog_near");
        static const int far_slot = ShaderGlobals::Slot("halflight_fog_far");
        const float fog_near = ShaderGlobals::SlotValue(near_slot).x, fog_far = ShaderGlobals::SlotValue(far_slot).x;
        if (ShaderGlobals::SlotKind(near_slot) != ShaderGlobals::Kind::FLOAT ||
            ShaderGlobals::SlotKind(far_slot) != ShaderGlobals::Kind::FLOAT)
            return std::numeric_limits<float>::infinity();   // the defaults: no fog
        // Near 20 and far 60 give a cutoff of 60. If far is not beyond near by more than 0.0001,
        // there is no ramp between them and the near distance is the cutoff.
        return fog_far - fog_near > 1e-4f ? fog_far : fog_near;
    }

    static bool HiddenByFog(const Sphere& s, const Vec3& eye, float cutoff) {
        // Measures to the sphere's nearest point. With a cutoff of 60 and the centre 70 away,
        // radius 5 gives 65 and is hidden, while radius 12 gives 58 and is drawn. An infinite
        // cutoff hides nothing.
        return glm::distance(s.center, eye) - s.radius > cutoff;
    }

    void GatherText(TextMesh3D& text, const Mat4& view, const Mat4& view_proj, const Frustum& frustum,
                    const Vec3& eye, float fog_cutoff) {
        if (text.Quads().empty()) return;
        const Mat4& model = text.GetNode()->WorldMatrix();
        const Sphere bounds = TransformSphere(model, text.BoundsCenter(), text.BoundsRadius());
        // Texts are tested against fog without asking a material, since they are drawn with fog
        // on. A mesh is tested only if its material takes part in fog.
        if (frustum.Outside(bounds) || HiddenByFog(bounds, eye, fog_cutoff)) {
            ++stats.culled;
            return;
        }
        // The view looks along -z, so the minus sign makes depth grow away from the camera. It is
        // measured at the node's origin, not at the nearest point of the text.
        const float depth = -(view * model[3]).z;
        // The order of 0 is provisional; the real position is written once the blended list is
        // sorted.
        blended.push_back(Item{depth, nullptr, nullptr, &text, 0, ProjectSphere(view_proj, bounds)});
    }

    // The text's quads in world space, with its tint in the vertices.
    void AppendText(TextMesh3D& text) {
        const Mat4& model = text.GetNode()->WorldMatrix();
        // A w of 0 keeps the node's translation out of the direction.
        const Vec3 normal = glm::normalize(Vec3(model * Vec4(0, 0, -1, 0)));
        const ColorRGBA tint = text.TintColor();
        for (const auto& q : text.Quads()) {
            const Vec3 c[4] = {Vec3(model * Vec4(q.min.x, q.min.y, 0, 1)), Vec3(model * Vec4(q.max.x, q.min.y, 0, 1)),
                               Vec3(model * Vec4(q.max.x, q.max.y, 0, 1)), Vec3(model * Vec4(q.min.x, q.max.y, 0, 1))};
            // Atlas rows run downwards while the text's local y runs upwards, so the corners at
            // min.y take uv_max.y.
            const Vec2 uv[4] = {Vec2(q.uv_min.x, q.uv_max.y), Vec2(q.uv_max.x, q.uv_max.y),
                                Vec2(q.uv_max.x, q.uv_min.y), Vec2(q.uv_min.x, q.uv_min.y)};
            // Two triangles as six separate vertices, without indices. The text loop in Draw3D()
            // relies on exactly six per quad to find its range.
            for (int k : {0, 1, 2, 0, 2, 3}) text_vertices.push_back(MeshVertex{c[k], normal, uv[k], tint});
        }
    }

    // This frame's data into a per-frame vertex buffer, which grows (doubling) when it must.
    template <class T>
    static void StreamUpload(GLuint buffer, std::size_t& capacity_bytes, const std::vector<T>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const std::size_t bytes = data.size() * sizeof(T);
        if (bytes > capacity_bytes) {
            // With 1000 bytes allocated, a need of 1200 gives 2000 and a need of 3000 gives 3000.
            // Allocating with null drops the old content, which does not matter because the whole
            // of `data` is written next.
            capacity_bytes = std::max(bytes, capacity_bytes * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_bytes), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    }

    void Draw3D(Scene& scene_ref, Camera& camera, int width, int height) {
        const Mat4 view = camera.ViewMatrix();
        const Mat4 view_proj = camera.ProjectionMatrix(static_cast<float>(width) / height) * view;

        // Whatever lies wholly outside one of the clip planes is skipped before it is sorted or
        // drawn. The far plane also covers fog: past it nothing shows, fogged or not.
        const Frustum frustum = Frustum::FromViewProjection(view_proj);

        const Vec3 eye = camera.GetNode() ? camera.GetNode()->Position() + camera.view_offset : Vec3(0.0f);
        const float fog_cutoff = FogCutoff();
        const float lod_height = std::min(static_cast<float>(height), kLodScreenHeight);
        opaque.clear();
        blended.clear();
        text_vertices.clear();
        instances.clear();
        std::uint32_t order = 0;
        for (MeshRenderer* r : MeshRenderer::Enabled()) {
            if (r->GetScene() != &scene_ref || !r->GetMesh()) continue;
            const bool b_blended = DrawnBlended(r->GetMaterial());
            if (b_blended && r->GetMaterial().color.a <= 0.0f) continue;
            const Mesh& mesh = *r->GetMesh();
            if (mesh.indices.empty()) continue;
            const Mat4& model = r->GetNode()->WorldMatrix();
            const Mesh* drawn = &mesh;
            ScreenBox box;
            if (mesh.HasBounds()) {
                const Sphere bounds =
                    r->Bend().Bent() ? BentBounds(model, r->Bend(), mesh.BoundingCenter(), mesh.BoundingRadius())
                                     : TransformSphere(model, mesh.BoundingCenter(), mesh.BoundingRadius());
                if (frustum.Outside(bounds) || (r->GetMaterial().b_fog && HiddenByFog(bounds, eye, fog_cutoff))) {
                    ++stats.culled;
                    continue;
                }
                // The lighter versions serve what is small on screen.
                if (!mesh.lods.empty())
                    drawn = &mesh.ForPixelsPerUnit(PixelsPerUnit(view_proj, bounds, lod_height) *
                                                   MaxScale(model, mesh.lod_axes));
                if (b_blended) box = ProjectSphere(view_proj, bounds);
            }
            const float depth = -(view * model[3]).z;
            Upload(*drawn);
            (b_blended ? blended : opaque).push_back(Item{depth, r, drawn, nullptr, order++, box});
        }
        for (TextMesh3D* t : TextMesh3D::Enabled())
            if (t->GetScene() == &scene_ref && t->TintColor().a > 0.0f) GatherText(*t, view, view_proj, frustum, eye, fog_cutoff);
        std::sort(opaque.begin(), opaque.end(), OpaqueOrder);
        // Back to front in each layer; ties keep a fixed order so that overlapping blends do not
        // flicker.
        std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
            if (Layer(a) != Layer(b)) return Layer(a) < Layer(b);
            if (a.depth != b.depth) return a.depth > b.depth;
            const void* pa = a.mesh ? static_cast<const void*>(a.mesh) : a.text;
            const void* pb = b.mesh ? static_cast<const void*>(b.mesh) : b.text;
            return std::less<const void*>()(pa, pb);
        });
        // Then into draw groups that keep every overlapping pair in that order.
        for (std::size_t i = 0; i < blended.size(); ++i) blended[i].order = static_cast<std::uint32_t>(i);
        GroupBlended(blended, blend_groups,
                     [](const Item& a, const Item& b) { return (!a.mesh && !b.mesh) || SameState(a, b); });
        // A group of one mesh in several levels of detail draws them all in its finest.
        for (const Item& item : blended)
            if (item.mesh) {
                const Mesh*& finest = blended[blend_groups[item.group].head].drawn;
                if (item.drawn->TriangleCount() > finest->TriangleCount()) finest = item.drawn;
            }
        for (Item& item : blended)
            if (item.mesh) item.drawn = blended[blend_groups[item.group].head].drawn;
        std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
            return a.group != b.group ? a.group < b.group : a.order < b.order;
        });
        for (const Item& item : opaque) AddInstance(item, false);
        for (const Item& item : blended) {
            if (item.mesh)
                AddInstance(item, true);
            else
                AppendText(*item.text);
        }
        if (!instances.empty()) StreamUpload(instance_vbo, instance_vbo_bytes, instances);

        scene.BeginFrame(view_proj, eye);
        glActiveTexture(GL_TEXTURE0);
        UnbentConstant();   // what an unbent batch's vertex array reads

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The world is left-handed (+x right, +y up, +z forward) and the view flips z, so faces
        // wound counter-clockwise about their outward normal appear clockwise on screen.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        int next_instance = 0;
        for (std::size_t k = 0; k < opaque.size();) {
            const std::size_t end = DrawBatch(opaque, k, next_instance);
            next_instance += static_cast<int>(end - k);
            k = end;
        }
        stats.opaque = static_cast<int>(opaque.size());

        if (blended.empty()) return;
        if (!text_vertices.empty()) StreamUpload(text_vbo, text_vbo_bytes, text_vertices);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Texts are drawn without instance arrays: their matrices and colour are the constant
        // attribute values. Their vertices lie in drawing order, so neighbours are one range.
        const Mat4 identity(1.0f);
        GLint next_text_vertex = 0;
        for (std::size_t k = 0; k < blended.size();) {
            const Item& b = blended[k];
            if (OnTop(b)) glDisable(GL_DEPTH_TEST);
            if (b.mesh) {
                glEnable(GL_CULL_FACE);
                const std::size_t end = DrawBatch(blended, k, next_instance);
                stats.blended += static_cast<int>(end - k);
                next_instance += static_cast<int>(end - k);
                k = end;
                continue;
            }
            GLint count = 0;
            for (; k < blended.size() && !blended[k].mesh && OnTop(blended[k]) == OnTop(b); ++k) {
                count += static_cast<GLint>(blended[k].text->Quads().size() * 6);
                ++stats.texts;
            }
            glDisable(GL_CULL_FACE);   // texts read from both sides
            for (int col = 0; col < 4; ++col)
                glVertexAttrib4fv(static_cast<GLuint>(shaders::kAttribModel + col), glm::value_ptr(identity[col]));
            for (int col = 0; col < 3; ++col)   // no flash, fog or shift
                glVertexAttrib4fv(static_cast<GLuint>(shaders::kAttribNormalMatrix + col), glm::value_ptr(identity[col]));
            glVertexAttrib4f(shaders::kAttribColor, 1.0f, 1.0f, 1.0f, 1.0f);   // the tint is in the vertices
            UnbentConstant();
            scene.Use(shaders::kModeSdf, false, true);
            FontTexture();
            glBindVertexArray(text_vao);
            glDrawArrays(GL_TRIANGLES, next_text_vertex, count);
            next_text_vertex += count;
            ++stats.draw_calls;
            stats.triangles += count / 3;
        }
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
    }

    void AppendUi(const UiDrawList& list) {
        for (const UiQuad& q : list.quads) {
            const std::uint8_t col[4] = {ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
            // The corners go around the quad starting at min, as the index pattern 0 1 2, 0 2 3 in
            // DrawUiQuads() expects.
            const Vec2 p[4] = {q.min, Vec2(q.max.x, q.min.y), q.max, Vec2(q.min.x, q.max.y)};
            const Vec2 uv[4] = {q.uv_min, Vec2(q.uv_max.x, q.uv_min.y), q.uv_max, Vec2(q.uv_min.x, q.uv_max.y)};
            for (int k = 0; k < 4; ++k) ui_vertices.push_back(UiVertex{p[k], uv[k], {col[0], col[1], col[2], col[3]}});
        }
    }

    // The quads are in screen pixels; `buffer_height` is the framebuffer's (the scissor's).
    void DrawUiQuads(const UiDrawList& list, int width, int height, int buffer_height) {
        ui_vertices.clear();
        AppendUi(list);
        const std::size_t quad_count = ui_vertices.size() / 4;
        stats.ui_quads = static_cast<int>(quad_count);
        stats.triangles += static_cast<int>(quad_count) * 2;
        if (quad_count == 0) return;

        glBindVertexArray(ui_vao);
        StreamUpload(ui_vbo, ui_vbo_bytes, ui_vertices);
        if (quad_count > ui_index_quads) {
            ui_index_quads = std::max<std::size_t>(quad_count, ui_index_quads * 2);
            std::vector<std::uint32_t> indices;
            indices.reserve(ui_index_quads * 6);
            for (std::uint32_t q = 0; q < ui_index_quads; ++q)
                for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                         indices.data(), GL_STATIC_DRAW);
        }

        glUseProgram(ui.program);
        glUniform2f(ui.screen, static_cast<float>(width), static_cast<float>(height));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE0);

        // Consecutive quads with the same source, texture and scissor go out as one draw.
        const auto& qs = list.quads;
        std::size_t k = 0;
        while (k < qs.size()) {
            const UiQuad& head = qs[k];
            std::size_t end = k + 1;
            while (end < qs.size() && qs[end].source == head.source && qs[end].texture == head.texture &&
                   qs[end].clip_min == head.clip_min && qs[end].clip_max == head.clip_max)
                ++end;
            if (SetScissor(head, width, height, buffer_scale, buffer_height)) {
                switch (head.source) {
                    case UiQuad::Source::COLOR:
                        glUniform1i(ui.mode, shaders::kModeColor);
                        break;
                    case UiQuad::Source::TEXTURE:
                        glUniform1i(ui.mode, shaders::kModeTexture);
                        TextureName(head.texture);
                        break;
                    case UiQuad::Source::FONT_ATLAS:
                        glUniform1i(ui.mode, shaders::kModeSdf);
                        FontTexture();
                        break;
                }
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - k) * 6), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(k * 6 * sizeof(std::uint32_t)));
                ++stats.draw_calls;
            }
            k = end;
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Scissor from the quad's clip rectangle (screen pixels, top-left origin) in GL's
    // bottom-left framebuffer pixels; false when nothing of it is on screen.
    static bool SetScissor(const UiQuad& q, int width, int height, Vec2 scale, int buffer_height) {
        const float x0 = std::clamp(q.clip_min.x, 0.0f, static_cast<float>(width)) * scale.x;
        const float x1 = std::clamp(q.clip_max.x, 0.0f, static_cast<float>(width)) * scale.x;
        const float y0 = std::clamp(q.clip_min.y, 0.0f, static_cast<float>(height)) * scale.y;
        const float y1 = std::clamp(q.clip_max.y, 0.0f, static_cast<float>(height)) * scale.y;
        // Edges are rounded rather than sizes, so two clips that share an edge meet without a gap
        // or an overlap. The clamp has made the values non-negative, so adding 0.5 and cutting off
        // rounds to the nearest.
        const int ix0 = static_cast<int>(x0 + 0.5f), ix1 = static_cast<int>(x1 + 0.5f);
        const int iy0 = static_cast<int>(y0 + 0.5f), iy1 = static_cast<int>(y1 + 0.5f);
        // Also catches clips wholly off screen, whose two edges clamp to the same value, and
        // reversed ones.
        if (ix1 <= ix0 || iy1 <= iy0) return false;
        // On a 600 pixel screen with a 1200 pixel framebuffer, a clip from y 100 to 150 becomes
        // 200 to 300. Its lower edge is then 1200 - 300 = 900 from the bottom, with a height of
        // 100.
        glScissor(ix0, buffer_height - iy1, ix1 - ix0, iy1 - iy0);
        return true;
    }

    void Frame(Scene& scene_ref, int width, int height, int buffer_width, int buffer_height) {
        stats = RenderStats{};
        width = std::max(width, 1);
        height = std::max(height, 1);
        buffer_width = std::max(buffer_width, 1);
        buffer_height = std::max(buffer_height, 1);
        buffer_scale = Vec2(static_cast<float>(buffer_width) / width, static_cast<float>(buffer_height) / height);
        for (std::uint32_t name : Texture::PendingGlDeletes()) glDeleteTextures(1, &name);
        Texture::PendingGlDeletes().clear();

        glViewport(0, 0, buffer_width, buffer_height);
        glDisable(GL_SCISSOR_TEST);
        Camera* camera = Camera::Main();
        if (camera && camera->GetScene() != &scene_ref) camera = nullptr;
        ColorRGBA clear(0, 0, 0, 1);
        if (camera) {
            clear = camera->clear_color;
            if (camera->b_clear_with_fog && ShaderGlobals::Has("halflight_fog_color"))
                clear = ShaderGlobals::GetColor("halflight_fog_color");
        }
        // Only the 3D view is smoothed: the UI's text and shapes have smooth edges of their own
        // and are drawn over the result.
        stats.b_edges_smoothed = b_smooth_edges && smoothing_pass.Begin(buffer_width, buffer_height);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (b_ok && camera) Draw3D(scene_ref, *camera, width, height);
        if (stats.b_edges_smoothed) smoothing_pass.Finish();
        if (!b_ok) return;

        if (!canvas_list) {
            own_canvas_list = std::make_unique<UiDrawList>();
            canvas_list = own_canvas_list.get();
        }
        canvas_list->quads.clear();
        if (screen_layer) screen_layer(scene_ref, *canvas_list);
        DrawUiQuads(*canvas_list, width, height, buffer_height);
        glBindVertexArray(0);
        glUseProgram(0);
    }
};

Renderer::Renderer(ScreenLayer screen_layer) : impl_(std::make_unique<Impl>()) { impl_->screen_layer = screen_layer; }
Renderer::~Renderer() = default;

void Renderer::Draw(Scene& scene, int width, int height) { impl_->Frame(scene, width, height, width, height); }
void Renderer::Draw(Scene& scene, int width, int height, int buffer_width, int buffer_height) {
    impl_->Frame(scene, width, height, buffer_width, buffer_height);
}
void Renderer::SetEdgeSmoothing(bool b_on) { impl_->b_smooth_edges = b_on; }
bool Renderer::Ok() const { return impl_->b_ok; }
const RenderStats& Renderer::LastStats() const { return impl_->stats; }

}  // namespace engine
