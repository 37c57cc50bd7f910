#pragma once
// Saved data: one small text the game keeps between runs (progress, settings). On the desktop
// it is a file that is replaced whole (written beside it under a fresh name, flushed to the
// disk, then renamed over it), so a crash or power loss mid-write leaves the previous text
// whole; in the browser it is an entry of the page's local storage.
//
// Several runs may share one save. A change is therefore an update, not a blind write: under
// a lock (one task in the browser) the saved text is read again, the caller merges its change
// into it, and the result replaces it, so no run's change is lost to another's.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SavedData {
public:
    enum class ReadResult { OK, MISSING, FAILED };
    // Given what is saved now (`read` OK: `current`; MISSING: nothing yet), fills `next`, or
    // returns false with one line in `why` to leave the save as it is.
    using Merge = std::function<bool(ReadResult read, std::string_view current, std::string& next, std::string& why)>;

    virtual ~SavedData() = default;
    // OK fills `text`; MISSING when nothing was saved yet; FAILED with one line in `error`
    // (unreadable, too large, or not a regular file: a device or a pipe is never opened).
    virtual ReadResult Read(std::string& text, std::string& error) = 0;
    // Read, merge and replace as one step. False with one line in `error` when the save
    // cannot be read or written or the merge declined; the save is then as it was.
    virtual bool Update(const Merge& merge, std::string& error) = 0;
    virtual std::string Where() const = 0;   // for log lines: the file or storage key
};

// A file at `path`; its folder is created on the first write. Writers take a lock on
// `path` + ".lock" beside it; a writer that cannot get it within a few seconds gives up.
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
