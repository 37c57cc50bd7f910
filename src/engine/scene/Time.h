#pragma once
// Game time as the scene advances it: 60 fixed steps per second, frames at the target rate.
// The counts are the current game context's.
#include <cstdint>

namespace engine {

struct Time {
    static constexpr int kFixedStepsPerSecond = 60;
    static constexpr float kFixedDelta = 1.0f / kFixedStepsPerSecond;

    static std::uint64_t FixedStepCount();   // fixed steps since the game began
    static std::uint64_t FrameCount();       // rendered frames since the game began (the current one counts)
    static double GameTime();                // seconds of game time: fixed steps / 60
    static float FrameDelta();               // game seconds covered by the current frame
};

}  // namespace engine
