#include "engine/render/EdgeSmoothingPass.h"

#include <GLES3/gl3.h>

#include "engine/render/Shaders.h"

namespace engine {
namespace {

// One triangle that covers the screen, from the vertex index alone.
const char* const kPassVs = R"(
out vec2 v_uv;
void main() {
    v_uv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The four diagonal neighbours give the edge's direction (across the luminance step); two
// taps along it make a narrow blend, two more a wide one, kept unless it overshoots the
// neighbourhood's range (then the edge was thin, and the narrow one is right).
const char* const kPassFs = R"(
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_view;
uniform vec2 u_texel;
out vec4 o_color;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
vec3 At(vec2 uv) { return texture(u_view, uv).rgb; }
void main() {
    vec3 m = At(v_uv);
    float nw = dot(At(v_uv + vec2(-1.0, 1.0) * u_texel), kLuma);
    float ne = dot(At(v_uv + vec2(1.0, 1.0) * u_texel), kLuma);
    float sw = dot(At(v_uv + vec2(-1.0, -1.0) * u_texel), kLuma);
    float se = dot(At(v_uv + vec2(1.0, -1.0) * u_texel), kLuma);
    float lm = dot(m, kLuma);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.06, hi * 0.12)) { o_color = vec4(m, 1.0); return; }
    vec2 dir = vec2(sw + se - nw - ne, nw + sw - ne - se);
    float reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * u_texel;
    vec3 narrow = 0.5 * (At(v_uv - dir * 0.1667) + At(v_uv + dir * 0.1667));
    vec3 wide = 0.5 * narrow + 0.25 * (At(v_uv - dir * 0.5) + At(v_uv + dir * 0.5));
    float lw = dot(wide, kLuma);
    o_color = vec4(lw < lo || lw > hi ? narrow : wide, 1.0);
}
)";

}  // namespace

EdgeSmoothingPass::~EdgeSmoothingPass() {
    Release();
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void EdgeSmoothingPass::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
}

// The program builds in the background (a driver may compile it on other threads): it is
// started at the first request and taken up a few frames later; until then the view is drawn
// straight, so the first smoothed frame never waits for a compiler.
bool EdgeSmoothingPass::ProgramReady() {
    constexpr int kFramesToBuild = 2;
    if (build_ == BUILD::NOT_STARTED) {
        const GLuint vs = glCreateShader(GL_VERTEX_SHADER);
        const char* parts[2] = {shaders::kVersion, kPassVs};
        glShaderSource(vs, 2, parts, nullptr);
        glCompileShader(vs);
        program_ = shaders::StartProgram(vs, shaders::kVersion, kPassFs);
        glDeleteShader(vs);   // goes with the program
        build_ = BUILD::STARTED;
    }
    if (build_ == BUILD::STARTED && ++build_frames_ > kFramesToBuild) {
        if (!shaders::FinishProgram(program_, "edge smoothing")) {
            glDeleteProgram(program_);
            program_ = 0;
            build_ = BUILD::FAILED;
            return false;
        }
        texel_ = glGetUniformLocation(program_, "u_texel");
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "u_view"), 0);
        glUseProgram(0);
        glGenVertexArrays(1, &vao_);
        build_ = BUILD::READY;
    }
    return build_ == BUILD::READY;
}

bool EdgeSmoothingPass::Begin(int width, int height) {
    if (!ProgramReady()) return false;
    if (width != width_ || height != height_) {
        Release();
        width_ = width;
        height_ = height;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        b_failed_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        if (b_failed_) Release();
    }
    if (b_failed_) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    draw_into_ = static_cast<std::uint32_t>(previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void EdgeSmoothingPass::Finish() {
    // The depth is not needed after the view: a tiled phone GPU then never writes it out.
    const GLenum discard = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &discard);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_into_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniform2f(texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine
