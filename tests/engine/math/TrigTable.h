#pragma once
// A fixed table of arguments through every function of engine/math/Trig.h, hashed over the
// results' bits. Every build of the game must give the same value (the browser test builds
// this for WebAssembly and compares).
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/math/Trig.h"

namespace trig_table {

struct RESULT {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    int count = 0;
};

inline void Mix(RESULT& r, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    r.hash = (r.hash ^ bits) * 0x100000001b3ull;
    ++r.count;
}

// Arguments spread over what the game passes (angles of a few turns, cosines, slopes) plus
// the edges: zeros, ends of ranges, huge, infinite and NaN arguments.
inline RESULT Hash() {
    RESULT r;
    const float inf = 1.0f / 0.0f;
    const float edges[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 0.5f, -0.5f, 1.0f, -1.0f, 0.7853982f, 1.5707964f,
                           3.1415927f, -3.1415927f, 6.2831855f, 100.0f, -1000.5f, 1e6f, 3e9f, -1e30f, inf, -inf,
                           inf - inf};
    auto all = [&r](float x) {
        Mix(r, engine::Sin(x));
        Mix(r, engine::Cos(x));
        Mix(r, engine::Tan(x));
        Mix(r, engine::Asin(x));
        Mix(r, engine::Acos(x));
        Mix(r, engine::Atan(x));
        const engine::SIN_COS sc = engine::SinCos(x);
        Mix(r, sc.sin);
        Mix(r, sc.cos);
    };
    for (float x : edges) {
        all(x);
        for (float y : edges) Mix(r, engine::Atan2(y, x));
    }
    for (int i = -200000; i <= 200000; ++i) {
        all(static_cast<float>(i) * 1.0e-4f);          // [-20, 20] in small steps
        all(static_cast<float>(i) * 7.3e-6f + 0.5f);   // about the cosines' range
        Mix(r, engine::Atan2(static_cast<float>(i % 977) - 488.0f, static_cast<float>(i) * 1.0e-3f));
    }
    const engine::Quat a = engine::AngleAxis(0.7f, engine::Vec3(0.6f, 0.0f, 0.8f));
    const engine::Quat e = engine::EulerRotation(engine::Vec3(0.3f, -1.2f, 2.5f));
    for (float v : {a.w, a.x, a.y, a.z, e.w, e.x, e.y, e.z}) Mix(r, v);
    return r;
}

}  // namespace trig_table
