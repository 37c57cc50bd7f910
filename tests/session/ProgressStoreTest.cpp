// The saved progress as the game reads and writes it: the text, what counts as unusable,
// the one log line, and a newer save that is left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/ProgressStore.h"
#include "MemorySavedData.h"
#include "session/SavedProgress.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

using namespace content;

namespace {

// Runs a ProgressStore against a save held in memory as a string and a presence flag, so a test
// can hand in any text, act through the store's setters and then read what was left behind. Attach
// puts a new text under the scene's one store; calling it again with text_ plays the next run of
// the game, which reads what the last one wrote. References from earlier Attach calls therefore
// all name the same store. Log lines are collected while a test runs, because several tests count
// them as strictly as they compare the progress.
class ProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so it may stay installed only as long as the
        // test runs. The line arrives as a view and is copied into a string, since log_ is read
        // long after the call.
        previous_sink_ = engine::SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    // Putting the earlier sink back here, before the members are destroyed, keeps a later line
    // from being added to a log_ that is gone.
    void TearDown() override { engine::SetLogSink(std::move(previous_sink_)); }

    // The saved data gets pointers to text_ and b_present_, so both are set first and a write by
    // the store shows up in them. With b_present false there is no save at all, a quiet first run;
    // an empty text that is present counts as an unusable save and is logged. Passing text_ itself
    // is fine, as assigning a string to itself changes nothing.
    ProgressStore& Attach(const std::string& text, bool b_present = true) {
        text_ = text;
        b_present_ = b_present;
        ProgressStore& store = scene_.Subsystem<ProgressStore>();
        store.Attach(std::make_unique<MemorySavedData>(&text_, &b_present_));
        return store;
    }

    engine::Scene scene_;
    std::string text_;
    bool b_present_ = false;
    std::vector<std::string> log_;
    engine::LogSink previous_sink_;
};

// The two volumes differ from each other, so a mix-up of the two shows. Entries 0 and 19 are the
// first and the last of the twenty stages in a cycle, so a list written or read one short shows as
// well.
SavedProgress Sample() {
    SavedProgress p;
    p.map_index = 4;
    p.settings.music_volume = GameSettings::kVolumeOff;
    p.settings.effects_volume = GameSettings::kVolumeLow;
    p.settings.b_shake = false;
    p.settings.b_large_text = true;
    p.settings.b_language_chosen = true;
    p.settings.language = engine::SystemLanguage::JAPANESE;
    p.bests[0] = {14, 3};
    p.bests[19] = {6, 1};
    p.daily = {20820, 9};
    return p;
}

}  // namespace

TEST(SavedProgressTest, FormatThenParseGivesTheSameProgress) {
    for (SavedProgress p : {SavedProgress{}, Sample()}) {
        SavedProgress back;
        // A value neither sample has: a parse that reported OK without setting the field would
        // otherwise pass for the default progress.
        back.map_index = 99;
        std::string why;
        ASSERT_EQ(ParseSavedProgress(FormatSavedProgress(p), back, why), SavedProgressRead::OK) << why;
        EXPECT_EQ(back, p);
    }
    // The text holds the stage counted from 1 beside the map index counted from 0, so map_index 4
    // is written as stage 5. The two must agree, or the save is refused as unusable.
    EXPECT_NE(FormatSavedProgress(Sample()).find("\"stage\":5"), std::string::npos);
}

TEST_F(ProgressStoreTest, ASaveIsReadAndAFirstRunStartsQuietlyAtTheDefaults) {
    EXPECT_EQ(Attach(FormatSavedProgress(Sample())).Progress(), Sample());
    // This is the store that just loaded the sample, so attaching must also drop the progress it
    // held, not merely skip the reading.
    EXPECT_EQ(Attach("", false).Progress(), SavedProgress{});
    EXPECT_TRUE(log_.empty());
}

