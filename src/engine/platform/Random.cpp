/*
 * Draws pseudo-random numbers from four 32-bit words held in the current game context. Seed fills
 * them, NextU32 advances them, and Value and both Range calls build on it, so the order of calls
 * decides what each one gets.
 */
#include "engine/platform/Random.h"

#include "engine/scene/GameContext.h"

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::SeedState(std::uint32_t (&state)[4], std::uint64_t seed) {
    std::uint64_t x = seed;
    // The two calls mix different values of x and the mixing is one-to-one, so a and b differ and
    // the state cannot be all zero, which the generator would never leave.
    const std::uint64_t a = SplitMix(x), b = SplitMix(x);
    state[0] = static_cast<std::uint32_t>(a);
    state[1] = static_cast<std::uint32_t>(a >> 32);
    state[2] = static_cast<std::uint32_t>(b);
    state[3] = static_cast<std::uint32_t>(b >> 32);
}

void Random::Seed(std::uint64_t seed) { SeedState(GameContext::Current().random_state, seed); }

std::uint32_t Random::NextU32() {
    std::uint32_t* state = GameContext::Current().random_state;
    const std::uint32_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    // An empty range takes no draw, so the sequence does not advance.
    if (max <= min) return min;
    // Worked out in 64 bits because the span can exceed an int: from -2147483648 to 2147483647 it
    // is 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Range(3, 7) has a span of 4, so a draw of 10 leaves 2 and gives 5.
    return static_cast<int>(min + static_cast<std::int64_t>(NextU32() % span));
}

}  // namespace engine
