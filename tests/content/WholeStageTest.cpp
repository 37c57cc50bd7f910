// Whole stages played headless by the built-in player, checked through the trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "../support/FrozenMapData.h"

namespace {

struct STEP {
    std::string phase, banner;
    int map_index = 0, live = 0, boss_hp = 0, phase_cnt = 0;
    float center_t = 0, fog_far = 0;
};

// The raw value of the first top-level field `name` of a trace line (all the fields read
// here come before the member and enemy lists).
std::string Field(const std::string& line, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return {};
    std::size_t begin = at + key.size(), end = begin;
    if (line[begin] == '"') {
        end = line.find('"', begin + 1);
        return line.substr(begin + 1, end - begin - 1);
    }
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    return line.substr(begin, end - begin);
}

struct RUN {
    std::vector<STEP> steps;
    std::string summary;   // the game's last output line
    int exit_code = -1;
};

RUN Play(const std::string& args) {
    char trace[] = "/tmp/whole_stage_XXXXXX";
    const int fd = mkstemp(trace);
    if (fd >= 0) close(fd);
    RUN run;
    const std::string maps = args.find("--map-data") == std::string::npos ? " --map-data " SPEAR_FROZEN_MAP_DATA : "";
    const std::string cmd = std::string(SPEAR_GAME_BINARY) + " --headless --trace " + trace + maps + " " + args;
    if (FILE* out = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, out)) run.summary = buf;
        run.exit_code = pclose(out);
    }
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        STEP s;
        s.phase = Field(line, "phase");
        s.banner = Field(line, "banner");
        s.map_index = std::atoi(Field(line, "map_index").c_str());
        s.live = std::atoi(Field(line, "live").c_str());
        s.phase_cnt = std::atoi(Field(line, "phase_cnt").c_str());
        s.boss_hp = std::atoi(Field(line, "boss_hp").c_str());
        s.center_t = std::strtof(Field(line, "center_t").c_str(), nullptr);
        s.fog_far = std::strtof(Field(line, "fog_far").c_str(), nullptr);
        run.steps.push_back(s);
    }
    std::remove(trace);
    return run;
}

// The phases in order of appearance, consecutive repeats folded.
std::vector<std::string> Phases(const RUN& run, std::size_t until_step = ~std::size_t(0)) {
    std::vector<std::string> phases;
    for (std::size_t i = 0; i < run.steps.size() && i < until_step; ++i)
        if (phases.empty() || phases.back() != run.steps[i].phase) phases.push_back(run.steps[i].phase);
    return phases;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& p : v) s += (s.empty() ? "" : " ") + (p.empty() ? std::string("-") : p);
    return s;
}

}  // namespace

// The built-in player plays each map from the start banner to the boss battle's end, and the
// stage then restarts with the next map.
TEST(WholeStageTest, AutoplayPlaysEachMapToItsEndAndRestarts) {
    for (int map : {0, 1}) {
        const RUN run = Play("--autoplay --frames 3600 --map-index " + std::to_string(map));
        ASSERT_EQ(run.exit_code, 0) << run.summary;
        ASSERT_FALSE(run.steps.empty());

        // The stage's first lap: find where it restarts (the second START).
        std::size_t restart = 0;
        int starts = 0;
        for (std::size_t i = 0; i < run.steps.size(); ++i)
            if (run.steps[i].phase == "START" && (i == 0 || run.steps[i - 1].phase != "START") && ++starts == 2) {
                restart = i;
                break;
            }
        ASSERT_GT(restart, 0u) << "no restart: " << Join(Phases(run));
        const std::vector<std::string> lap = Phases(run, restart);
        const std::string seq = Join(lap);
        ASSERT_GE(lap.size(), 4u) << seq;
        EXPECT_EQ(lap[0], "") << seq;
        EXPECT_EQ(lap[1], "START") << seq;
        EXPECT_EQ(lap[2], "RUN") << seq;
        // The built-in player wins both maps for this seed, and the next map follows.
        EXPECT_EQ(seq, "- START RUN BOSS_BATTLE_START BOSS_BATTLE BOSS_BATTLE_WIN_PRE BOSS_BATTLE_WIN");
        EXPECT_EQ(run.steps[restart].map_index, map + 1);

        // Along the lap: the start banner shows while the stage starts, the centre only moves
        // forward during the run, the fog opens for the boss, the boss bar counts down.
        bool saw_banner = false;
        for (std::size_t i = 1; i < restart; ++i) {
            const STEP& s = run.steps[i];
            const STEP& prev = run.steps[i - 1];
            EXPECT_EQ(s.map_index, map);
            if (s.phase == "START") saw_banner |= s.banner == "READY_START";
            if (s.phase == "RUN" && prev.phase == "RUN") {
                EXPECT_GE(s.center_t, prev.center_t);
                EXPECT_FLOAT_EQ(s.fog_far, 60.0f);
            }
            if (s.phase == "BOSS_BATTLE_START" && prev.phase == "RUN") {
                EXPECT_GT(s.live, 0);
            }
            // A phase's entry work runs in the step after the one that switched to it.
            if (s.phase == "BOSS_BATTLE" && prev.phase == "BOSS_BATTLE" && prev.phase_cnt >= 1) {
                EXPECT_FLOAT_EQ(s.fog_far, 200.0f);
                EXPECT_LE(s.boss_hp, prev.boss_hp);
            }
            if (s.phase == "BOSS_BATTLE_WIN_PRE") {
                EXPECT_EQ(s.boss_hp, 0);
            }
        }
        EXPECT_TRUE(saw_banner);
    }
}

