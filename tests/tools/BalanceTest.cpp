/*
 * Checks how stage results become a balance report, one step at a time. Spread reduces a list to
 * its minimum, median and maximum, Summarize folds one player's stages into a summary, and
 * FormatBalance prints the summaries held by map and then by player. The report tests fill those
 * summaries by hand, so a failure there points at the formatting and not at the statistics.
 */
#include <gtest/gtest.h>

#include "tools/Balance.h"

using namespace tools;

TEST(BalanceTest, SpreadTakesMinMedianAndMax) {
    // An empty list gives zeros. For 4, 1, 3, 2 the sorted middle pair is 2 and 3, so the median
    // is 2.5.
    struct CASE {
        const char* name;
        std::vector<float> values;
        SPREAD expected;
    } cases[] = {
        {"none", {}, {0, 0, 0}},
        {"one", {3}, {3, 3, 3}},
        {"odd count, unsorted", {5, 1, 3}, {1, 3, 5}},
        {"even count: between the middle two", {4, 1, 3, 2}, {1, 2.5f, 4}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const SPREAD s = Spread(c.values);
        EXPECT_FLOAT_EQ(s.min, c.expected.min);
        EXPECT_FLOAT_EQ(s.median, c.expected.median);
        EXPECT_FLOAT_EQ(s.max, c.expected.max);
    }
}

TEST(BalanceTest, SummaryCountsWinsAndTakesTheMedianCurve) {
    std::vector<STAGE_RESULT> stages(3);
    stages[0].b_win = true, stages[0].live_at_boss = 9, stages[0].seconds = 44;
    stages[1].b_win = true, stages[1].live_at_boss = 7, stages[1].seconds = 46;
    stages[2].lost_on_road = 5, stages[2].seconds = 20;   // lost on the road: nobody at the boss
    stages[0].live_curve.fill(9);
    stages[1].live_curve.fill(7);
    stages[2].live_curve.fill(1);
    // The lost stage counts as 0 at the boss: 0, 7, 9 has median 7, where leaving it out would
    // give 8. Its seconds count too, so 20, 44, 46 gives 44.
    const PLAYER_SUMMARY s = Summarize(stages);
    EXPECT_EQ(s.stages, 3);
    EXPECT_EQ(s.wins, 2);
    EXPECT_NEAR(s.WinRate(), 2.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.alive_at_boss.min, 0);
    EXPECT_FLOAT_EQ(s.alive_at_boss.median, 7);
    EXPECT_FLOAT_EQ(s.lost_on_road.max, 5);
    EXPECT_FLOAT_EQ(s.seconds.median, 44);
    EXPECT_FLOAT_EQ(s.median_curve[0], 7);
    EXPECT_FLOAT_EQ(s.median_curve[kCurveBins - 1], 7);
}

TEST(BalanceTest, ReportEndsWithOneLineOfWinRates) {
    BALANCE b;
    b.seeds = 2;
    b.maps.resize(2);
    // One win in two stages prints 50%, while players left with no stages print 0%.
    b.maps[0][static_cast<int>(PLAYER::IDLE)].stages = 2;
    b.maps[0][static_cast<int>(PLAYER::IDLE)].wins = 1;
    b.maps[1][static_cast<int>(PLAYER::BUILT_IN)].stages = 2;
    b.maps[1][static_cast<int>(PLAYER::BUILT_IN)].wins = 2;
    const std::string text = FormatBalance(b);
    // The text ends in a newline, so the search starts one character before it to find the break
    // that precedes the last line.
    const std::size_t last = text.rfind('\n', text.size() - 2);
    EXPECT_EQ(text.substr(last + 1),
              "win rates: map 0 idle 50% random 0% built-in 0%; map 1 idle 0% random 0% built-in 100%\n");
    EXPECT_NE(text.find("map 1 (Sheet3), 2 seeds"), std::string::npos) << text;
}

// Over the campaign the report names stages (from 1) with their chapters, and adds the curve:
// a line a stage, then the built-in player's stage seconds summed.
TEST(BalanceTest, CampaignReportNamesStagesAndTheirCurve) {
    BALANCE b;
    b.seeds = 1;
    b.b_campaign = true;
    b.maps.resize(3);
    for (auto& map : b.maps) {
        auto& built_in = map[static_cast<int>(PLAYER::BUILT_IN)];
        built_in.stages = built_in.wins = 1;
        built_in.seconds = {40, 40, 40};
        built_in.alive_at_boss = {9, 9, 9};
        built_in.boss_seconds = {5.5f, 5.5f, 5.5f};
    }
    // Only the random player's felled share is set, so the 50% closing the row for stage 3 must
    // come from that player, even with no stages played.
    b.maps[2][static_cast<int>(PLAYER::RANDOM)].felled_share = {0.5f, 0.5f, 0.5f};
    const std::string text = FormatBalance(b);
    EXPECT_NE(text.find("stage 3 (chapter 2, Sheet2), 1 seeds"), std::string::npos) << text;
    EXPECT_NE(text.find("    3    0%     0%     100%        9     5.5     40.0           50%\n"), std::string::npos) << text;
    // Three stages with a median of 40 seconds each give 120.
    EXPECT_NE(text.find("the built-in player's median stage seconds summed: 120\n"), std::string::npos) << text;
    EXPECT_NE(text.find("win rates: stage 1 idle 0% random 0% built-in 100%; stage 2"), std::string::npos) << text;
}
