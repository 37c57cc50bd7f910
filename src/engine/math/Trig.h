#pragma once
// Trigonometry that gives the same bits in every build. The platforms' maths libraries round
// differently (the desktop's glibc and the browser's libc disagree on about one result in a
// hundred), so the simulation never calls them for these: each function here is plain IEEE
// double arithmetic in a fixed order (argument reduction, then a short polynomial), which the
// compilers may not reorder or fuse (-ffp-contract=off, no fast-math). Accurate to about one
// unit in the last place of the float result.
#include "engine/math/Types.h"

namespace engine {

float Sin(float x);
float Cos(float x);
float Tan(float x);
float Asin(float x);   // x outside [-1, 1] gives NaN
float Acos(float x);   // x outside [-1, 1] gives NaN
float Atan(float x);
float Atan2(float y, float x);

struct SIN_COS {
    float sin = 0.0f, cos = 1.0f;
};
SIN_COS SinCos(float x);   // both from one argument reduction

// GLM's rotation makers, on the functions above.
Quat AngleAxis(float radians, const Vec3& unit_axis);
Quat EulerRotation(const Vec3& radians);   // as Quat(Vec3): about x, then y, then z

}  // namespace engine
