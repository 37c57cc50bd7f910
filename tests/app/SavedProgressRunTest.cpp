// The game binary with saved progress: a won map is saved and the next run starts there,
// --map-index and --reset-progress win over the save, an unusable save costs one log line,
// and headless runs without --save leave the user's data alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "session/DailyStage.h"
#include "session/SavedProgress.h"

namespace fs = std::filesystem;

namespace {

// The defaults of -1 remain when the process could not be started or the trace gave no map, so
// neither passes for a real 0.
struct RUN {
    std::string out;   // standard output
    int exit_code = -1;
    int first_map = -1;   // map_index of the first trace line
};

// Each test works in its own directory, named by process id and test name, so tests running side
// by side do not share a save.
class SavedProgressRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("saved_run_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of an earlier run are removed first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        save_ = (dir_ / "progress.json").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the game through the shell and returns once it has ended: the loop reads to the end of
    // its output and pclose waits for it. `env` goes in front of the command as NAME=value
    // assignments.
    RUN Play(const std::string& args, const std::string& env = "") {
        const std::string trace = (dir_ / "trace.jsonl").string();
        // 2>&1 puts log lines written to standard error into `out` too.
        const std::string cmd = env + " " + SPEAR_GAME_BINARY + " --headless --trace " + trace + " " + args + " 2>&1";
        RUN run;
        if (FILE* out = popen(cmd.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, out)) run.out += buf;
            // pclose gives the wait status, where an exit with 1 usually reads as 256, so the
            // tests compare it with 0 only.
            run.exit_code = pclose(out);
        }
        std::ifstream in(trace);
        std::string line;
        if (std::getline(in, line)) {
            const std::size_t at = line.find("\"map_index\":");
            // 12 is the length of the key with its quotes and colon; atoi stops at the first
            // character after the number.
            if (at != std::string::npos) run.first_map = std::atoi(line.c_str() + at + 12);
        }
        return run;
    }
    std::string Saved() {
        std::ifstream in(save_);
        std::stringstream text;
        text << in.rdbuf();
        return in ? text.str() : "<none>";
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    fs::path dir_;
    std::string save_;
};

}  // namespace

TEST_F(SavedProgressRunTest, AWonMapIsSavedAndTheNextRunStartsThere) {
    const std::string skip = (dir_ / "skip.txt").string();
    std::ofstream(skip) << "200 1 160 913\n203 0 160 913\n";   // the debug menu's Skip
    RUN won = Play("--debug-menu --input " + skip + " --frames 1300 --save " + save_);
    ASSERT_EQ(won.exit_code, 0) << won.out;
    EXPECT_NE(Saved().find("\"map_index\":1,\"stage\":2"), std::string::npos) << Saved();

    EXPECT_EQ(Play("--frames 3 --save " + save_).first_map, 1);
    EXPECT_EQ(Play("--frames 3 --map-index 0 --save " + save_).first_map, 0) << "--map-index wins";
    EXPECT_NE(Saved().find("\"map_index\":1"), std::string::npos) << "and changes nothing saved";

    RUN reset = Play("--frames 3 --reset-progress --save " + save_);
    EXPECT_EQ(reset.first_map, 0);
    EXPECT_NE(Saved().find("\"generation\":1,\"map_index\":0,"), std::string::npos) << Saved();
}

// The campaign's position and a stage's best outlive the game: a run wins stage 1, the next run
// starts on stage 2 with the best kept; a replay of stage 1 that does worse changes neither.
// (2000 frames: one stage of the campaign ends within them, two never do.)
TEST_F(SavedProgressRunTest, TheStageReachedAndTheBestsSurviveARestart) {
    auto saved = [this] {
        content::SavedProgress p;
        std::string why;
        EXPECT_EQ(content::ParseSavedProgress(Saved(), p, why), content::SavedProgressRead::OK) << why << Saved();
        return p;
    };
    RUN won = Play("--autoplay --seed 3 --frames 2000 --save " + save_);
    ASSERT_EQ(won.exit_code, 0) << won.out;
    const content::SavedProgress first = saved();
    EXPECT_EQ(first.map_index, 1);
    ASSERT_GE(first.bests[0].live, 6) << "a win brings at least six to the boss";
    EXPECT_GE(first.bests[0].stars, 1);
    EXPECT_EQ(first.bests[1], content::STAGE_BEST{});

    EXPECT_EQ(Play("--frames 3 --save " + save_).first_map, 1);
    content::SavedProgress better = first;
    better.map_index = 5;
    better.bests[0] = {first.bests[0].live + 5, 3};
    std::ofstream(save_) << content::FormatSavedProgress(better);
    RUN replay = Play("--autoplay --seed 3 --frames 2000 --map-index 0 --save " + save_);
    ASSERT_EQ(replay.exit_code, 0) << replay.out;
    EXPECT_EQ(saved(), better) << "neither the stage reached nor the better best go back";
}

