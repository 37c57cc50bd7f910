#pragma once
// The renderer's GLSL ES 3.00 programs (the same text serves GLES 3 and WebGL2) and the
// small helper that builds them. Engine-internal: only the renderer includes it.
#include <GLES3/gl3.h>

namespace engine::shaders {

// Texture modes shared by both programs.
constexpr int kModeColor = 0;
constexpr int kModeTexture = 1;
constexpr int kModeSdf = 2;   // font atlas: distance field, edge at 0.5

// Lit scene meshes and 3D texts: half-light shading and linear fog from the shader globals.
// Vertex attributes by location: the mesh's position, normal and uv, then per instance the
// model matrix (four columns), the normal matrix (three columns) and the colour, then the
// vertex's own colour (the per-instance colour times the vertex's, flat across a triangle),
// then per instance the bend (MeshBend, four columns: start x and y axes, end x and y axes,
// with the end origin and 1 / length in their w; 1 / length 0 leaves the mesh unbent).
constexpr int kAttribModel = 3;
constexpr int kAttribNormalMatrix = 7;
constexpr int kAttribColor = 10;
constexpr int kAttribVertexColor = 11;
constexpr int kAttribBend = 12;
// The texts below start after this line; the scene's fragment text wants MODE, LIT and FOG
// defined after it too (-1: from the uniforms).
extern const char* const kVersion;
extern const char* const kSceneVs;
extern const char* const kSceneFs;
// Screen-space UI quads.
extern const char* const kUiVs;
extern const char* const kUiFs;

// Compiles `head` then `source`; 0 (with one line on stderr) when the driver refuses it.
GLuint CompileShader(GLenum type, const char* head, const char* source, const char* label);
// Compiles a fragment shader and links it with the compiled `vs` without waiting for either:
// a driver that builds programs in the background goes on with it meanwhile.
GLuint StartProgram(GLuint vs, const char* fs_head, const char* fs_source);
// Whether a started program linked (waits for it); a failure goes to stderr with `label`.
bool FinishProgram(GLuint program, const char* label);
// Compiles and links a program from two texts that follow kVersion; 0 (with one line on
// stderr) when the driver refuses it.
GLuint LinkProgram(const char* vs_source, const char* fs_source, const char* label);

}  // namespace engine::shaders