// A player who never touches the screen: on the first map the squad still reaches the boss
// with enough throwers and wins; on the second one the enemies stacked in the middle lane
// carry the whole squad off on the road, so the same map is played again.
TEST(WholeStageTest, IdlePlayerWinsTheFirstMapAndLosesTheSecond) {
    struct CASE {
        int map;
        const char* lap;
        int next_map;
        bool b_six_at_boss;   // the boss needs about six live throwers
    } cases[] = {
        {0, "- START RUN BOSS_BATTLE_START BOSS_BATTLE BOSS_BATTLE_WIN_PRE BOSS_BATTLE_WIN", 1, true},
        {1, "- START RUN FAIL", 1, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map));
        const RUN run = Play("--frames 1800 --seed 1 --map-index " + std::to_string(c.map));
        ASSERT_EQ(run.exit_code, 0) << run.summary;
        std::size_t restart = 0;
        for (std::size_t i = 1; i < run.steps.size() && !restart; ++i)
            if (run.steps[i].phase == "START" && run.steps[i - 1].phase != "START" && run.steps[i - 1].phase != "")
                restart = i;
        ASSERT_GT(restart, 0u) << Join(Phases(run));
        EXPECT_EQ(Join(Phases(run, restart)), c.lap);
        EXPECT_EQ(run.steps[restart].map_index, c.next_map);
        for (std::size_t i = 1; i < restart; ++i)
            if (run.steps[i].phase == "BOSS_BATTLE_START" && run.steps[i - 1].phase == "RUN") {
                EXPECT_EQ(run.steps[i].live >= 6, c.b_six_at_boss) << run.steps[i].live << " live at the boss";
            }
    }
}

// A road packed with enemies right at the start takes the lone runner away: the run fails
// and the same map is built again.
TEST(WholeStageTest, LostRunnerFailsAndReplaysTheSameMap) {
    char path[] = "/tmp/whole_stage_map_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream map(path);
        std::string rows = "\"d,-2,-1,0,+1,+2\"";
        for (int d = 40; d >= 0; --d) {
            const bool crowd = d >= 8 && d <= 12;
            rows += ",\"" + std::to_string(d) + (crowd ? ",敵2,敵2,敵2,敵2,敵2\"" : ",,,,,\"");
        }
        map << "{\"data_list\":[{\"name\":\"Sheet2\",\"data\":[" << rows << "]},{\"name\":\"Sheet3\",\"data\":[" << rows
            << "]}]}";
    }
    const RUN run = Play(std::string("--frames 900 --map-data ") + path);
    std::remove(path);
    ASSERT_EQ(run.exit_code, 0) << run.summary;
    const std::string seq = Join(Phases(run));
    EXPECT_EQ(seq.rfind("- START RUN FAIL START", 0), 0u) << seq;
    for (const STEP& s : run.steps) EXPECT_EQ(s.map_index, 0);
}

// The same seed and input give the same run, step for step.
TEST(WholeStageTest, SameSeedGivesTheSameRun) {
    const RUN a = Play("--autoplay --frames 1500 --seed 7");
    const RUN b = Play("--autoplay --frames 1500 --seed 7");
    ASSERT_EQ(a.exit_code, 0);
    const std::size_t at = a.summary.find("run ");
    ASSERT_NE(at, std::string::npos) << a.summary;
    EXPECT_EQ(a.summary.substr(at), b.summary.substr(b.summary.find("run ")));
}
