#include "app/RunHash.h"

#include <cstring>

#include "app/TraceWriter.h"

void RunHash::Mix(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Mix(static_cast<std::uint64_t>(bits));
}

void RunHash::Mix(std::string_view text) {
    // Eight bytes at a time; the length ends it, so "ab" + "c" differs from "a" + "bc".
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        Mix(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    Mix(tail);
    Mix(static_cast<std::uint64_t>(text.size()));
}

void RunHash::Add(const TraceSnapshot& s) {
    Mix(s.step);
    Mix(s.phase);
    Mix(static_cast<std::uint64_t>(s.phase_cnt));
    Mix(s.center_t);
    Mix(s.steer_x);
    Mix(static_cast<std::uint64_t>(s.map_index));
    Mix(static_cast<std::uint64_t>(s.live));
    Mix(static_cast<std::uint64_t>(s.boss_hp));
    Mix(static_cast<std::uint64_t>(s.boss_hp_max));
    Mix(static_cast<std::uint64_t>(s.boss_step));
    Mix(s.fog_near);
    Mix(s.fog_far);
    Mix(s.banner);
    Mix(static_cast<std::uint64_t>(s.members.size()));
    for (const TraceActor& a : s.members) {
        Mix(a.state);
        Mix(static_cast<std::uint64_t>(a.slot));
        Mix(a.x);
        Mix(a.y);
        Mix(a.z);
    }
    Mix(static_cast<std::uint64_t>(s.enemies.size()));
    for (const TraceActor& a : s.enemies) {
        Mix(a.state);
        Mix(static_cast<std::uint64_t>(a.hp));
        Mix(a.x);
        Mix(a.y);
        Mix(a.z);
    }
    Mix(static_cast<std::uint64_t>(s.has_boss));
    Mix(s.boss_state);
    Mix(static_cast<std::uint64_t>(s.spears_flying));
}
