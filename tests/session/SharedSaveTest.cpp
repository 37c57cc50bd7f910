// Several runs saving into one save: the merge rule, a reset that another run cannot undo, and
// pairs of real processes writing at the same moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "MemorySavedData.h"
#include "session/ProgressStore.h"
#include "session/SavedProgress.h"
#include "engine/platform/Log.h"
#include "engine/platform/SavedData.h"
#include "engine/scene/Scene.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

SavedProgress At(std::int64_t generation, int map_index) {
    SavedProgress p;
    p.generation = generation;
    p.map_index = map_index;
    return p;
}

GameSettings Muted() {
    GameSettings s;
    s.music_volume = GameSettings::kVolumeOff;
    return s;
}

}  // namespace

TEST(SavedProgressMergeTest, FurthestMapOfTheNewestGenerationAndTheLatestChangeOfEachSetting) {
    struct Case {
        const char* name;
        SavedProgress saved, writer;
        std::int64_t want_generation;
        int want_map;
    };
    const Case cases[] = {
        {"the saved map is further", At(0, 5), At(0, 3), 0, 5},
        {"the writer's map is further", At(0, 5), At(0, 7), 0, 7},
        {"a writer from before a reset adds no progress", At(2, 0), At(1, 9), 2, 0},
        {"a writer that reset since drops the older progress", At(2, 8), At(3, 1), 3, 1},
    };
    for (const Case& c : cases) {
        const SavedProgress merged = MergeSavedProgress(&c.saved, c.writer);
        EXPECT_EQ(merged.generation, c.want_generation) << c.name;
        EXPECT_EQ(merged.map_index, c.want_map) << c.name;
    }
    EXPECT_EQ(MergeSavedProgress(nullptr, At(4, 6)), At(4, 6)) << "nothing saved: the writer's";

    SavedProgress saved, writer;
    saved.settings.music_volume = GameSettings::kVolumeOff;   // changed later than the writer's sound
    saved.settings_changed.music = 200;
    writer.settings_changed.music = 100;
    saved.settings_changed.haptics = 300;
    writer.settings.b_haptics = false;   // the same time: the writer's
    writer.settings_changed.haptics = 300;
    writer.settings.b_language_chosen = true;   // never changed in the save
    writer.settings.language = engine::SystemLanguage::JAPANESE;
    writer.settings_changed.language = 50;
    const SavedProgress merged = MergeSavedProgress(&saved, writer);
    EXPECT_EQ(merged.settings.music_volume, GameSettings::kVolumeOff);
    EXPECT_FALSE(merged.settings.b_haptics);
    EXPECT_TRUE(merged.settings.b_language_chosen);
    EXPECT_EQ(merged.settings_changed, (SETTING_TIMES{.music = 200, .haptics = 300, .language = 50}));
}

// Bests merge per stage within the newest generation: each stage keeps its most members and its
// most stars; a writer from before a reset adds none, one after it replaces the older ones.
TEST(SavedProgressMergeTest, EachStageKeepsItsHighestBestOfTheNewestGeneration) {
    SavedProgress saved = At(1, 4), writer = At(1, 4);
    saved.bests[0] = {9, 2};
    writer.bests[0] = {7, 3};
    saved.bests[1] = {6, 1};
    writer.bests[3] = {12, 3};
    const SavedProgress merged = MergeSavedProgress(&saved, writer);
    EXPECT_EQ(merged.bests[0], (STAGE_BEST{9, 3}));
    EXPECT_EQ(merged.bests[1], (STAGE_BEST{6, 1}));
    EXPECT_EQ(merged.bests[3], (STAGE_BEST{12, 3}));
    EXPECT_EQ(merged.bests[2], STAGE_BEST{});

    SavedProgress old = At(0, 9);
    old.bests[5] = {15, 3};
    EXPECT_EQ(MergeSavedProgress(&saved, old).bests, saved.bests) << "from before a reset";
    SavedProgress fresh = At(2, 0);
    EXPECT_EQ(MergeSavedProgress(&saved, fresh).bests, fresh.bests) << "after a reset";
}

// The daily best is the later day's; for the same day the most members; none across a reset.
TEST(SavedProgressMergeTest, TheDailyBestIsTheLatestDaysHighest) {
    struct Case {
        const char* name;
        DAILY_BEST saved, writer, want;
    } const cases[] = {
        {"same day, more members", {20820, 6}, {20820, 9}, {20820, 9}},
        {"same day, fewer members", {20820, 9}, {20820, 6}, {20820, 9}},
        {"a later day replaces", {20820, 12}, {20821, 3}, {20821, 3}},
        {"an earlier day adds nothing", {20821, 3}, {20820, 12}, {20821, 3}},
    };
    for (const Case& c : cases) {
        SavedProgress saved = At(1, 4), writer = At(1, 4);
        saved.daily = c.saved;
        writer.daily = c.writer;
        EXPECT_EQ(MergeSavedProgress(&saved, writer).daily, c.want) << c.name;
    }
    SavedProgress saved = At(1, 4), old = At(0, 4);
    saved.daily = {20820, 5};
    old.daily = {20821, 11};
    EXPECT_EQ(MergeSavedProgress(&saved, old).daily, saved.daily) << "from before a reset";
}

