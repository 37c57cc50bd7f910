#pragma once
// What the game remembers between runs: the map the stage is on (the HUD's stage number is
// map_index + 1) and the player's settings, as a small JSON text:
//
//   {"version":1,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":"ja"}}
//
// "language" is "" while the player has not chosen one (the system's language is shown).
#include <string>
#include <string_view>

#include "session/GameSettings.h"

namespace content {

struct SavedProgress {
    static constexpr int kVersion = 1;
    static constexpr int kMaxMapIndex = 1000000;   // beyond this a save is nonsense

    int map_index = 0;
    GameSettings settings;

    bool operator==(const SavedProgress&) const = default;
};

enum class SavedProgressRead {
    OK,         // `out` holds the save
    INVALID,    // unreadable or nonsense: `out` untouched, `why` says what is wrong
    NEWER,      // written by a newer game: `out` untouched, and the save must be kept as it is
};

SavedProgressRead ParseSavedProgress(std::string_view text, SavedProgress& out, std::string& why);
std::string FormatSavedProgress(const SavedProgress& progress);

}  // namespace content
