#pragma once
// The scene's saved progress: what was read at start-up and what is written whenever it
// changes. Without saved data attached (headless runs) it keeps the defaults and writes
// nothing. A save that cannot be parsed gives the defaults with one log line and is replaced
// by the next write. A save that is not this game's (a newer or unreadable version) or a place
// that cannot be read (a device, a pipe, no permission) is left as it is: the run goes on
// with the defaults and keeps nothing.
//
// Every write merges into the save as it is then (see MergeSavedProgress), so other runs
// saving into the same file lose nothing and each run's report of its own writes is true.
#include <cstdint>
#include <functional>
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
    bool KeepsNothing() const { return b_keep_nothing_; }   // the save is left as it is this run
    const SavedProgress& Progress() const { return progress_; }

    // Record a change and write it at once (when attached and allowed). The map reached only
    // grows: replaying an earlier stage leaves it where it is.
    void SetMapIndex(int map_index);
    // A won stage: keeps the higher of the saved best and this one (members and stars each).
    // True when `live` beats the stage's best members (the first win of a stage does).
    bool RecordWin(int map_index, int live, int stars);
    // A won daily stage of `day`: keeps the day's most members (a later day starts afresh).
    // True when `live` beats the day's best.
    bool RecordDailyWin(int day, int live);
    // The settings in effect: the saved ones, with shake and flashes off where the player never
    // chose them and the system asks for reduced motion.
    GameSettings Settings() const;
    // Sets the settings; one equal to what Settings() shows keeps its saved value and time, so
    // only what the player changed counts as chosen.
    void SetSettings(const GameSettings& settings);
    // The system's (or the command line's) wish for reduced motion: the default of shake and
    // flashes. Set before the settings are first read.
    void SetPrefersReducedMotion(bool b_reduced) { b_reduced_motion_ = b_reduced; }
    int Writes() const { return writes_; }   // successful writes so far
    bool WriteFailed() const { return b_write_failed_; }   // a write this run could not make

    // Forgets the saved progress: the defaults, under a new generation (the settings too unless
    // `b_keep_settings`). False with one log line.
    bool Reset(bool b_keep_settings = false);

    // Milliseconds since 1970 for the settings' change times (tests set their own).
    std::function<std::int64_t()> now_ms;

private:
    void Write();
    void Report(const std::string& line);   // one log line, not repeated while it stays the same

    std::unique_ptr<engine::SavedData> data_;
    SavedProgress progress_;
    bool b_keep_nothing_ = false;
    bool b_superseded_ = false;   // another run reset the progress after this one read it
    bool b_reduced_motion_ = false;
    bool b_write_failed_ = false;
    int writes_ = 0;
    std::string last_report_;
};

}  // namespace content
