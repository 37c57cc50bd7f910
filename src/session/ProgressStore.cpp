#include "session/ProgressStore.h"

#include "engine/platform/Log.h"

namespace content {

void ProgressStore::Attach(std::unique_ptr<engine::SavedData> data, bool b_read) {
    data_ = std::move(data);
    progress_ = SavedProgress{};
    b_keep_newer_ = false;
    if (!data_ || !b_read) return;
    std::string text, why;
    const auto read = data_->Read(text, why);
    if (read == engine::SavedData::ReadResult::MISSING) return;   // a first run
    if (read == engine::SavedData::ReadResult::OK) {
        const SavedProgressRead parsed = ParseSavedProgress(text, progress_, why);
        if (parsed == SavedProgressRead::OK) return;
        if (parsed == SavedProgressRead::NEWER) {
            b_keep_newer_ = true;
            engine::LogLine("spearsquad: saved progress in " + data_->Where() + " left as it is (" + why +
                            "); this run starts at stage 1 and saves nothing");
            return;
        }
        why = "saved progress in " + data_->Where() + " is unusable (" + why + ")";
    }
    engine::LogLine("spearsquad: " + why + "; starting at stage 1 with the default settings");
}

void ProgressStore::SetMapIndex(int map_index) {
    if (map_index == progress_.map_index) return;
    progress_.map_index = map_index;
    Write();
}

void ProgressStore::SetSettings(const GameSettings& settings) {
    if (settings == progress_.settings) return;
    progress_.settings = settings;
    Write();
}

bool ProgressStore::Reset() {
    progress_ = SavedProgress{};
    b_keep_newer_ = false;
    if (!data_) return true;
    std::string error;
    if (data_->Clear(error)) {
        engine::LogLine("spearsquad: saved progress in " + data_->Where() + " cleared");
        return true;
    }
    engine::LogLine("spearsquad: " + error);
    return false;
}

void ProgressStore::Write() {
    if (!data_ || b_keep_newer_) return;
    std::string error;
    if (data_->Write(FormatSavedProgress(progress_), error)) {
        ++writes_;
        return;
    }
    engine::LogLine("spearsquad: progress not saved: " + error);
}

}  // namespace content
