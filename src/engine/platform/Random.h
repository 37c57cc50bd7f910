#pragma once
// The engine's one seedable generator (xoshiro128**): the same seed gives the same sequence
// on every platform, which std::uniform_*_distribution does not promise.
#include <cstdint>

namespace engine {

// The state is the current game context's (engine/scene/GameContext.h).
class Random {
public:
    static void Seed(std::uint64_t seed);
    static void SeedState(std::uint32_t (&state)[4], std::uint64_t seed);
    static std::uint32_t NextU32();
    static float Value();                          // [0, 1], both ends included
    static float Range(float min, float max);      // [min, max], both ends included
    static int Range(int min, int max);            // [min, max): the upper end is excluded
};

}  // namespace engine
