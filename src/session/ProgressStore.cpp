/*
 * Holds one run's copy of the progress and carries changes to the attached save. Attach fills the
 * copy; the recording methods change it in memory first and then call Write, which merges it with
 * what the save holds at that moment. Reset goes its own way and replaces both. When the save may
 * not be touched, a flag turns Write into a no-op while the copy in memory keeps changing, so the
 * run still sees its own progress.
 */
#include "session/ProgressStore.h"

#include <algorithm>
#include <chrono>

#include "engine/platform/HomeScreen.h"
#include "engine/platform/Log.h"

namespace content {
namespace {

// Change times go into the save, so they need a clock whose zero is the same in another run; a
// steady clock does not promise that.
std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// What is saved now, for a merge: null when there is nothing usable (a first save, or text that
// cannot be parsed, which the merge replaces). False when the save is not this game's.
bool SavedNow(engine::SavedData::ReadResult read, std::string_view text, SavedProgress& out, bool& b_usable,
              std::string& why) {
    b_usable = false;
    if (read != engine::SavedData::ReadResult::OK) return true;
    const SavedProgressRead parsed = ParseSavedProgress(text, out, why);
    if (parsed == SavedProgressRead::NOT_OURS) return false;
    b_usable = parsed == SavedProgressRead::OK;
    return true;
}

}  // namespace

void ProgressStore::Attach(std::unique_ptr<engine::SavedData> data, bool b_read) {
    data_ = std::move(data);
    progress_ = SavedProgress{};
    b_keep_nothing_ = false;
    b_superseded_ = false;
    // The write count and the failed-write flag are not cleared with the rest: they cover the life
    // of the store, not one save.
    last_report_.clear();
    if (!data_ || !b_read) return;
    std::string text, why;
    const auto read = data_->Read(text, why);
    if (read == engine::SavedData::ReadResult::MISSING) return;   // a first run
    if (read == engine::SavedData::ReadResult::FAILED) {
        b_keep_nothing_ = true;
        Report("spearsquad: " + why + "; this run starts at stage 1 and keeps no progress");
        return;
    }
    const SavedProgressRead parsed = ParseSavedProgress(text, progress_, why);
    if (parsed == SavedProgressRead::OK) return;
    if (parsed == SavedProgressRead::NOT_OURS) {
        b_keep_nothing_ = true;
        Report("spearsquad: saved progress in " + data_->Where() + " left as it is (" + why +
               "); this run starts at stage 1 and saves nothing");
        return;
    }
    Report("spearsquad: saved progress in " + data_->Where() + " is unusable (" + why +
           "); starting at stage 1 with the default settings");
}

void ProgressStore::SetMapIndex(int map_index) {
    // With map 7 reached, 3 and 7 both return here and cause no write.
    if (map_index <= progress_.map_index) return;
    progress_.map_index = map_index;
    Write();
}

bool ProgressStore::RecordWin(int map_index, int live, int stars) {
    STAGE_BEST& best = progress_.bests[SavedProgress::BestSlot(map_index)];
    // Worked out before best, a reference into progress_, is overwritten. With 40 members and 2
    // stars saved, a win with 35 and 3 leaves 40 and 3: that is written, yet the result is false
    // because the members did not improve.
    const bool b_new_best = live > best.live;
    const STAGE_BEST next{std::max(best.live, live), std::max(best.stars, stars)};
    if (next == best) return false;
    best = next;
    Write();
    return b_new_best;
}

bool ProgressStore::RecordDailyWin(int day, int live) {
    DAILY_BEST& best = progress_.daily;
    // With day 10 saved at 30 members, day 9 is refused, day 10 needs at least 31, and day 11 is
    // taken whatever its count.
    if (day < best.day || (day == best.day && live <= best.live)) return false;
    best = {day, live};
    Write();
    return true;
}

GameSettings ProgressStore::Settings() const {
    GameSettings shown = progress_.settings;
    // A change time of 0 marks a setting the player never chose. Only the returned copy is
    // altered, so the saved value outlives a run with reduced motion.
    if (b_reduced_motion_ && progress_.settings_changed.shake == 0) shown.b_shake = false;
    if (b_reduced_motion_ && progress_.settings_changed.flashes == 0) shown.b_flashes = false;
    return shown;
}

void ProgressStore::SetSettings(const GameSettings& wanted) {
    // A setting shown otherwise than saved (a default of reduced motion) counts as changed when
    // it differs from what is shown, and as unchanged when it is what is shown.
    GameSettings settings = wanted;
    const GameSettings shown = Settings();
    auto follow_shown = [&](bool GameSettings::*member) {
        // Say shake is saved as on and shown as off. Asking for off matches what is shown, so the
        // saved on is put back and no change remains. Asking for on first sets the saved value to
        // off, so the comparison below finds a difference to stamp.
        if (settings.*member == shown.*member)
            settings.*member = progress_.settings.*member;
        else
            progress_.settings.*member = shown.*member;   // stamped as changed below
    };
    follow_shown(&GameSettings::b_shake);
    follow_shown(&GameSettings::b_flashes);
    if (settings == progress_.settings) return;
    ChangeSettings(progress_, settings, now_ms ? now_ms() : WallClockMs());
    Write();
}

bool ProgressStore::Reset(bool b_keep_settings) {
    const std::int64_t now = now_ms ? now_ms() : WallClockMs();
    // Copied before progress_ is cleared, because the callback below still needs what this run
    // held.
    SavedProgress writer = progress_;
    const GameSettings shown = Settings();
    // What the reset leaves, stamped now: the defaults as this run shows them, or the settings
    // as shown (a default of reduced motion stays what it was).
    auto leave_settings = [&](SavedProgress& reset) {
        if (b_keep_settings) {
            reset.settings = shown;
        } else if (b_reduced_motion_) {
            reset.settings.b_shake = reset.settings.b_flashes = false;
        }
    };
    // The copy in memory is reset first, so a run without saved data, or one whose save refuses
    // the reset, still goes on from the defaults.
    progress_ = SavedProgress{};
    leave_settings(progress_);
    // Lifts a block set by Attach or by an earlier failure, so writes resume once this reset
    // succeeds.
    b_keep_nothing_ = false;
    b_superseded_ = false;
    if (!data_) return true;
    SavedProgress reset;
    std::string error;
    const bool b_done = data_->Update(
        [&](engine::SavedData::ReadResult read, std::string_view text, std::string& next, std::string& why) {
            SavedProgress saved;
            bool b_usable = false;
            if (!SavedNow(read, text, saved, b_usable, why)) {
                why = "saved progress in " + data_->Where() + " left as it is (" + why + "); nothing reset";
                return false;
            }
            reset = ResetSavedProgress(b_usable ? &saved : nullptr, writer, now);
            leave_settings(reset);
            next = FormatSavedProgress(reset);
            return true;
        },
        error);
    if (!b_done) {
        // The cleared copy must not be merged into progress that was not reset, so this run stops
        // writing until a later Attach or Reset.
        b_keep_nothing_ = true;
        Report("spearsquad: " + error);
        return false;
    }
    // Taken over only after Update has succeeded, so memory holds exactly what was saved, its
    // generation included.
    progress_ = reset;
    engine::LogLine("spearsquad: saved progress in " + data_->Where() + " reset to stage 1");
    return true;
}

void ProgressStore::Write() {
    if (!data_ || b_keep_nothing_) return;
    bool b_not_ours = false, b_newer_generation = false;
    std::string error;
    const bool b_done = data_->Update(
        [&](engine::SavedData::ReadResult read, std::string_view text, std::string& next, std::string& why) {
            SavedProgress saved;
            bool b_usable = false;
            if (!SavedNow(read, text, saved, b_usable, why)) {
                b_not_ours = true;
                why = "saved progress in " + data_->Where() + " is no longer this game's (" + why +
                      "); left as it is, and this run saves nothing more";
                return false;
            }
            // Once another run has reset the progress, this run's stages belong to the
            // forgotten progress: it keeps its generation, so the merge never takes them.
            b_newer_generation = b_usable && saved.generation > progress_.generation;
            next = FormatSavedProgress(MergeSavedProgress(b_usable ? &saved : nullptr, progress_));
            return true;
        },
        error);
    if (!b_done) {
        // Only a save that is not this game's ends writing. After another failure the next change
        // tries again with the whole progress, so nothing recorded meanwhile is lost to it;
        // WriteFailed stays true even then.
        b_keep_nothing_ = b_not_ours;
        b_write_failed_ = b_write_failed_ || !b_not_ours;
        Report(b_not_ours ? "spearsquad: " + error : "spearsquad: progress not saved: " + error);
        return;
    }
    ++writes_;
    // After a success the same failure is news again and gets its own log line.
    last_report_.clear();
    if (progress_.map_index > 0)
        engine::HomeScreen::ProgressSaved(progress_.map_index,
                                          ShownLanguage(progress_.settings) == engine::SystemLanguage::JAPANESE);
    if (b_newer_generation && !b_superseded_) {
        b_superseded_ = true;
        engine::LogLine("spearsquad: the saved progress was reset by another run; this run's stages are no longer "
                        "saved (its settings still are)");
    }
}

void ProgressStore::Report(const std::string& line) {
    if (line == last_report_) return;
    last_report_ = line;
    engine::LogLine(line);
}

}  // namespace content