// Saves written before the merge (version 1), before the bests (version 2) and before the
// two volumes and the comfort settings (version 3) load with no stage won yet (version 3: its
// bests), their one sound switch as both volumes (with its change time), the rest at the
// defaults; they are written back in today's version.
TEST_F(ProgressStoreTest, OlderSavesLoad) {
    struct Case {
        const char* text;
        int want_volume;
        std::int64_t want_sound_time;
        bool b_bests;
    };
    // The first two texts carry no change time, or 0, for the sound, so both volumes get time 0.
    // In the third, sound true with time 77 must become full volume and 77 for music and effects
    // alike.
    const Case cases[] = {
        {R"({"version":1,"map_index":4,"stage":5,"settings":{"sound":false,"haptics":true,"language":"ja"}})",
         GameSettings::kVolumeOff, 0, false},
        {R"({"version":2,"generation":0,"map_index":4,"stage":5,"settings":{"sound":false,"haptics":true,"language":"ja"},"settings_changed":{"sound":0,"haptics":0,"language":0}})",
         GameSettings::kVolumeOff, 0, false},
        {R"({"version":3,"generation":0,"map_index":4,"stage":5,"settings":{"sound":true,"haptics":true,"language":"ja"},"settings_changed":{"sound":77,"haptics":0,"language":0},"bests":[[14,3]]})",
         GameSettings::kVolumeFull, 77, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from the defaults means that each field the old text lacks is compared too, not
        // just the ones set below.
        SavedProgress want;
        want.map_index = 4;
        want.settings.b_language_chosen = true;
        want.settings.language = engine::SystemLanguage::JAPANESE;
        want.settings.music_volume = want.settings.effects_volume = c.want_volume;
        want.settings_changed.music = want.settings_changed.effects = c.want_sound_time;
        if (c.b_bests) want.bests[0] = {14, 3};
        // The line break after the closing brace must be accepted, unlike the NUL and garbage tail
        // in the test of unusable saves.
        ProgressStore& store = Attach(std::string(c.text) + "\n");
        EXPECT_EQ(store.Progress(), want);
        EXPECT_TRUE(log_.empty());
        // The loaded index is 4, so 5 is a real change and forces a write; setting 4 again would
        // leave the old text in place.
        store.SetMapIndex(5);
        EXPECT_NE(text_.find("\"version\":4"), std::string::npos) << text_;
        EXPECT_NE(text_.find("\"daily\":[0,0]"), std::string::npos) << text_;
        EXPECT_NE(text_.find("\"map_index\":5"), std::string::npos) << text_;
        EXPECT_EQ(text_.find("\"sound\""), std::string::npos) << text_;
        // The comma after the second pair shows that the list is written on past the one pair the
        // version 3 text had.
        EXPECT_NE(text_.find(c.b_bests ? "\"bests\":[[14,3],[0,0]," : "\"bests\":[[0,0],"), std::string::npos) << text_;
    }
}

// The system's wish for reduced motion turns shake and flashes off while the player has not
// chosen them; a choice (either way) wins over it, and only what the player changed is stamped.
TEST_F(ProgressStoreTest, ReducedMotionIsTheDefaultAndAChoiceWins) {
    // The wish comes before the save is attached here and after it further down; the result must
    // not depend on that order.
    scene_.Subsystem<ProgressStore>().SetPrefersReducedMotion(true);
    ProgressStore& store = Attach("", false);
    EXPECT_FALSE(store.Settings().b_shake);
    EXPECT_FALSE(store.Settings().b_flashes);
    EXPECT_TRUE(store.Progress().settings.b_shake) << "the saved value is the plain default";
    // This copy holds the settings as shown, with shake and flashes off because of the wish, while
    // the saved shake is still on. SetSettings must therefore compare with what was shown:
    // compared with the saved value, the untouched shake would look like a change and be stamped.
    GameSettings s = store.Settings();
    s.b_large_text = true;   // another setting changes: shake and flashes stay unchosen
    store.SetSettings(s);
    // A time of 0 means the player never changed the setting, and that is what lets the wish
    // decide.
    EXPECT_EQ(store.Progress().settings_changed.shake, 0);
    EXPECT_FALSE(store.Settings().b_shake);
    s.b_shake = true;   // chosen on
    store.SetSettings(s);
    EXPECT_GT(store.Progress().settings_changed.shake, 0);
    EXPECT_TRUE(store.Settings().b_shake);
    EXPECT_FALSE(store.Settings().b_flashes);

    ProgressStore& again = Attach(text_);   // a new run, the same wish
    again.SetPrefersReducedMotion(true);
    EXPECT_TRUE(again.Settings().b_shake) << "the saved choice wins";
    EXPECT_FALSE(again.Settings().b_flashes);
    EXPECT_TRUE(again.Settings().b_large_text);
    // Passing true forgets the progress but keeps the settings with the player's choice of shake,
    // so shake stays on against the wish.
    ASSERT_TRUE(again.Reset(true));
    EXPECT_EQ(again.Progress().map_index, 0);
    EXPECT_TRUE(again.Settings().b_large_text) << "a reset that keeps the settings";
    EXPECT_TRUE(again.Settings().b_shake);
    EXPECT_FALSE(again.Settings().b_flashes) << "the default it showed stays";
    // Without the argument the choice is forgotten too, and the wish, still set on this store,
    // turns shake off again.
    ASSERT_TRUE(again.Reset());
    EXPECT_FALSE(again.Settings().b_shake) << "a full reset leaves the defaults this run shows";
    EXPECT_FALSE(again.Settings().b_large_text);
}

// A win keeps the better members and the more stars of a stage; replaying an earlier stage
// leaves the stage reached where it is.
TEST_F(ProgressStoreTest, WinsKeepTheBestAndReplaysNeverLowerTheStageReached) {
    // The arguments of RecordWin are map index, members and stars. Index 22 falls on entry 2, as
    // 22 % 20 = 2. Entry 2 goes from {9, 2} to {9, 3} and then to {10, 3}: members and stars are
    // kept separately, and the result is true only when the members rise, so a tie gives false.
    ProgressStore& store = Attach("", false);
    store.SetMapIndex(6);
    EXPECT_TRUE(store.RecordWin(2, 9, 2)) << "a first win is a best";
    EXPECT_FALSE(store.RecordWin(2, 7, 3)) << "more stars, fewer members: no new best";
    EXPECT_TRUE(store.RecordWin(22, 10, 2)) << "the same stage of the next cycle";
    EXPECT_FALSE(store.RecordWin(2, 10, 2));
    // Going back to 3 must not lower the 6 reached before, neither in the store nor in the text.
    store.SetMapIndex(3);
    // Taken as a copy, because the same store goes on to record the daily wins below.
    const SavedProgress back = Attach(text_).Progress();
    EXPECT_EQ(back.bests[2], (STAGE_BEST{10, 3}));
    EXPECT_EQ(back.map_index, 6);
    EXPECT_EQ(store.Progress().map_index, 6);

    // The daily stage's best: per day, never a step back to an earlier day.
    EXPECT_TRUE(store.RecordDailyWin(20820, 7)) << "the day's first win";
    EXPECT_FALSE(store.RecordDailyWin(20820, 7));
    EXPECT_TRUE(store.RecordDailyWin(20820, 8));
    EXPECT_TRUE(store.RecordDailyWin(20821, 2)) << "a new day starts afresh";
    EXPECT_FALSE(store.RecordDailyWin(20820, 30)) << "yesterday's stage played late";
    // The day is compared before the members: {20821, 2} replaces {20820, 8} although 2 is fewer,
    // and the 30 members of the earlier day are then ignored.
    EXPECT_EQ(Attach(text_).Progress().daily, (DAILY_BEST{20821, 2}));
    EXPECT_EQ(Attach(text_).Progress().bests[2], (STAGE_BEST{10, 3})) << "the stages' bests untouched";
}

TEST_F(ProgressStoreTest, UnusableSavesGiveTheDefaultsWithOneLogLineAndAreReplaced) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Many of these are whole saves with a single thing wrong. The bad map indexes come with a
    // stage exactly one higher, such as 1.5 with 2.5, so the check that the two agree cannot be
    // what refuses them.
    const Case cases[] = {
        {"garbage", "\x01\xff garbage {"},
        {"empty", ""},
        {"truncated", R"({"version":1,"map_index":2,"sta)"},
        {"not an object", "[1,2,3]"},
        {"no version", R"({"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""}})"},
        {"negative map", R"({"version":1,"map_index":-1,"stage":0,"settings":{"sound":true,"haptics":true,"language":""}})"},
        {"huge map", R"({"version":1,"map_index":99999999999,"stage":100000000000,"settings":{"sound":true,"haptics":true,"language":""}})"},
        {"fractional map", R"({"version":1,"map_index":1.5,"stage":2.5,"settings":{"sound":true,"haptics":true,"language":""}})"},
        {"stage off by one", R"({"version":1,"map_index":1,"stage":1,"settings":{"sound":true,"haptics":true,"language":""}})"},
        {"sound as text", R"({"version":1,"map_index":1,"stage":2,"settings":{"sound":"yes","haptics":true,"language":""}})"},
        {"unknown language", R"({"version":1,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":"fr"}})"},
        {"no settings", R"({"version":1,"map_index":1,"stage":2})"},
        {"negative generation", R"({"version":2,"generation":-1,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""}})"},
        {"change time as text", R"({"version":2,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"settings_changed":{"sound":"now"}})"},
        {"bests not a list", R"({"version":3,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"bests":{"0":[9,2]}})"},
        {"a best not a pair", R"({"version":3,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"bests":[[9]]})"},
        {"four stars", R"({"version":3,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"bests":[[9,4]]})"},
        {"negative members", R"({"version":3,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"bests":[[-1,1]]})"},
        {"daily not a pair", R"({"version":4,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"daily":[20820]})"},
        {"daily beyond the calendar", R"({"version":4,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"daily":[2932897,3]})"},
        {"daily negative members", R"({"version":4,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"daily":[20820,-2]})"},
        {"more stages than a cycle", R"({"version":3,"map_index":1,"stage":2,"settings":{"sound":true,"haptics":true,"language":""},"bests":[[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0]]})"},
    };
    // Strings that know their length, because a NUL inside a plain C string would end it there;
    // the tail would be cut off and the save would look valid.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Case& c : cases) texts.emplace_back(c.name, c.text);
    // A valid save followed by a NUL byte and garbage is not JSON either.
    texts.emplace_back("NUL and a tail", FormatSavedProgress(Sample()) + std::string(1, '\0') + " garbage {{{");
    for (const auto& [name, text] : texts) {
        log_.clear();
        ProgressStore& store = Attach(text);
        EXPECT_EQ(store.Progress(), SavedProgress{}) << name;
        // An ASSERT, because the next line reads log_[0].
        ASSERT_EQ(log_.size(), 1u) << name;
        EXPECT_NE(log_[0].find("stage 1"), std::string::npos) << log_[0];
        // An unusable save may be overwritten, so this change must leave a text that parses again.
        // A save whose version cannot be read is treated the opposite way in the next test.
        store.SetMapIndex(2);
        SavedProgress back;
        std::string why;
        EXPECT_EQ(ParseSavedProgress(text_, back, why), SavedProgressRead::OK) << name << ": " << why;
        EXPECT_EQ(back.map_index, 2) << name;
    }
}

