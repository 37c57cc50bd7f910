// Vibration patterns of the stage's moments: a lesser one never cuts a greater one short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Haptics.h"
#include "feedback/HapticFeedback.h"
#include "feedback/StageEventLog.h"

namespace {

std::vector<int> Felt() {
    int ms[16];
    const int n = engine::Haptics::LastPattern(ms, 16);
    return std::vector<int>(ms, ms + n);
}

struct AT {
    StageEventKind kind;
    std::uint64_t step;
};

TEST(HapticFeedbackTest, FailureIsFeltWholeBesideTheLastSeizure) {
    const std::vector<int> failure = {250, 120, 250}, seized = {60}, win = {40, 60, 40, 60, 160};
    const struct {
        const char* what;
        std::vector<std::vector<AT>> updates;   // events logged before each Update
        std::vector<int> felt;
    } cases[] = {
        {"seizure then failure in one step", {{{StageEventKind::MEMBER_SEIZED, 10}, {StageEventKind::FAILURE, 10}}}, failure},
        {"failure then seizure in one step", {{{StageEventKind::FAILURE, 10}, {StageEventKind::MEMBER_SEIZED, 10}}}, failure},
        {"seizure a step after the failure", {{{StageEventKind::FAILURE, 10}}, {{StageEventKind::MEMBER_SEIZED, 11}}}, failure},
        {"seizure after the failure's pattern", {{{StageEventKind::FAILURE, 10}}, {{StageEventKind::MEMBER_SEIZED, 60}}}, seized},
        {"a join and the win together", {{{StageEventKind::ALLY_JOIN, 5}, {StageEventKind::WIN, 5}}}, win},
        {"a seizure alone", {{{StageEventKind::MEMBER_SEIZED, 5}}}, seized},
    };
    engine::Haptics::SetEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageEventLog log;
        HapticFeedback haptics;
        for (const auto& update : c.updates) {
            for (const AT& at : update) {
                StageEvent e;
                e.kind = at.kind;
                e.step = at.step;
                log.Push(e);
            }
            haptics.Update(&log);
        }
        EXPECT_EQ(Felt(), c.felt);
    }
}

}  // namespace

#include <cstdio>
#include <sstream>

#include "../support/FrozenMapData.h"
#include "../support/ShellRun.h"

namespace {

// The game's own log of what it asked the motor for: on the frozen map 1, seed 3, an idle squad
// is carried off to the last member (each seizure a short buzz); the failure's pattern is the
// last word of that moment, and nothing replaces it while it runs. A log that cannot be written
// is a failed run.
TEST(HapticFeedbackTest, GameLogsTheFailurePatternUncutAfterTheLastSeizure) {
    const std::string log = "/tmp/haptic_feedback_test_" + std::to_string(::getpid()) + ".txt";
    const test_support::SHELL_RUN run = test_support::RunShell(
        std::string(SPEAR_GAME_BINARY) + " --headless --seed 3 --map-index 1 --map-data " SPEAR_FROZEN_MAP_DATA
        " --frames 500 --haptics-log " + log + " >/dev/null");
    ASSERT_EQ(run.exit_code, 0);
    std::istringstream lines(test_support::ReadAll(log));
    std::remove(log.c_str());
    unsigned long long failure_step = 0, seizures_before = 0, after = 0;
    for (std::string line; std::getline(lines, line);) {
        unsigned long long step = 0;
        char pattern[64] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "step %llu: %63[0-9 ]", &step, pattern), 2) << line;
        if (std::string(pattern) == "250 120 250") failure_step = step;
        else if (!failure_step && std::string(pattern) == "60") ++seizures_before;
        else if (failure_step && step < failure_step + 38) ++after;   // 620 ms
    }
    EXPECT_GT(failure_step, 0u) << "the road failure is felt";
    EXPECT_GT(seizures_before, 0u);
    EXPECT_EQ(after, 0u) << "nothing cuts the failure's pattern short";
    EXPECT_EQ(test_support::RunShell(std::string(SPEAR_GAME_BINARY) +
                                     " --headless --frames 500 --seed 3 --map-index 1 --map-data " SPEAR_FROZEN_MAP_DATA
                                     " --haptics-log /dev/full >/dev/null 2>&1")
                  .exit_code,
              1);
}

}  // namespace