// Run A resets while run B plays on: B's later stages belong to the forgotten progress and
// never come back, B says so once, and B's settings changes after the reset still count.
TEST(SharedSaveTest, AResetInOneRunCannotBeUndoneByAnother) {
    std::string text;
    bool b_present = false;
    std::vector<std::string> log;
    auto previous = engine::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    std::int64_t clock = 1000;
    engine::Scene scene_a, scene_b;
    ProgressStore& a = scene_a.Subsystem<ProgressStore>();
    ProgressStore& b = scene_b.Subsystem<ProgressStore>();
    for (ProgressStore* store : {&a, &b}) {
        store->now_ms = [&clock] { return clock; };
        store->Attach(std::make_unique<MemorySavedData>(&text, &b_present));
    }
    b.SetMapIndex(6);
    clock = 2000;
    ASSERT_TRUE(a.Reset());
    log.clear();
    b.SetMapIndex(7);
    b.SetMapIndex(8);
    EXPECT_EQ(b.Writes(), 3) << "B's writes succeed; they just carry no progress";
    EXPECT_EQ(log.size(), 1u) << "B says once that its stages are no longer saved";
    clock = 3000;
    b.SetSettings(Muted());
    SavedProgress saved;
    std::string why;
    ASSERT_EQ(ParseSavedProgress(text, saved, why), SavedProgressRead::OK) << why;
    EXPECT_EQ(saved.generation, 1);
    EXPECT_EQ(saved.map_index, 0);
    EXPECT_EQ(saved.settings.music_volume, GameSettings::kVolumeOff) << "a change made after the reset is kept";
    a.SetMapIndex(1);
    ASSERT_EQ(ParseSavedProgress(text, saved, why), SavedProgressRead::OK) << why;
    EXPECT_EQ(saved.map_index, 1) << "the run that reset keeps saving its stages";
    engine::SetLogSink(std::move(previous));
}

// Pairs of processes attach to one save file, both read it, and then both write at the same
// moment, each a map and a setting of its own. Every write reports success and the save ends
// with both runs' changes: the further map, A's sound and B's vibration.
TEST(SharedSaveTest, PairsOfRunsSavingAtOnceLoseNothing) {
    const fs::path folder = fs::temp_directory_path() / ("shared_save_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "progress.json").string();
    constexpr int kPairs = 200;

    // In the child: attach, wait for the start, make the changes; exit 0 when every write
    // succeeded and nothing was logged.
    int gate[2], ready[2];   // the parent closes gate[1] to start both; each child writes to ready[1]
    auto spawn = [&](const std::function<void(ProgressStore&)>& change) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::close(gate[1]);
        ::close(ready[0]);
        int lines = 0;
        engine::SetLogSink([&lines](std::string_view) { ++lines; });
        engine::Scene scene;
        ProgressStore& store = scene.Subsystem<ProgressStore>();
        store.Attach(engine::MakeFileSavedData(path));
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        ::close(ready[1]);
        while (::read(gate[0], &byte, 1) > 0) {   // until the parent closes the gate
        }
        change(store);
        ::_exit(store.Writes() == 2 && lines == 0 ? 0 : 1);
    };
    int failed_reports = 0, lost = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        SavedProgress start = At(0, 2);
        std::string error;
        ASSERT_TRUE(engine::MakeFileSavedData(path)->Update(
            [&](engine::SavedData::ReadResult, std::string_view, std::string& next, std::string&) {
                next = FormatSavedProgress(start);
                return true;
            }, error)) << error;
        ASSERT_EQ(::pipe(gate), 0);
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t a = spawn([](ProgressStore& s) {
            s.SetMapIndex(3);
            s.SetSettings(Muted());
        });
        const pid_t b = spawn([](ProgressStore& s) {
            GameSettings still;
            still.b_haptics = false;
            s.SetSettings(still);
            s.SetMapIndex(5);
        });
        ::close(gate[0]);
        ::close(ready[1]);
        char bytes[2];
        for (int got = 0; got < 2;) {   // both have read the save
            const ssize_t n = ::read(ready[0], bytes, sizeof bytes);
            if (n <= 0) break;
            got += static_cast<int>(n);
        }
        ::close(ready[0]);
        ::close(gate[1]);   // the start: both write at once
        for (pid_t pid : {a, b}) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed_reports;
        }
        SavedProgress end;
        std::string text, why;
        ASSERT_EQ(engine::MakeFileSavedData(path)->Read(text, why), engine::SavedData::ReadResult::OK) << why;
        ASSERT_EQ(ParseSavedProgress(text, end, why), SavedProgressRead::OK) << why;
        if (end.map_index != 5 || end.settings.music_volume != GameSettings::kVolumeOff || end.settings.b_haptics) ++lost;
    }
    EXPECT_EQ(failed_reports, 0) << "of " << 2 * kPairs << " runs";
    EXPECT_EQ(lost, 0) << "of " << kPairs << " pairs";
    std::vector<std::string> strays;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "progress.json" && entry.path().filename() != "progress.json.lock")
            strays.push_back(entry.path().filename().string());
    EXPECT_TRUE(strays.empty()) << strays.front();
    fs::remove_all(folder);
}