// A version this game cannot read is not its save: whatever else the file holds, it is left
// byte for byte, the run saves nothing, and a reset refuses too.
TEST_F(ProgressStoreTest, ASaveOfAVersionWeCannotReadIsLeftUntouched) {
    const std::string newer = std::to_string(SavedProgress::kVersion + 1);
    // These go into the JSON as they stand, so the set covers numbers out of range, numbers
    // written with a fraction or an exponent, a string and a boolean. 18446744073709551616 is 2 to
    // the 64th, one more than an unsigned 64-bit integer holds. Even 1.0 is refused, though its
    // value equals a version that loads.
    const std::string versions[] = {newer, "0", "-1", "2.0", "1.0", "18446744073709551616", "1e2", "\"2\"", "true"};
    for (const std::string& version : versions) {
        const std::string other = std::string(R"({"version":)") + version + R"(,"map_index":7,"stage":8,"new_field":[1]})";
        log_.clear();
        ProgressStore& store = Attach(other);
        EXPECT_EQ(store.Progress(), SavedProgress{}) << version;
        EXPECT_TRUE(store.KeepsNothing()) << version;
        ASSERT_EQ(log_.size(), 1u) << version;
        store.SetMapIndex(3);
        GameSettings s;
        // Haptics are on by default, so this is a real change that would be written if the store
        // were allowed to write.
        s.b_haptics = false;
        store.SetSettings(s);
        EXPECT_EQ(text_, other) << version;
        EXPECT_EQ(store.Writes(), 0) << version;
        EXPECT_EQ(store.Progress().map_index, 3) << "the run itself goes on";
        EXPECT_FALSE(store.Reset()) << version;
        EXPECT_EQ(text_, other) << version;
    }
}

