#pragma once
// One JSON object per fixed step, written after the step: the stage's state as tests and
// balancing tools read it. The snapshot is filled by the game; fields keep their defaults
// ("" / 0 / empty / null) before the stage runs. The names (states, phase, banner) are the
// game's own static names, so filling a snapshot copies no text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TraceActor {
    std::string_view state;
    int slot = -1;      // members only
    int hp = 0;         // enemies only
    float x = 0, y = 0, z = 0;
};

struct TraceSnapshot {
    std::uint64_t step = 0;
    std::string_view phase;
    int phase_cnt = 0;
    float center_t = 0;
    float steer_x = 0;
    int map_index = 0;
    int live = 0;
    int boss_hp = 0;
    int boss_hp_max = 0;
    int boss_step = 0;
    float fog_near = 0;
    float fog_far = 0;
    std::string_view banner;
    std::vector<TraceActor> members;
    std::vector<TraceActor> enemies;
    bool has_boss = false;
    std::string_view boss_state;
    int spears_flying = 0;
};

// Appends the snapshot as one line of JSON (without the newline) to `out`.
void AppendTraceLine(const TraceSnapshot& snapshot, std::string& out);
