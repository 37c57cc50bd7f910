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
// vertex's own colour (the per-instance colour times the vertex's, flat across a triangle).
constexpr int kAttribModel = 3;
constexpr int kAttribNormalMatrix = 7;
constexpr int kAttribColor = 10;
constexpr int kAttribVertexColor = 11;
extern const char* const kSceneVs;
extern const char* const kSceneFs;
// Screen-space UI quads.
extern const char* const kUiVs;
extern const char* const kUiFs;

// Compiles and links a program; 0 (with one line on stderr) when the driver refuses it.
GLuint LinkProgram(const char* vs_source, const char* fs_source, const char* label);

}  // namespace engine::shaders