TEST_F(ProgressStoreTest, ChangesAreWrittenOnceEachAndResetForgets) {
    ProgressStore& store = Attach("", false);
    store.SetMapIndex(1);
    store.SetMapIndex(1);
    GameSettings s;
    s.music_volume = GameSettings::kVolumeOff;
    store.SetSettings(s);
    store.SetSettings(s);
    // Four calls but two writes: setting a value that is already there writes nothing.
    EXPECT_EQ(store.Writes(), 2);
    EXPECT_EQ(Attach(text_).Progress().settings.music_volume, GameSettings::kVolumeOff);
    EXPECT_TRUE(scene_.Subsystem<ProgressStore>().Reset());
    SavedProgress back;
    std::string why;
    ASSERT_EQ(ParseSavedProgress(text_, back, why), SavedProgressRead::OK) << why;
    EXPECT_EQ(back.map_index, 0);
    EXPECT_EQ(back.settings, GameSettings{});
    // A reset does not go back to generation 0 but counts one up, which lets a merge tell
    // forgotten progress from new progress.
    EXPECT_EQ(back.generation, 1);
    EXPECT_EQ(scene_.Subsystem<ProgressStore>().Progress().map_index, 0);
}

// Attached by hand, because the save needs a third pointer, to the flag that makes writes fail.
// The flag is read through that pointer, so changing the local variable is enough to make room
// again.
TEST_F(ProgressStoreTest, AFailedWriteIsOneLineKeepsTheSaveAndIsReported) {
    text_ = "";
    b_present_ = false;
    bool b_full = true;
    ProgressStore& store = scene_.Subsystem<ProgressStore>();
    store.Attach(std::make_unique<MemorySavedData>(&text_, &b_present_, &b_full));
    store.SetMapIndex(1);
    store.SetMapIndex(2);
    EXPECT_TRUE(store.WriteFailed());
    EXPECT_EQ(store.Writes(), 0);
    EXPECT_FALSE(b_present_);
    // Both changes failed to be written, yet only the first one logs.
    ASSERT_EQ(log_.size(), 1u) << "the same failure is not repeated";
    EXPECT_NE(log_[0].find("progress not saved"), std::string::npos) << log_[0];
    b_full = false;
    store.SetMapIndex(3);
    EXPECT_EQ(store.Writes(), 1) << "room again: the next change is written";
    // A later success does not clear the flag: WriteFailed speaks for the whole run, not for the
    // last write.
    EXPECT_TRUE(store.WriteFailed()) << "the run still reports the write it lost";
}

// Attach is never called here, so the store has to take changes with nowhere to put them, and
// without treating that as a failure worth a log line.
TEST_F(ProgressStoreTest, WithoutSavedDataNothingIsWritten) {
    ProgressStore& store = scene_.Subsystem<ProgressStore>();
    store.SetMapIndex(5);
    EXPECT_EQ(store.Writes(), 0);
    EXPECT_FALSE(store.Attached());
    EXPECT_TRUE(log_.empty());
}
