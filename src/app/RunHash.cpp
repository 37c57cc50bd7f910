/*
 * Folds trace snapshots into a running hash, field by field in a fixed order. Numbers go in as raw
 * bits, and text carries its length.
 */
#include "app/RunHash.h"

#include <cstring>

#include "app/TraceWriter.h"

namespace {

// Copies the exact bit pattern, so 0.0f and -0.0f give different words though they compare equal.
std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint32_t Bits(int value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void RunHash::Mix(std::string_view text) {
    // Eight bytes at a time; the last word carries the length in its top byte, so "ab" + "c"
    // differs from "a" + "bc".
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        Mix(word);
    }
    std::uint64_t tail = 0;
    if (text.size() > i) std::memcpy(&tail, text.data() + i, text.size() - i);   // an empty view may have no data
    // Ten characters give one full word, then a two-byte tail with 10 in the top byte. Empty text
    // still mixes one zero word.
    Mix(tail | static_cast<std::uint64_t>(text.size()) << 56);
}

void RunHash::Add(const TraceSnapshot& s) { Add(s, s.step); }

// The passed step replaces s.step, which is not mixed here.
void RunHash::Add(const TraceSnapshot& s, std::uint64_t step) {
    Mix(step);
    Mix(s.phase);
    Mix(Bits(s.phase_cnt), Bits(s.center_t));
    Mix(Bits(s.steer_x), Bits(s.map_index));
    Mix(Bits(s.live), Bits(s.boss_hp));
    Mix(Bits(s.boss_hp_max), Bits(s.boss_step));
    Mix(Bits(s.fog_near), Bits(s.fog_far));
    Mix(s.banner);
    // The count goes in before the actors, marking where this list ends and the enemies begin.
    Mix(static_cast<std::uint64_t>(s.members.size()));
    for (const TraceActor& a : s.members) {
        Mix(a.state);
        Mix(Bits(a.slot), Bits(a.x));
        Mix(Bits(a.y), Bits(a.z));
    }
    Mix(static_cast<std::uint64_t>(s.enemies.size()));
    for (const TraceActor& a : s.enemies) {
        Mix(a.state);
        Mix(Bits(a.hp), Bits(a.x));
        Mix(Bits(a.y), Bits(a.z));
    }
    Mix(Bits(static_cast<int>(s.has_boss)), Bits(s.spears_flying));
    Mix(s.boss_state);
}
