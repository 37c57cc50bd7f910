#pragma once
// Tuning and debug values shared by the stage, the actors and the debug menu. Lives on the
// global object "DebugParams"; readers fetch it through GlobalObject::GetInstance.
#include <cstdint>

#include "engine/scene/Component.h"

class DebugParams : public engine::Cloneable<DebugParams> {
public:
    bool b_not_fail = false;          // ordinary enemies in attack take no members
    std::int32_t frame_speed = 1;     // stage logic updates per fixed step
    std::int32_t skip_frame = 0;      // extra updates per fixed step; above 0 while skipping
    float skip_speed = 1.0f;          // multiplier on the per-step movement while skipping

    // Resets frame_speed and b_not_fail; skip_frame and skip_speed keep the scene's values.
    void OnStart() override;

    // The DebugParams of the global object "DebugParams", or null.
    static DebugParams* Find();
    // `cache` kept on that object (looked up only while it holds none); returns it, or null.
    static DebugParams* Cached(engine::Handle<DebugParams>& cache) {
        if (DebugParams* params = cache.Get()) return params;
        cache = Find();
        return cache.Get();
    }
    // What the actors read of it, with the values of a game without one.
    static float SkipSpeed(const DebugParams* params) { return params ? params->skip_speed : 1.0f; }
    static bool Skipping(const DebugParams* params) { return params && params->skip_frame > 0; }
    static bool NotFail(const DebugParams* params) { return params && params->b_not_fail; }
};
