#include "engine/math/Trig.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Only IEEE operations whose results every platform rounds alike: + - * /, sqrt, fmod and
// conversions. The polynomials are minimax fits for float results evaluated in double.
namespace engine {
namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kQuarterPi = 0.785398163397448279;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 as a 33-bit head and the rest: n * head is exact for the n a float argument gives.
constexpr double kHalfPiHead = 1.57079631090164184570e+00;
constexpr double kHalfPiTail = 1.58932547735281966916e-08;
constexpr double kTwoPi = 6.28318530717958623200e+00;
// 1.5 * 2^52: adding and subtracting it rounds a double below 2^51 to the nearest integer.
constexpr double kRoundMagic = 6755399441055744.0;
// One NaN for every NaN result: the hardware's own differ in sign and payload.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// sin(x) and cos(x) for |x| <= pi/4 (Horner's order; sin keeps the sign of a zero).
double SinKernel(double x) {
    constexpr double S1 = -0.166666666416265235595, S2 = 0.0083333293858894631756;
    constexpr double S3 = -0.000198393348360966317347, S4 = 0.0000027183114939898219064;
    const double z = x * x;
    return x * (1.0 + z * (S1 + z * (S2 + z * (S3 + z * S4))));
}

double CosKernel(double x) {
    constexpr double C0 = -0.499999997251031003120, C1 = 0.0416666233237390631894;
    constexpr double C2 = -0.00138867637746099294692, C3 = 0.0000243904487962774090654;
    const double z = x * x;
    return 1.0 + z * (C0 + z * (C1 + z * (C2 + z * C3)));
}

// x = n * pi/2 + y with |y| <= pi/4 (about); returns n mod 4. x must be finite.
int ReduceHalfPi(double x, double& y) {
    if (std::fabs(x) > 4.0e8) x = std::fmod(x, kTwoPi);   // exact; far beyond any game's angle
    const double n = (x * kTwoOverPi + kRoundMagic) - kRoundMagic;
    y = (x - n * kHalfPiHead) - n * kHalfPiTail;
    return static_cast<int>(static_cast<std::int64_t>(n) & 3);
}

// asin(x) for |x| <= 0.5.
double AsinKernel(double x) {
    constexpr double P0 = 1.6666586697e-01, P1 = -4.2743422091e-02, P2 = -8.6563630030e-03;
    constexpr double Q1 = -7.0662963390e-01;
    const double z = x * x;
    return x + x * (z * (P0 + z * (P1 + z * P2)) / (1.0 + z * Q1));
}

// atan(x) for x >= 0 (or NaN).
double AtanPositive(double x) {
    constexpr double kAtanHalf = 4.63647609000806093515e-01;
    constexpr double kAtanOneAndHalf = 9.82793723247329054082e-01;
    constexpr double A0 = 3.3333328366e-01, A1 = -1.9999158382e-01, A2 = 1.4253635705e-01;
    constexpr double A3 = -1.0648017377e-01, A4 = 6.1687607318e-02;
    double base = 0.0;
    if (x >= 2.4375) {
        base = kHalfPi;
        x = -1.0 / x;
    } else if (x >= 1.1875) {
        base = kAtanOneAndHalf;
        x = (x - 1.5) / (1.0 + 1.5 * x);
    } else if (x >= 0.6875) {
        base = kQuarterPi;
        x = (x - 1.0) / (x + 1.0);
    } else if (x >= 0.4375) {
        base = kAtanHalf;
        x = (2.0 * x - 1.0) / (2.0 + x);
    }
    const double z = x * x;
    const double w = z * z;
    const double s1 = z * (A0 + w * (A2 + w * A4));
    const double s2 = w * (A1 + w * A3);
    return base + (x - x * (s1 + s2));
}

}  // namespace

