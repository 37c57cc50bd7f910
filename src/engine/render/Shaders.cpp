#include "engine/render/Shaders.h"

#include <cstdio>

namespace engine::shaders {

const char* const kVersion = "#version 300 es\n";

// One instanced draw per mesh and material: the model matrix, its normal matrix and the tint
// come per instance, and in the normal matrix's spare fourth row the flash, the least fog and
// a shift along the texture's u (a cell of a strip of pictures). A draw of one thing (a text)
// sets them as constant attributes.
const char* const kSceneVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in mat3x4 a_normal_matrix;
layout(location = 10) in vec4 a_color;
layout(location = 11) in vec4 a_vertex_color;
layout(location = 12) in mat4 a_bend;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
flat out vec4 v_color;
flat out vec2 v_effect;
void main() {
    vec3 p = a_position;
    if (a_bend[3].w > 0.0) {
        vec3 s = p.x * a_bend[0].xyz + p.y * a_bend[1].xyz;
        vec3 e = vec3(a_bend[0].w, a_bend[1].w, a_bend[2].w) + p.x * a_bend[2].xyz + p.y * a_bend[3].xyz;
        p = mix(s, e, p.z * a_bend[3].w);
    }
    vec4 world = a_model * vec4(p, 1.0);
    v_world = world.xyz;
    v_normal = vec3(a_normal_matrix * a_normal);
    v_uv = a_uv + vec2(a_normal_matrix[2].w, 0.0);
    v_effect = vec2(a_normal_matrix[0].w, a_normal_matrix[1].w);
    v_color = a_color * a_vertex_color;
    gl_Position = u_view_proj * world;
}
)";

// Half-light: the world normal's y blends the side light towards the top light (facing up) or
// the bottom light (facing down). Linear fog by the distance to the camera; what the fog hides
// completely is not drawn at all, so the fog-free horizon behind it shows instead of a
// fog-coloured silhouette; the horizon's foot fades into the fog colour by height.
// The material state comes from the uniforms u_mode, u_lit and u_fog, or fixed by MODE, LIT and
// FOG (>= 0) ahead of this text: then the compiler drops the branches not taken.
const char* const kSceneFs = R"(
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
flat in vec4 v_color;
flat in vec2 v_effect;   // x: flash towards white, y: the least fog
uniform int u_mode;
uniform bool u_lit;
uniform bool u_fog;
uniform sampler2D u_texture;
uniform vec3 u_camera_position;
uniform vec4 halflight_top;
uniform vec4 halflight_bot;
uniform vec4 halflight_side;
uniform vec4 halflight_fog_color;
uniform float halflight_fog_near;
uniform float halflight_fog_far;
uniform float horizon_haze_bottom;
uniform float horizon_haze_top;
out vec4 o_color;
#if MODE < 0
#define MODE_IS(m) (u_mode == (m))
#else
#define MODE_IS(m) (MODE == (m))
#endif
#if LIT < 0
#define LIT_ON u_lit
#else
#define LIT_ON (LIT == 1)
#endif
#if FOG < 0
#define FOG_ON u_fog
#else
#define FOG_ON (FOG == 1)
#endif
void main() {
    vec4 base = v_color;
    if (MODE_IS(1)) {
        base *= texture(u_texture, v_uv);
    } else if (MODE_IS(2)) {
        float d = texture(u_texture, v_uv).r;
        float w = max(fwidth(d) * 0.75, 1e-3);
        base.a *= smoothstep(0.5 - w, 0.5 + w, d);
        if (base.a <= 0.004) discard;
    }
    vec3 rgb = base.rgb;
    if (LIT_ON) {
        float up = clamp(normalize(v_normal).y, -1.0, 1.0);
        vec3 light = up >= 0.0 ? mix(halflight_side.rgb, halflight_top.rgb, up)
                               : mix(halflight_side.rgb, halflight_bot.rgb, -up);
        rgb *= light;
    }
    rgb = mix(rgb, vec3(1.0), v_effect.x);
    if (FOG_ON) {
        float dist = length(v_world - u_camera_position);
        float span = halflight_fog_far - halflight_fog_near;
        float f = span > 1e-4 ? clamp((dist - halflight_fog_near) / span, 0.0, 1.0)
                              : step(halflight_fog_near, dist);
        f = max(f, v_effect.y);
        if (f >= 1.0) discard;
        rgb = mix(rgb, halflight_fog_color.rgb, f);
    } else {
        // Fog-free scenery (the horizon) rises out of the fog: its foot is fog-coloured up to
        // horizon_haze_bottom and clears towards horizon_haze_top (world heights).
        float haze = 1.0 - smoothstep(horizon_haze_bottom, horizon_haze_top, v_world.y);
        rgb = mix(rgb, halflight_fog_color.rgb, haze);
    }
    o_color = vec4(rgb, base.a);
}
)";

const char* const kUiVs = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFs = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform int u_mode;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = v_color;
    if (u_mode == 1) {
        c *= texture(u_texture, v_uv);
    } else if (u_mode == 2) {
        float d = texture(u_texture, v_uv).r;
        float w = max(fwidth(d) * 0.75, 1e-3);
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    }
    if (c.a <= 0.002) discard;
    o_color = c;
}
)";

GLuint CompileShader(GLenum type, const char* head, const char* source, const char* label) {
    GLuint shader = glCreateShader(type);
    const char* parts[2] = {head, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "renderer: %s shader does not compile: %s\n", label, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint StartProgram(GLuint vs, const char* fs_head, const char* fs_source) {
    GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    const char* parts[2] = {fs_head, fs_source};
    glShaderSource(fs, 2, parts, nullptr);
    glCompileShader(fs);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(fs);   // goes with the program
    return program;
}

bool FinishProgram(GLuint program, const char* label) {
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    std::fprintf(stderr, "renderer: %s program does not link: %s\n", label, log);
    GLuint attached[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, attached);
    for (GLsizei i = 0; i < count; ++i) {
        GLint compiled = GL_TRUE;
        glGetShaderiv(attached[i], GL_COMPILE_STATUS, &compiled);
        if (compiled) continue;
        glGetShaderInfoLog(attached[i], sizeof(log), nullptr, log);
        std::fprintf(stderr, "renderer: %s shader does not compile: %s\n", label, log);
    }
    return false;
}

GLuint LinkProgram(const char* vs_source, const char* fs_source, const char* label) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVersion, vs_source, label);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kVersion, fs_source, label);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!FinishProgram(program, label)) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine::shaders
