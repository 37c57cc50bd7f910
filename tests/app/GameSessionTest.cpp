// The game binary's answers to bad input: one clear line and the right exit code, never a
// silent success; bad map data plays an empty stage and says why.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stage/MapDataReader.h"

namespace {

struct RUN {
    int exit_code = -1;
    std::string out, err;
    long max_rss_kb = 0;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file name of the running test's own (tests run in parallel processes, and other checkouts'
// test runs may share the temporary folder).
std::string TempFile(const std::string& name) {
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// Runs the game with `args` (through the shell), its outputs to files; the child's peak
// memory from wait4.
RUN Game(const std::string& args) {
    const std::string out = TempFile("out"), err = TempFile("err");
    const std::string cmd = std::string(SPEAR_GAME_BINARY) + " " + args + " >" + out + " 2>" + err;
    RUN run;
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.max_rss_kb = usage.ru_maxrss;
    }
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = TempFile(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string Rows(const char* name, int rows, const std::string& row) {
    std::string json = "{\"name\":\"" + std::string(name) + "\",\"data\":[\"d,-2,-1,0,+1,+2\"";
    for (int i = 0; i < rows; ++i) json += ",\"" + std::to_string(i) + row + "\"";
    return json + "]}";
}

}  // namespace

TEST(GameSessionTest, FailuresAreOneLineAndANonZeroExit) {
    const std::string dir = ::testing::TempDir();
    struct Case {
        std::string args;
        int exit_code;
        std::string line;
    };
    const Case cases[] = {
        {"--headless --frames 5 --trace /dev/full", 1, "cannot write trace file /dev/full: No space left on device"},
        {"--headless --frames 5 --audio wave:/dev/full", 1, "cannot write audio file /dev/full: No space left on device"},
        {"--headless --frames 5 --audio wave:/no/such/folder/a.wav", 2,
         "cannot write audio file /no/such/folder/a.wav: No such file or directory"},
        {"--headless --frames 5 --input " + dir, 2, "cannot read input script " + dir + ": it is a directory"},
        {"--headless --frames 5 --map-data " + dir, 2, "cannot read map data " + dir + ": it is a directory"},
        {"--headless --frames 5 --map-data " + dir + "no_such_map.json", 2,
         "cannot read map data " + dir + "no_such_map.json: No such file or directory"},
        {"--headless --frames 5 --screenshot " + dir + "x.png", 2, "--screenshot needs a window"},
        {"--frames 5 --screenshot /no/such/folder/x.png", 2, "cannot write screenshot /no/such/folder/x.png: no folder"},
        {"--map-index 2147483647", 2, "--map-index wants a map number from 0 to 999999"},
        {"--map-index -1", 2, "--map-index wants a map number from 0 to 999999"},
        {"--check-map " + dir, 2, "cannot read map data " + dir + ": it is a directory"},
        {"--balance 1 --map-data " + dir, 2, "cannot read map data " + dir + ": it is a directory"},
        {"--balance 0", 2, "--balance wants a number of seeds from 1 to 100000, not '0'"},
        {"--balance-plot " + dir + "b.png", 2, "--balance-plot needs --balance N"},
        {"--balance 1 --balance-plot /no/such/folder/b.png", 1, "cannot write picture /no/such/folder/b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RUN run = Game(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code);
        const std::vector<std::string> lines = LinesOf(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("spearsquad: " + c.line, 0), 0u) << lines[0];
    }
}

// Each bad file plays an empty stage, logs its problem once in the checker's words and exits 1,
// and stays small: the limits refuse what would otherwise take gigabytes.
TEST(GameSessionTest, BadMapFilesPlayAnEmptyStageAndSayWhy) {
    const std::string crowd = "{\"data_list\":[" + Rows("Sheet2", MapDataReader::kMaxPlaced / 5 + 1, ",敵1,敵2,敵1,敵2,敵1") +
                        "]}";
    const std::string allies = "{\"data_list\":[" + Rows("Sheet2", MapDataReader::kMaxRows, ",味方,味方,味方,味方,味方") + "]}";
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"truncated", "{\"data_list\":[{\"name\":\"Sheet2\",\"data\":[\"d,1", "not JSON: parse error at line 1"},
        {"not JSON", "Sheet2: d,1,2\n", "not JSON: parse error at line 1, column 1"},
        {"repeated sheet", "{\"data_list\":[{\"name\":\"Sheet2\"},{\"name\":\"Sheet2\"}]}",
         "repeated sheet name \"Sheet2\" (sheets 1 and 2)"},
        {"too many rows", "{\"data_list\":[" + Rows("Sheet2", MapDataReader::kMaxRows + 1, ",,,,,") + "]}",
         "sheet \"Sheet2\" has 2002 rows, at most 2000"},
        {"too many objects", crowd, "sheet \"Sheet2\" places 1005 objects, at most 1000"},
        {"ten thousand allies", allies, "sheet \"Sheet2\" has 2001 rows, at most 2000"},
        {"too large", std::string(MapDataReader::kMaxTextBytes + 1, ' '), "the text is 1048577 bytes, at most 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = WriteFile("bad_map.json", c.text);
        const RUN run = Game("--headless --frames 60 --map-data " + file);
        EXPECT_EQ(run.exit_code, 1) << run.err;   // the content stopped the stage
        const std::vector<std::string> lines = LinesOf(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("spearsquad: map data " + file + ": " + c.problem, 0), 0u) << lines[0];
        EXPECT_LT(run.max_rss_kb, 200 * 1024);
        // The checker says the same.
        const RUN check = Game("--check-map " + file);
        EXPECT_EQ(check.exit_code, 1);
        EXPECT_NE(check.out.find(file + ": " + c.problem), std::string::npos) << check.out;
    }
}

TEST(GameSessionTest, CheckMapPassesTheShippedFile) {
    const RUN run = Game(std::string("--check-map ") + SPEAR_SOURCE_DIR + "/assets/mapdata/mapdata.json");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_NE(run.out.find("mapdata.json: playable\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Sheet2: "), std::string::npos);
    EXPECT_NE(run.out.find("Sheet3: "), std::string::npos);
}