// The arguments the game passes most lie within a turn and a half: those take the nearest
// multiple of pi/2 directly, without the general reduction.
float Sin(float x) {
    const double d = x;
    const double a = std::fabs(d);
    if (a <= kQuarterPi) return static_cast<float>(SinKernel(d));
    double r;
    if (a <= 3.0 * kQuarterPi) {
        r = CosKernel((a - kHalfPiHead) - kHalfPiTail);   // sin(pi/2 + y) = cos(y)
    } else if (a <= 5.0 * kQuarterPi) {
        r = -SinKernel((a - 2.0 * kHalfPiHead) - 2.0 * kHalfPiTail);   // sin(pi + y) = -sin(y)
    } else {
        if (!std::isfinite(x)) return kNaN;
        double y;
        switch (ReduceHalfPi(d, y)) {
        case 0: return static_cast<float>(SinKernel(y));
        case 1: return static_cast<float>(CosKernel(y));
        case 2: return static_cast<float>(-SinKernel(y));
        default: return static_cast<float>(-CosKernel(y));
        }
    }
    return static_cast<float>(d < 0.0 ? -r : r);
}

float Cos(float x) {
    const double d = x;
    if (std::fabs(d) <= kQuarterPi) return static_cast<float>(CosKernel(d));
    if (!std::isfinite(x)) return kNaN;
    double y;
    switch (ReduceHalfPi(d, y)) {
    case 0: return static_cast<float>(CosKernel(y));
    case 1: return static_cast<float>(-SinKernel(y));
    case 2: return static_cast<float>(-CosKernel(y));
    default: return static_cast<float>(SinKernel(y));
    }
}

SIN_COS SinCos(float x) {
    if (!std::isfinite(x)) return {kNaN, kNaN};
    double y = x;
    const int n = std::fabs(y) <= kQuarterPi ? 0 : ReduceHalfPi(x, y);
    const float s = static_cast<float>(SinKernel(y));
    const float c = static_cast<float>(CosKernel(y));
    switch (n) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
    }
}

float Tan(float x) {
    if (!std::isfinite(x)) return kNaN;
    double y = x;
    const int n = std::fabs(y) <= kQuarterPi ? 0 : ReduceHalfPi(x, y);
    const double s = SinKernel(y);
    const double c = CosKernel(y);
    return static_cast<float>((n & 1) ? -c / s : s / c);
}

float Asin(float x) {
    const double d = x;
    const double a = std::fabs(d);
    if (a <= 0.5) return static_cast<float>(AsinKernel(d));
    if (!(a <= 1.0)) return kNaN;   // also for a NaN argument
    const double r = kHalfPi - 2.0 * AsinKernel(std::sqrt((1.0 - a) * 0.5));
    return static_cast<float>(d < 0 ? -r : r);
}

float Acos(float x) {
    const double d = x;
    if (std::fabs(d) <= 0.5) return static_cast<float>(kHalfPi - AsinKernel(d));
    if (!(std::fabs(d) <= 1.0)) return kNaN;
    if (d > 0) return static_cast<float>(2.0 * AsinKernel(std::sqrt((1.0 - d) * 0.5)));
    return static_cast<float>(kPi - 2.0 * AsinKernel(std::sqrt((1.0 + d) * 0.5)));
}

float Atan(float x) {
    if (std::isnan(x)) return kNaN;
    const double d = x;
    const double r = AtanPositive(std::fabs(d));
    return static_cast<float>(std::signbit(d) ? -r : r);
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    const double dy = y;
    const double dx = x;
    double a;   // the angle for |y| over |x|, in [0, pi/2]
    if (dy == 0.0) {
        a = 0.0;
    } else if (dx == 0.0) {
        a = kHalfPi;
    } else if (std::isinf(dx) && std::isinf(dy)) {
        a = kQuarterPi;
    } else {
        a = AtanPositive(std::fabs(dy) / std::fabs(dx));
    }
    if (std::signbit(dx)) a = kPi - a;
    return static_cast<float>(std::signbit(dy) ? -a : a);
}

Quat AngleAxis(float radians, const Vec3& unit_axis) {
    const SIN_COS h = SinCos(radians * 0.5f);
    return Quat(h.cos, unit_axis * h.sin);
}

Quat EulerRotation(const Vec3& radians) {
    const SIN_COS x = SinCos(radians.x * 0.5f);
    const SIN_COS y = SinCos(radians.y * 0.5f);
    const SIN_COS z = SinCos(radians.z * 0.5f);
    return Quat(x.cos * y.cos * z.cos + x.sin * y.sin * z.sin,
                x.sin * y.cos * z.cos - x.cos * y.sin * z.sin,
                x.cos * y.sin * z.cos + x.sin * y.cos * z.sin,
                x.cos * y.cos * z.sin - x.sin * y.sin * z.cos);
}

}  // namespace engine
