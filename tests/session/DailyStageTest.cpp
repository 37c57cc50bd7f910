// The daily stage's calendar and its choice of stage and seed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "session/DailyStage.h"
#include "session/SavedProgress.h"

using namespace content;

TEST(DailyStageTest, DatesParseToTheirDayAndBack) {
    struct Case {
        const char* text;
        int day;   // -1: refused
    } const cases[] = {
        {"1970-01-01", 0},      {"1970-01-02", 1},      {"2000-02-29", 11016},  {"2027-01-02", 20820},
        {"2024-12-31", 20088},  {"9999-12-31", 2932896},
        {"2027-02-29", -1},     {"2100-02-29", -1},     {"2027-04-31", -1},     {"2027-00-10", -1},
        {"2027-13-01", -1},     {"2027-01-00", -1},     {"1969-12-31", -1},     {"2027-1-02", -1},
        {"2027/01/02", -1},     {"02027-01-02", -1},    {"2027-01-02 ", -1},    {"+027-01-02", -1},
        {"", -1},               {"yyyy-mm-dd", -1},
    };
    for (const Case& c : cases) {
        int day = -7;
        const bool b_ok = ParseDailyDate(c.text, day);
        EXPECT_EQ(b_ok, c.day >= 0) << c.text;
        if (!b_ok) continue;
        EXPECT_EQ(day, c.day) << c.text;
        EXPECT_EQ(DailyDateText(day), c.text);
    }
    // Every day of four centuries goes there and back.
    for (int day = 0; day <= 146097 * 4; ++day) {
        int back = -1;
        ASSERT_TRUE(ParseDailyDate(DailyDateText(day), back)) << day;
        ASSERT_EQ(back, day);
    }
}

// The same stage and seed for everyone on a day; never a warm-up stage; over a year every
// other stage of the campaign comes up and the seeds differ from day to day.
TEST(DailyStageTest, EachDayHasOneStageBeyondTheWarmUpAndItsOwnSeed) {
    std::set<int> maps;
    std::set<std::uint64_t> seeds;
    for (int day = 20820; day < 20820 + 365; ++day) {
        const DAILY_STAGE a = DailyStageOn(day), b = DailyStageOn(day);
        EXPECT_EQ(a.map_index, b.map_index);
        EXPECT_EQ(a.seed, b.seed);
        EXPECT_EQ(a.day, day);
        EXPECT_GE(a.map_index, 2) << day;
        EXPECT_LT(a.map_index, SavedProgress::kBestStages) << day;
        maps.insert(a.map_index);
        seeds.insert(a.seed);
    }
    EXPECT_EQ(maps.size(), static_cast<std::size_t>(SavedProgress::kBestStages - 2));
    EXPECT_EQ(seeds.size(), 365u);
    const int today = DailyToday();
    EXPECT_GE(today, 20820) << "the system clock is before this code was written";
}