// --daily plays its day's stage (whatever the seed), keeps the day's best and never the stage
// reached; the run after it starts on the campaign's stage.
TEST_F(SavedProgressRunTest, ADailyStageKeepsItsDaysBestAndLeavesTheCampaignAlone) {
    content::SavedProgress planted;
    planted.map_index = 3;
    std::ofstream(save_) << content::FormatSavedProgress(planted);
    const content::DAILY_STAGE daily = content::DailyStageOn(20820);   // 2027-01-02
    RUN played = Play("--daily 2027-01-02 --autoplay --seed 9 --save " + save_);
    ASSERT_EQ(played.exit_code, 0) << played.out;
    EXPECT_EQ(played.first_map, daily.map_index);
    content::SavedProgress back;
    std::string why;
    ASSERT_EQ(content::ParseSavedProgress(Saved(), back, why), content::SavedProgressRead::OK) << why << Saved();
    EXPECT_EQ(back.map_index, 3);
    EXPECT_EQ(back.daily.day, 20820);
    EXPECT_GE(back.daily.live, 6) << "the built-in player wins it";
    EXPECT_EQ(back.bests, planted.bests);
    EXPECT_EQ(Play("--frames 3 --save " + save_).first_map, 3);
    auto run_hash = [](const std::string& out) { return out.substr(out.rfind(", run ")); };
    EXPECT_EQ(run_hash(Play("--daily 2027-01-02 --autoplay --seed 1").out), run_hash(played.out))
        << "the day's seed, not --seed";
}

TEST_F(SavedProgressRunTest, GarbageSaveStartsAtStageOneWithOneLogLine) {
    // Both the text in place of a number and the missing closing brace make this save unusable.
    std::ofstream(save_) << "{\"version\":1,\"map_index\":\"three\"";
    RUN run = Play("--frames 3 --save " + save_);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.first_map, 0);
    EXPECT_EQ(Count(run.out, "saved progress"), 1) << run.out;
}

TEST_F(SavedProgressRunTest, HeadlessRunsWithoutSaveTouchNoUserData) {
    // Both variables lead into the test directory. "home" is not created here, so finding it later
    // would mean the game wrote there.
    const std::string env = "XDG_DATA_HOME=" + (dir_ / "data").string() + " HOME=" + (dir_ / "home").string();
    fs::create_directories(dir_ / "data" / "spearsquad");
    // A valid save for map 5 acts as bait: starting at map 0 shows that it was not read.
    std::ofstream(dir_ / "data" / "spearsquad" / "progress.json")
        << R"({"version":1,"map_index":5,"stage":6,"settings":{"sound":true,"haptics":true,"language":""}})";
    EXPECT_EQ(Play("--frames 3", env).first_map, 0);
    // Without --save the reset is refused with a message naming the option, and the file stays.
    RUN reset = Play("--frames 3 --reset-progress", env);
    EXPECT_NE(reset.exit_code, 0);
    EXPECT_NE(reset.out.find("--save"), std::string::npos) << reset.out;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "spearsquad" / "progress.json"));
    EXPECT_FALSE(fs::exists(dir_ / "home"));
}

// A pipe, a device or a folder as the save: one line, the run plays on (a pipe used to block
// it before its first frame), keeps no progress, and the node stays what it was.
TEST_F(SavedProgressRunTest, ANonRegularSaveIsRefusedInOneLineAndTheRunGoesOn) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        fs::file_type kind;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, fs::file_type::character},
        {"folder", [](const std::string& p) { fs::create_directories(p); }, fs::file_type::directory},
    };
    const std::string skip = (dir_ / "skip.txt").string();
    std::ofstream(skip) << "200 1 160 913\n203 0 160 913\n";   // a map change, which would save
    for (const Case& c : cases) {
        fs::remove_all(save_);
        c.make(save_);
        // `timeout` ends a run that hangs, so a hang is a failure here rather than a stuck test.
        RUN run = Play("--debug-menu --input " + skip + " --frames 1300 --save " + save_, "timeout 60");
        EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.out;
        EXPECT_EQ(run.first_map, 0) << c.name;
        EXPECT_EQ(Count(run.out, save_), 1) << c.name << ": " << run.out;
        EXPECT_EQ(Count(run.out, "not a regular file"), 1) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find("1300 frames"), std::string::npos) << c.name << ": " << run.out;
        EXPECT_EQ(fs::status(save_).type(), c.kind) << c.name;
        EXPECT_FALSE(fs::exists(save_ + ".lock")) << c.name;
    }
}
