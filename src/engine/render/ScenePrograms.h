#pragma once
// The scene's shader programs. A general one reads the material state (texture mode, lit,
// fogged) from uniforms and is ready from the start; one variant for each state, with that
// state fixed when it compiles, is built on its first use after the first frame, without
// waiting for it: the driver builds it meanwhile (and says when it is done where it can). A
// draw uses its variant once that is built and the general program until then. Both do the same arithmetic; a variant only leaves out the branches it
// does not take, which a software rasteriser otherwise pays for in every pixel.
// Engine-internal: only the renderer includes it; needs a current GL context.
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

class ScenePrograms {
public:
    ScenePrograms();
    ~ScenePrograms();
    ScenePrograms(const ScenePrograms&) = delete;
    ScenePrograms& operator=(const ScenePrograms&) = delete;

    bool Ok() const { return general_.program != 0; }   // false: the general program did not build
    // A frame begins: variants built in the background meanwhile become usable, and every
    // program takes the frame's view, eye and shader globals when it is first used in it.
    void BeginFrame(const Mat4& view_proj, const Vec3& eye);
    // Makes the program for this material state current with the state's uniforms.
    void Use(int mode, bool b_lit, bool b_fog);

private:
    enum class Status : std::uint8_t { NONE, BUILDING, READY, FAILED };
    struct Program {
        GLuint program = 0;
        Status status = Status::NONE;
        GLint view_proj = -1, mode = -1, lit = -1, fog = -1, texture = -1, camera_position = -1;
        std::vector<GLint> global_locations;   // by ShaderGlobals slot; -2: not looked up yet
        std::uint64_t frame = 0;               // the frame its per-frame uniforms were set for
                                               // (building: the frame it was started in)
        int bound_mode = -1, bound_lit = -1, bound_fog = -1;
    };
    static constexpr int kVariants = 3 * 2 * 2;   // mode x lit x fog
    static int VariantIndex(int mode, bool b_lit, bool b_fog) { return (mode * 2 + (b_lit ? 1 : 0)) * 2 + (b_fog ? 1 : 0); }

    void StartVariant(int index);
    static void Finish(Program& p, const char* label);
    void SetFrameUniforms(Program& p);

    GLuint vs_ = 0;   // shared by every program
    Program general_;
    Program variants_[kVariants];
    bool b_parallel_ = false;   // the driver reports when a background build is done
    const Program* current_ = nullptr;
    std::uint64_t frame_ = 0;
    Mat4 view_proj_{1.0f};
    Vec3 eye_{0.0f};
};

}  // namespace engine
