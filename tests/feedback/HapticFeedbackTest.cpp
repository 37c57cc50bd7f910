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
