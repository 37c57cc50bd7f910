// --record and --replay as a player or a tool would use them: a stage recorded in one process
// plays back to the same stage hash in a fresh one, the golden replay still plays its hash, and
// every replay that cannot be played is one line and exit 2 (one that plays otherwise than
// recorded: exit 1).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ShellRun.h"
#include "session/Replay.h"

namespace {

// The golden replay's stage hash (tests/data/make_golden_replay.sh writes both).
constexpr const char* kGoldenStageHash = "f2fc8c4e433cc5aa";
const std::string kGolden = std::string(SPEAR_SOURCE_DIR) + "/tests/data/golden-stage.rep";

struct RUN {
    int exit_code = -1;
    std::string out, err;
};

std::string TempFile(const std::string& name) {
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = TempFile(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

RUN Game(const std::string& args) {
    const std::string out = TempFile("out"), err = TempFile("err");
    RUN run;
    run.exit_code =
        test_support::RunShell(std::string(SPEAR_GAME_BINARY) + " " + args + " >" + out + " 2>" + err).exit_code;
    run.out = test_support::ReadAll(out);
    run.err = test_support::ReadAll(err);
    return run;
}

// The 16 hex digits after "stage hash " in `text`, or "".
std::string StageHash(const std::string& text) {
    const std::size_t at = text.find("stage hash ");
    return at == std::string::npos ? "" : text.substr(at + 11, 16);
}

// A replay's bytes with `change` made and its closing check made anew (a file that is whole
// but says something else).
std::string Rewritten(std::string bytes, std::size_t at, const std::string& change) {
    bytes = bytes.substr(0, bytes.size() - 4).replace(at, change.size(), change);
    std::uint32_t h = 0x811c9dc5u;
    for (const char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 0x01000193u;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((h >> (8 * i)) & 0xFF));
    return bytes;
}

}  // namespace

TEST(ReplayRunTest, TheGoldenReplayPlaysItsStageHash) {
    const RUN run = Game("--headless --replay " + kGolden);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(StageHash(run.out), kGoldenStageHash) << run.out;
    EXPECT_NE(run.out.find("1624 of 1624 frames"), std::string::npos) << run.out;
}

// The first stage of a run with the built-in player, and a later stage of a run steered by a
// script (it takes over the steering offset and the boss's counters of the stage before).
TEST(ReplayRunTest, ARecordedStagePlaysBackToItsHashInAFreshProcess) {
    const std::string steer =
        WriteFile("steer.txt", "0 0 270 600\n80 1 270 600\n90 1 400 600\n140 1 200 600\n200 0 200 600\n"
                               "260 1 300 700\n300 1 100 700\n330 0 100 700\n1700 1 200 600\n1760 1 420 600\n");
    const std::string replay = TempFile("stage.rep");
    const std::string runs[] = {
        "--headless --seed 11 --map-index 0 --autoplay",
        "--headless --seed 12 --map-index 0 --record-stage 2 --input " + steer,
    };
    for (const std::string& args : runs) {
        SCOPED_TRACE(args);
        const RUN recorded = Game(args + " --record " + replay);
        ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
        ASSERT_EQ(StageHash(recorded.out).size(), 16u) << recorded.out;
        const RUN played = Game("--headless --replay " + replay);
        EXPECT_EQ(played.exit_code, 0) << played.err;
        EXPECT_EQ(StageHash(played.out), StageHash(recorded.out)) << played.out;
    }
}

TEST(ReplayRunTest, AReplayThatCannotBePlayedIsOneLine) {
    const std::string golden = test_support::ReadAll(kGolden);
    ASSERT_GT(golden.size(), 40u);
    const std::string dir = ::testing::TempDir();
    struct CASE {
        const char* name;
        std::string file;
        int exit_code;
        std::string line;   // after "spearsquad: "
    };
    constexpr std::uint32_t kOther = session::Replay::kVersion + 1;
    const std::string newer = WriteFile("newer.rep", Rewritten(golden, 2, std::string(1, static_cast<char>(kOther))));
    const std::string other_map = WriteFile("map.rep", Rewritten(golden, 3, "\x01\x02\x03\x04"));
    // The recorded stage hash, little-endian, changed in its lowest byte.
    std::string hash_bytes;
    for (int i = 0; i < 8; ++i)
        hash_bytes.push_back(static_cast<char>(std::stoull(kGoldenStageHash, nullptr, 16) >> (8 * i)));
    const std::size_t hash_at = golden.find(hash_bytes);
    ASSERT_NE(hash_at, std::string::npos);
    const std::string other_hash =
        WriteFile("hash.rep", Rewritten(golden, hash_at, std::string(1, static_cast<char>(hash_bytes[0] ^ 1))));
    const std::string truncated = WriteFile("cut.rep", golden.substr(0, golden.size() - 10));
    const std::string garbage = WriteFile("garbage.rep", "#!/bin/sh\necho not a replay\n");
    const std::string huge = WriteFile("huge.rep", std::string(std::size_t(10) << 20, 'S'));
    const std::string empty = WriteFile("empty.rep", "");
    const CASE cases[] = {
        {"another version", newer, 2,
         "replay " + newer + ": replay version " + std::to_string(kOther) + "; this game plays version " +
             std::to_string(session::Replay::kVersion)},
        {"other map data", other_map, 2, "replay " + other_map + ": the replay was recorded on other map data (map 2: map hash"},
        {"played otherwise", other_hash, 1,
         "replay " + other_hash + ": it played otherwise than recorded (stage hash " + kGoldenStageHash},
        {"truncated", truncated, 2, "replay " + truncated + ": the replay is truncated or corrupt"},
        {"garbage", garbage, 2, "replay " + garbage + ": not a replay"},
        {"10 MB", huge, 2, "cannot read replay " + huge + ": it is 10485760 bytes, at most 1048576"},
        {"empty", empty, 2, "replay " + empty + ": not a replay"},
        {"missing", dir + "no_such.rep", 2, "cannot read replay " + dir + "no_such.rep: No such file or directory"},
        {"a folder", dir, 2, "cannot read replay " + dir + ": it is a directory"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const RUN run = Game("--headless --replay " + c.file);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.err.rfind("spearsquad: " + c.line, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// A replay that cannot be written is one line and a non-zero exit; a missing folder is found
// before the stage is played, not after.
TEST(ReplayRunTest, ARecordingThatCannotBeWrittenIsOneLine) {
    const std::string dir = ::testing::TempDir();
    struct CASE {
        std::string args;
        int exit_code;
        std::string line;
    };
    const CASE cases[] = {
        {"--headless --record /dev/full", 1, "cannot write replay /dev/full: No space left on device"},
        {"--headless --record /no/such/folder/r.rep", 2, "cannot write replay /no/such/folder/r.rep: no folder"},
        {"--headless --record " + dir, 1, "cannot write replay " + dir},
        {"--headless --frames 5 --record " + TempFile("short.rep"), 1,
         "--record " + TempFile("short.rep") + ": the run ended before stage 1 began; nothing recorded"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.args);
        const RUN run = Game(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.err.rfind("spearsquad: " + c.line, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// A stage played with larger text keeps that in its replay, and plays back the same.
TEST(ReplayRunTest, TheTextSizeTravelsWithTheReplay) {
    const std::string save = WriteFile(
        "large.json",
        R"({"version":4,"generation":0,"map_index":0,"stage":1,"settings":{"music":2,"effects":2,"shake":true,)"
        R"("flashes":true,"large_text":true,"tap_steer":false,"haptics":true,"language":"en"},"settings_changed":)"
        R"({"music":0,"effects":0,"shake":0,"flashes":0,"large_text":5,"tap_steer":0,"haptics":0,"language":5}})");
    const std::string replay = TempFile("large.rep");
    const RUN recorded = Game("--headless --seed 4 --autoplay --save " + save + " --record " + replay);
    ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
    session::Replay decoded;
    std::string error;
    ASSERT_TRUE(session::DecodeReplay(test_support::ReadAll(replay), decoded, error)) << error;
    EXPECT_EQ(decoded.text_size, 1);
    const RUN played = Game("--headless --replay " + replay);
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_EQ(StageHash(played.out), StageHash(recorded.out)) << played.out;
}
