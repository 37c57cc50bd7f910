#pragma once
// Saved data: one small text the game keeps between runs (progress, settings). On the desktop
// it is a file replaced atomically (written beside it, flushed to the disk, then renamed over
// it), so a crash or power loss mid-write leaves the previous text whole; in the browser it
// is an entry of the page's local storage.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SavedData {
public:
    enum class ReadResult { OK, MISSING, FAILED };

    virtual ~SavedData() = default;
    // OK fills `text`; MISSING when nothing was saved yet; FAILED with one line in `error`.
    virtual ReadResult Read(std::string& text, std::string& error) = 0;
    virtual bool Write(std::string_view text, std::string& error) = 0;
    virtual bool Clear(std::string& error) = 0;   // true when nothing is saved afterwards
    virtual std::string Where() const = 0;        // for log lines: the file or storage key
};

// A file at `path`; its folder is created on the first write. The write goes to `path` +
// ".tmp" first: a stale temporary file from an interrupted write is simply replaced.
std::unique_ptr<SavedData> MakeFileSavedData(std::string path);
// The per-user data folder of a game: $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>;
// "" when neither variable gives an absolute path.
std::string UserDataFolder(std::string_view folder);
// The browser's local storage under `key`; null outside the browser build.
std::unique_ptr<SavedData> MakeBrowserSavedData(std::string key);
// The user's own saved data `name` of `game`: UserDataFolder(game)/name.json on the desktop,
// the local storage entry "game.name" in the browser; null when the desktop has no data folder.
std::unique_ptr<SavedData> OpenUserSavedData(std::string_view game, std::string_view name);

}  // namespace engine
