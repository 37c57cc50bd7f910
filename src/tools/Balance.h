#pragma once
// The balance report (`--balance N`): each map played with N seeds by each player (idle,
// random steering, the built-in player), headless on all cores; per map and player the win
// rate, the members alive at the boss and lost on the road, and the stage's length; last,
// one line of win rates. Optionally a picture of it (`--balance-plot FILE.png`).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/StageSession.h"

namespace tools {

constexpr int kBalanceMaps = 2;   // the two map sheets of one document, map numbers 0 and 1

struct SPREAD {
    float min = 0, median = 0, max = 0;
};
SPREAD Spread(std::vector<float> values);   // all 0 for no values

struct PLAYER_SUMMARY {
    int stages = 0, wins = 0;
    SPREAD alive_at_boss, lost_on_road, seconds;
    SPREAD boss_seconds;   // of the stages that reached the boss
    SPREAD felled_share;   // the share of the road's enemies felled on it
    std::array<float, kCurveBins> median_curve{};   // median live members along the course
    float WinRate() const { return stages ? static_cast<float>(wins) / static_cast<float>(stages) : 0.0f; }
};

struct BALANCE {
    int seeds = 0;
    bool b_campaign = false;   // maps are the campaign's stages (map number = stage - 1)
    std::vector<std::array<PLAYER_SUMMARY, kPlayerCount>> maps;   // [map][player]
};

// Sums up the stages of one map and player.
PLAYER_SUMMARY Summarize(const std::vector<STAGE_RESULT>& stages);

// Plays every map (`map_count` from map number 0; the campaign's chapters as the map data
// when `b_campaign`), player and seed 1..seeds, on `workers` threads, a game context each.
BALANCE PlayBalance(int seeds, int workers, int map_count = kBalanceMaps, bool b_campaign = false);

// The printed report: a block per map, then one line of win rates.
std::string FormatBalance(const BALANCE& balance);

// `--balance`: plays the map data of `map_data_file` (every stage of the campaign when empty), prints
// the report and writes the picture when `plot_file` is given. Returns the exit code: 2 for
// a map data file that cannot be read; 1, with one line for each problem and no report, for
// map data that stops a stage (the stage would build an empty road, as the game does).
int RunBalance(int seeds, const std::string& map_data_file, const std::string& plot_file);

}  // namespace tools
