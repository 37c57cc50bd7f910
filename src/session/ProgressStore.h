#pragma once
// The scene's saved progress: what was read at start-up and what is written whenever it
// changes. Without saved data attached (headless runs) it keeps the defaults and writes
// nothing. A save that cannot be read gives the defaults with one log line and is replaced
// by the next write; a save of a newer version is never overwritten.
#include <memory>
#include <string>

#include "session/SavedProgress.h"
#include "engine/platform/SavedData.h"
#include "engine/scene/Scene.h"

namespace content {

class ProgressStore : public engine::SceneSubsystem {
public:
    explicit ProgressStore(engine::Scene&) {}

    // Takes the saved data and reads the progress from it (or starts from the defaults
    // without reading, for a run that resets it anyway).
    void Attach(std::unique_ptr<engine::SavedData> data, bool b_read = true);
    bool Attached() const { return data_ != nullptr; }
    bool KeepsNewerSave() const { return b_keep_newer_; }
    const SavedProgress& Progress() const { return progress_; }

    // Record a change and write it at once (when attached and allowed).
    void SetMapIndex(int map_index);
    void SetSettings(const GameSettings& settings);
    int Writes() const { return writes_; }   // successful writes so far

    // Removes the save; the progress goes back to the defaults. False with one log line.
    bool Reset();

private:
    void Write();

    std::unique_ptr<engine::SavedData> data_;
    SavedProgress progress_;
    bool b_keep_newer_ = false;
    int writes_ = 0;
};

}  // namespace content
