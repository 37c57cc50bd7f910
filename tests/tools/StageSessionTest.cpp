#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"
#include "tools/StageSession.h"

namespace {

// A 40-unit road whose row at distance d holds `cells(d)` (the five lanes), as both map sheets.
std::string WriteMap(const std::string& (*cells)(int d)) {
    char path[] = "/tmp/stage_session_map_XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::string rows = "\"d,-2,-1,0,+1,+2\"";
    for (int d = 40; d >= 0; --d) rows += ",\"" + std::to_string(d) + cells(d) + "\"";
    std::ofstream(path) << "{\"data_list\":[{\"name\":\"Sheet2\",\"data\":[" << rows
                        << "]},{\"name\":\"Sheet3\",\"data\":[" << rows << "]}]}";
    return path;
}

struct StageSessionTest : ::testing::Test {
    void SetUp() override { quiet = engine::SetLogSink([](std::string_view) {}); }
    void TearDown() override {
        engine::Assets::ClearOverrides();
        engine::SetLogSink(quiet);
        if (!map.empty()) std::remove(map.c_str());
    }
    tools::STAGE_RESULT Play(tools::PLAYER player) {
        engine::Assets::SetOverride("mapdata/mapdata", map);
        tools::SESSION_SETUP setup;
        setup.seed = 3;
        setup.player = player;
        tools::StageSession session(setup);
        tools::STAGE_RESULT r;
        EXPECT_TRUE(session.PlayToOutcome(r, 120));
        return r;
    }
    engine::LogSink quiet;
    std::string map;
};

}  // namespace

// Enemies across every lane right after the start take the lone runner: lost on the road.
TEST_F(StageSessionTest, ASquadLostOnTheRoadReachesNoBoss) {
    map = WriteMap([](int d) -> const std::string& {
        static const std::string crowd = ",敵2,敵2,敵2,敵2,敵2", empty = ",,,,,";
        return d >= 8 && d <= 12 ? crowd : empty;
    });
    for (tools::PLAYER player : {tools::PLAYER::IDLE, tools::PLAYER::BUILT_IN}) {
        SCOPED_TRACE(tools::PlayerName(player));
        const tools::STAGE_RESULT r = Play(player);
        EXPECT_FALSE(r.b_win);
        EXPECT_FALSE(r.b_reached_boss);
        EXPECT_EQ(r.live_at_boss, 0);
        EXPECT_EQ(r.lost_on_road, 1);
        EXPECT_GT(r.seconds, 2.0f);   // the start banner alone takes two seconds
        EXPECT_LT(r.seconds, 12.0f);
        EXPECT_EQ(r.live_curve[0], 1);
        EXPECT_EQ(r.live_curve[tools::kCurveBins - 1], 0);
    }
}

// Five allies on an empty road: six throwers reach the boss and win; the curve counts them in.
TEST_F(StageSessionTest, AllAlliesJoinedWinTheBossBattle) {
    map = WriteMap([](int d) -> const std::string& {
        static const std::string ally = ",,,味方,,", empty = ",,,,,";
        return d >= 4 && d <= 12 && d % 2 == 0 ? ally : empty;
    });
    const tools::STAGE_RESULT r = Play(tools::PLAYER::RANDOM);
    EXPECT_TRUE(r.b_win);
    EXPECT_TRUE(r.b_reached_boss);
    EXPECT_EQ(r.live_at_boss, 6);
    EXPECT_EQ(r.lost_on_road, 0);
    EXPECT_EQ(r.live_curve[0], 1);
    EXPECT_EQ(r.live_curve[tools::kCurveBins - 1], 6);
}
