#pragma once
// What the game remembers between runs: the map the stage is on (the HUD's stage number is
// map_index + 1) and the player's settings, as a small JSON text:
//
//   {"version":4,"generation":0,"map_index":1,"stage":2,
//    "settings":{"music":2,"effects":1,"shake":true,"flashes":true,"large_text":false,
//                "tap_steer":false,"haptics":true,"language":"ja"},
//    "settings_changed":{"music":0,"effects":1767323000000,...,"language":1767323000000},
//    "bests":[[9,2],[0,0],...],"daily":[20820,9]}
//
// "music" and "effects" are volumes: 0 off, 1 low, 2 full. "language" is "" while the player
// has not chosen one (the system's language is shown).
// "bests" holds, per stage of the campaign's cycle (map_index modulo kBestStages), the most
// members that reached the boss in a won stage and the most stars won there ([0,0]: never won).
// "daily" is the latest daily stage played to a win: its day (since 1970-01-01, UTC) and the
// most members that reached its boss; [0,0] before the first.
// Version 1 (without "generation", "settings_changed" and "bests"), version 2 (without
// "bests") and version 3 (without "daily" too) still load: their one "sound" switch (and its
// change time) becomes both volumes, full or off, and what they lack keeps its defaults.
//
// Several runs may save into one file, so a write merges into what is saved (MergeSavedProgress):
// - progress (the map reached, and what later joins it) counts only from the newest
//   generation; a reset raises the generation, so a run that started before it cannot bring
//   the forgotten progress back. Within a generation the furthest map wins.
// - bests count from the newest generation too; within it each stage keeps its highest, and
//   the daily best is the later day's (the higher members for the same day).
// - each setting carries the time of its last change: the latest change wins, field by field
//   (a tie goes to the writer).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/GameSettings.h"

namespace content {

// When each setting was last changed: milliseconds since 1970 (0: never, the default).
struct SETTING_TIMES {
    std::int64_t music = 0;
    std::int64_t effects = 0;
    std::int64_t shake = 0;
    std::int64_t flashes = 0;
    std::int64_t large_text = 0;
    std::int64_t tap_steer = 0;
    std::int64_t haptics = 0;
    std::int64_t language = 0;

    bool operator==(const SETTING_TIMES&) const = default;
};

// The best result of one stage: 0 and 0 while it has never been won.
struct STAGE_BEST {
    static constexpr int kMaxLive = 1000;   // beyond this a save is nonsense
    static constexpr int kMaxStars = 3;
    int live = 0;    // members alive when the boss came on
    int stars = 0;   // 1 to 3 for a win

    bool operator==(const STAGE_BEST&) const = default;
};

// The best of the latest daily stage won: its day and members at the boss.
struct DAILY_BEST {
    static constexpr int kMaxDay = 2932896;   // 9999-12-31
    int day = 0;
    int live = 0;

    bool operator==(const DAILY_BEST&) const = default;
};

struct SavedProgress {
    static constexpr int kVersion = 4;
    static constexpr int kMaxMapIndex = 1000000;   // beyond this a save is nonsense
    static constexpr int kBestStages = 20;         // the stages of one campaign cycle

    std::int64_t generation = 0;   // raised by every reset
    int map_index = 0;
    GameSettings settings;
    SETTING_TIMES settings_changed;
    std::array<STAGE_BEST, kBestStages> bests{};
    DAILY_BEST daily;

    // The best of the stage `map_index` plays (its place in the cycle).
    static int BestSlot(int map_index) { return map_index < 0 ? 0 : map_index % kBestStages; }

    bool operator==(const SavedProgress&) const = default;
};

enum class SavedProgressRead {
    OK,         // `out` holds the save
    INVALID,    // unreadable or nonsense: `out` untouched, `why` says what is wrong
    NOT_OURS,   // a version this game cannot read (newer, or not an integer): keep it as it is
};

SavedProgressRead ParseSavedProgress(std::string_view text, SavedProgress& out, std::string& why);
std::string FormatSavedProgress(const SavedProgress& progress);

// Sets the settings that differ from `progress.settings` to `settings`, each stamped with
// `now_ms` (or just after its previous stamp, so a later change never sorts before it).
void ChangeSettings(SavedProgress& progress, const GameSettings& settings, std::int64_t now_ms);

// The save after `writer` merges into `saved` (null: nothing usable is saved). A writer
// whose generation is older than the saved one adds its settings changes but no progress.
SavedProgress MergeSavedProgress(const SavedProgress* saved, const SavedProgress& writer);

// What a reset leaves: the defaults, one generation above both, every setting stamped `now_ms`
// so that the settings of runs started before the reset count as older.
SavedProgress ResetSavedProgress(const SavedProgress* saved, const SavedProgress& writer, std::int64_t now_ms);

}  // namespace content
