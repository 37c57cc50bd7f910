#pragma once
// What the game remembers between runs: the map the stage is on (the HUD's stage number is
// map_index + 1) and the player's settings, as a small JSON text:
//
//   {"version":2,"generation":0,"map_index":1,"stage":2,
//    "settings":{"sound":true,"haptics":true,"language":"ja"},
//    "settings_changed":{"sound":0,"haptics":0,"language":1767323000000}}
//
// "language" is "" while the player has not chosen one (the system's language is shown).
// Version 1 (the same without "generation" and "settings_changed") still loads.
//
// Several runs may save into one file, so a write merges into what is saved (MergeSavedProgress):
// - progress (the map reached, and what later joins it) counts only from the newest
//   generation; a reset raises the generation, so a run that started before it cannot bring
//   the forgotten progress back. Within a generation the furthest map wins.
// - each setting carries the time of its last change: the latest change wins, field by field
//   (a tie goes to the writer).
#include <cstdint>
#include <string>
#include <string_view>

#include "session/GameSettings.h"

namespace content {

// When each setting was last changed: milliseconds since 1970 (0: never, the default).
struct SETTING_TIMES {
    std::int64_t sound = 0;
    std::int64_t haptics = 0;
    std::int64_t language = 0;

    bool operator==(const SETTING_TIMES&) const = default;
};

struct SavedProgress {
    static constexpr int kVersion = 2;
    static constexpr int kMaxMapIndex = 1000000;   // beyond this a save is nonsense

    std::int64_t generation = 0;   // raised by every reset
    int map_index = 0;
    GameSettings settings;
    SETTING_TIMES settings_changed;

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
