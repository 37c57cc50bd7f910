#include "engine/render/ScenePrograms.h"

#include <cstdio>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ShaderGlobals.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {

constexpr GLenum kCompletionStatus = 0x91B1;   // KHR_parallel_shader_compile: is the build done?

// The globals the shaders expect before anything sets them: white lights, fog so far away that
// nothing is fogged, no haze at the horizon's foot.
struct GlobalDefault {
    const char* name;
    Vec4 value;
    bool b_color;
};
constexpr GlobalDefault kGlobalDefaults[] = {
    {"halflight_top", Vec4(1.0f), true},
    {"halflight_bot", Vec4(1.0f), true},
    {"halflight_side", Vec4(1.0f), true},
    {"halflight_fog_color", Vec4(0, 0, 0, 1), true},
    {"halflight_fog_near", Vec4(1e6f, 0, 0, 0), false},
    {"halflight_fog_far", Vec4(1e6f + 1.0f, 0, 0, 0), false},
    {"horizon_haze_bottom", Vec4(-1e6f, 0, 0, 0), false},
    {"horizon_haze_top", Vec4(-1e6f + 1.0f, 0, 0, 0), false},
};

// The scene's fragment text with its material state fixed (-1: read from the uniforms).
GLuint StartSceneProgram(GLuint vs, int mode, int lit, int fog) {
    char head[96];
    std::snprintf(head, sizeof head, "%s#define MODE %d\n#define LIT %d\n#define FOG %d\n", shaders::kVersion, mode, lit,
                  fog);
    return shaders::StartProgram(vs, head, shaders::kSceneFs);
}

}  // namespace

ScenePrograms::ScenePrograms() {
    vs_ = shaders::CompileShader(GL_VERTEX_SHADER, shaders::kVersion, shaders::kSceneVs, "scene");
    if (!vs_) return;
    general_.program = StartSceneProgram(vs_, -1, -1, -1);
    Finish(general_, "scene");
    if (general_.status != Status::READY) return;
    // Asking a driver with parallel builds about a linked program answers true; one without
    // them reports an unknown query.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    GLint done = GL_FALSE;
    glGetProgramiv(general_.program, kCompletionStatus, &done);
    b_parallel_ = glGetError() == GL_NO_ERROR && done == GL_TRUE;
}

ScenePrograms::~ScenePrograms() {
    if (general_.program) glDeleteProgram(general_.program);
    for (const Program& v : variants_)
        if (v.program) glDeleteProgram(v.program);
    if (vs_) glDeleteShader(vs_);
}

void ScenePrograms::Finish(Program& p, const char* label) {
    if (!shaders::FinishProgram(p.program, label)) {
        glDeleteProgram(p.program);
        p.program = 0;
        p.status = Status::FAILED;
        return;
    }
    p.view_proj = glGetUniformLocation(p.program, "u_view_proj");
    p.mode = glGetUniformLocation(p.program, "u_mode");
    p.lit = glGetUniformLocation(p.program, "u_lit");
    p.fog = glGetUniformLocation(p.program, "u_fog");
    p.texture = glGetUniformLocation(p.program, "u_texture");
    p.camera_position = glGetUniformLocation(p.program, "u_camera_position");
    glUseProgram(p.program);
    glUniform1i(p.texture, 0);
    for (const auto& d : kGlobalDefaults) {
        const GLint loc = glGetUniformLocation(p.program, d.name);
        if (d.b_color)
            glUniform4fv(loc, 1, glm::value_ptr(d.value));
        else
            glUniform1f(loc, d.value.x);
        ShaderGlobals::Slot(d.name);   // known slots from the start
    }
    p.status = Status::READY;
}

void ScenePrograms::StartVariant(int index) {
    Program& p = variants_[index];
    p.program = StartSceneProgram(vs_, index / 4, (index / 2) % 2, index % 2);   // VariantIndex undone
    p.status = Status::BUILDING;
    p.frame = frame_;
}

void ScenePrograms::BeginFrame(const Mat4& view_proj, const Vec3& eye) {
    ++frame_;
    view_proj_ = view_proj;
    eye_ = eye;
    current_ = nullptr;
    for (Program& v : variants_) {
        if (v.status != Status::BUILDING) continue;
        // Without word from the driver, a whole frame is time enough to build it: asking then
        // seldom waits.
        GLint done = GL_FALSE;
        if (b_parallel_)
            glGetProgramiv(v.program, kCompletionStatus, &done);
        else
            done = frame_ >= v.frame + 2;
        if (done) Finish(v, "scene variant");
    }
}

void ScenePrograms::SetFrameUniforms(Program& p) {
    p.frame = frame_;
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj_));
    glUniform3f(p.camera_position, eye_.x, eye_.y, eye_.z);
    for (int slot = 0;; ++slot) {
        if (slot >= static_cast<int>(p.global_locations.size())) {
            // A slot not yet seen: its uniform location is looked up once.
            if (!ShaderGlobals::SlotName(slot)) break;
            p.global_locations.push_back(-2);
        }
        GLint& loc = p.global_locations[static_cast<std::size_t>(slot)];
        if (loc == -2) loc = glGetUniformLocation(p.program, ShaderGlobals::SlotName(slot));
        if (loc < 0) continue;
        const ShaderGlobals::Kind kind = ShaderGlobals::SlotKind(slot);
        const Vec4 v = ShaderGlobals::SlotValue(slot);
        if (kind == ShaderGlobals::Kind::COLOR) glUniform4fv(loc, 1, glm::value_ptr(v));
        if (kind == ShaderGlobals::Kind::FLOAT) glUniform1f(loc, v.x);
    }
}

void ScenePrograms::Use(int mode, bool b_lit, bool b_fog) {
    const int index = VariantIndex(mode, b_lit, b_fog);
    // The first frame is drawn by the general program alone, so that nothing delays it.
    if (variants_[index].status == Status::NONE && frame_ > 1) StartVariant(index);
    Program& p = variants_[index].status == Status::READY ? variants_[index] : general_;
    if (&p != current_) {
        glUseProgram(p.program);
        current_ = &p;
        if (p.frame != frame_) SetFrameUniforms(p);
    }
    // Uniform values stay with their program: set only where they change.
    if (p.mode >= 0 && mode != p.bound_mode) glUniform1i(p.mode, p.bound_mode = mode);
    if (p.lit >= 0 && int(b_lit) != p.bound_lit) glUniform1i(p.lit, p.bound_lit = b_lit);
    if (p.fog >= 0 && int(b_fog) != p.bound_fog) glUniform1i(p.fog, p.bound_fog = b_fog);
}

}  // namespace engine
