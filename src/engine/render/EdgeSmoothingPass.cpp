#include "engine/render/EdgeSmoothingPass.h"

#include <GLES3/gl3.h>

#include "engine/render/Shaders.h"

namespace engine {
namespace {

// One triangle that covers the screen, from the vertex index alone.
const char* const kPassVs = R"(
void main() {
    gl_Position = vec4(float((gl_VertexID << 2) & 4) - 1.0, float((gl_VertexID << 1) & 4) - 1.0, 0.0, 1.0);
}
)";

// The pixel and its four diagonal neighbours are read unfiltered (cheaper, and all that finding
// an edge needs); the neighbours give the edge's direction (across the luminance step). Two
// filtered taps along it make a narrow blend, two more a wide one, kept unless it overshoots
// the neighbourhood's range (then the edge was thin, and the narrow one is right). The view's
// sampler is unit 0, a sampler's default.
const char* const kPassFs = R"(
precision mediump float;
uniform sampler2D v;
out vec4 o;
ivec2 p, e;
const vec3 L = vec3(0.299, 0.587, 0.114);
float N(int x, int y) { return dot(texelFetch(v, clamp(p + ivec2(x, y), ivec2(0), e), 0).rgb, L); }
vec3 T(vec2 uv) { return texture(v, uv).rgb; }
void main() {
    e = textureSize(v, 0) - 1;
    p = ivec2(gl_FragCoord.xy);
    vec3 m = texelFetch(v, p, 0).rgb;
    float nw = N(-1, 1), ne = N(1, 1), sw = N(-1, -1), se = N(1, -1), lm = dot(m, L);
    float lo = min(lm, min(min(nw, ne), min(sw, se))), hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.06, hi * 0.12)) { o = vec4(m, 1.0); return; }
    vec2 t = 1.0 / vec2(e + 1), uv = gl_FragCoord.xy * t, d = vec2(sw + se - nw - ne, nw + sw - ne - se);
    d = clamp(d / (min(abs(d.x), abs(d.y)) + max((nw + ne + sw + se) * 0.03125, 0.0078125)), -8.0, 8.0) * t;
    vec3 a = 0.5 * (T(uv - d * 0.1667) + T(uv + d * 0.1667));
    vec3 b = 0.5 * a + 0.25 * (T(uv - d * 0.5) + T(uv + d * 0.5));
    float lb = dot(b, L);
    o = vec4(lb < lo || lb > hi ? a : b, 1.0);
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
    const GLuint textures[2] = {color_, depth_};
    glDeleteTextures(2, textures);   // names of 0 are skipped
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
        glGenVertexArrays(1, &vao_);
        build_ = BUILD::READY;
    }
    return build_ == BUILD::READY;
}

// Colour RGBA8 and depth DEPTH_COMPONENT24 are formats every GLES 3 and WebGL2 must render
// to, so the framebuffer is complete; a lack of memory shows as a GL error, as for any texture.
void EdgeSmoothingPass::MakeView(int width, int height) {
    Release();
    width_ = width;
    height_ = height;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetFilter(GL_LINEAR);
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    SetFilter(GL_NEAREST);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
}

void EdgeSmoothingPass::SetFilter(int filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool EdgeSmoothingPass::Begin(int width, int height) {
    if (!ProgramReady()) return false;
    if (width != width_ || height != height_) MakeView(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void EdgeSmoothingPass::Finish() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine
