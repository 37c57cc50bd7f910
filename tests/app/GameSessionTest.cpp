// The game binary's answers to bad input: one clear line and the right exit code, never a
// silent success; bad map data plays an empty stage and says why.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "mapcheck/MapPreview.h"
#include "stage/MapDataReader.h"
#include "../support/FrozenMapData.h"
#include "../support/ShellRun.h"

namespace {

// exit_code stays -1 when the child could not be started or waited for, a value no case expects.
// max_rss_kb comes from ru_maxrss, which counts kilobytes on Linux.
struct RUN {
    int exit_code = -1;
    std::string out, err;
    long max_rss_kb = 0;
};

using test_support::ReadAll;

// A closing line break adds no empty line, and a last line without one still counts. Empty text
// gives no lines, so a silent run fails a check for exactly one.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file name of the running test's own (tests run in parallel processes, and other checkouts'
// test runs may share the temporary folder).
std::string TempFile(const std::string& name) {
    // Files are told apart by process, test and name only, so a second Game call in the same test
    // overwrites the outputs of the first; Game reads them back before it returns.
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// Runs the game with `args` (through the shell, after `shell_prefix` such as a ulimit), its
// outputs to files (standard output to `stdout_to` when given: "/dev/full", "&-"); the
// child's peak memory from wait4.
RUN Game(const std::string& args, const std::string& stdout_to = "", const std::string& shell_prefix = "") {
    const std::string out = TempFile("out"), err = TempFile("err");
    const std::string cmd = shell_prefix + std::string(SPEAR_GAME_BINARY) + " " + args + " >" +
                            (stdout_to.empty() ? out : stdout_to) + " 2>" + err;
    RUN run;
    const test_support::SHELL_RUN shell = test_support::RunShell(cmd);
    run.exit_code = shell.exit_code;
    run.max_rss_kb = shell.max_rss_kb;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = TempFile(name);
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before the game is started with the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string Rows(const char* name, int rows, const std::string& row) {
    // A sheet is a header plus `rows` rows made of the row number and `row`, which therefore
    // begins with a comma. The header counts towards the row limit: 2000 asked for here make a
    // sheet of 2001.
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
    // /dev/full opens normally and fails when written to, so that error shows up late and gives 1;
    // the missing folder of the third row fails at opening and gives 2. The temporary folder
    // serves as a path that exists but cannot be read as a file.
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
        // rfind with position 0 tests for a prefix, so the message may go on after the text in the
        // table.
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
    // The line break in the pattern makes sure nothing follows the verdict on its line.
    EXPECT_NE(run.out.find("mapdata.json: playable\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Sheet2: "), std::string::npos);
    EXPECT_NE(run.out.find("Sheet3: "), std::string::npos);
}

namespace {

// What one map of a file amounts to: objects by kind and the ignored cells.
struct MAP_COUNTS {
    int enemies_1 = 0, enemies_2 = 0, allies = 0, borders = 0;
    bool operator==(const MAP_COUNTS&) const = default;
};

// The checker's summary line of `sheet` in its report, as counts (all 0 without one).
MAP_COUNTS CheckerCounts(const std::string& report, const std::string& sheet) {
    MAP_COUNTS c;
    for (const std::string& line : LinesOf(report)) {
        const std::size_t at = line.find(": " + sheet + ": ");
        if (at == std::string::npos) continue;
        std::sscanf(line.c_str() + at + sheet.size() + 4, "%*d rows, enemies %*d (敵1 %d, 敵2 %d), allies %d, borders %d",
                    &c.enemies_1, &c.enemies_2, &c.allies, &c.borders);
    }
    return c;
}

// "N cells ignored" in `text`, 0 without it.
int IgnoredCount(const std::string& text) {
    std::size_t at = text.find(" cells ignored");
    if (at == std::string::npos) at = text.find(" cell ignored");
    if (at == std::string::npos) return 0;
    std::size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    return std::atoi(text.c_str() + start);
}

}  // namespace

// The checker and the game agree, file by file: what the game places (enemies by hit points
// and waiting allies from the trace's first step of the stage, borders from the stage the map
// preview builds) is what the checker sums up, and the game's one line of ignored cells gives
// the checker's count. Exits follow the table: 0 playable (ignored cells, warnings), 1 stopped.
TEST(GameSessionTest, CheckerAndGameAgreeOnEachFile) {
    const std::string header = "\"d,-2,-1,0,+1,+2\"";
    auto sheet = [&](const char* name, const std::vector<std::string>& rows) {
        std::string json = "{\"name\":\"" + std::string(name) + "\",\"data\":[" + header;
        for (const std::string& row : rows) json += ",\"" + row + "\"";
        return json + "]}";
    };
    const std::string good3 = sheet("Sheet3", {"3,,敵2,,,", "2,,,味方,,", "1,border,,,,", "0,,,,,"});
    auto doc = [](const std::vector<std::string>& sheets) {
        std::string json = "{\"data_list\":[";
        for (std::size_t i = 0; i < sheets.size(); ++i) json += (i ? "," : "") + sheets[i];
        return json + "]}";
    };
    struct Case {
        const char* what;
        std::string text;   // "" for the shipped file
        int check_exit;
        int ignored;
    };
    const Case cases[] = {
        {"the shipped file", "", 0, 0},
        {"unknown words, an enemy without template, words in the header lines",
         doc({sheet("Sheet2", {"4,,Border,,敵1,", "3,,,敵3,,", "味方,,敵2,,,", "1,,,,boss,", "0,,,,,"}),
              "{\"name\":\"Sheet3\",\"data\":[\"d,敵1,-1,0,+1,+2\",\"1,,味方,,,\",\"0,,,,,\"]}"}),
         0, 5},
        {"rows wider than the header row", doc({sheet("Sheet2", {"3,,敵1,,,,,,敵2,", "2,,,,,,,,味方", "1,,,,,,border"}), good3}), 0, 0},
        {"a sheet narrower than the lanes", doc({"{\"name\":\"Sheet2\",\"data\":[\"d,-2,-1\",\"2,敵1,\",\"1,,味方\"]}", good3}), 0, 0},
        {"not JSON", "{\"data_list\":[" + good3, 1, 0},
        {"text after a NUL byte", doc({sheet("Sheet2", {"1,,敵1,,,"}), good3}) + std::string(1, '\0') + "{{{", 1, 0},
        {"no Sheet3", doc({sheet("Sheet2", {"2,,敵1,,,", "1,,,味方,,"})}), 1, 0},
        {"a sheet with header lines only", doc({sheet("Sheet2", {"1,,,,,"}), good3}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = *c.text.begin() ? WriteFile("agree.json", c.text)
                                                 : std::string(SPEAR_SOURCE_DIR) + "/assets/mapdata/mapdata.json";
        const RUN check = Game("--check-map " + file);
        EXPECT_EQ(check.exit_code, c.check_exit) << check.out;
        EXPECT_EQ(IgnoredCount(check.out), c.ignored) << check.out;
        for (int map = 0; map < 2; ++map) {
            SCOPED_TRACE(map);
            const std::string sheet_name = map == 0 ? "Sheet2" : "Sheet3";
            const std::string trace = TempFile("agree.jsonl");
            const RUN game = Game("--headless --frames 40 --map-data " + file + " --map-index " + std::to_string(map) +
                                  " --trace " + trace);
            // The map played stops its stage (its line says so): exit 1, else 0.
            EXPECT_EQ(game.exit_code, game.err.find("the stage is empty") != std::string::npos ? 1 : 0) << game.err;
            EXPECT_EQ(IgnoredCount(game.err), c.ignored) << game.err;
            EXPECT_LE(LinesOf(game.err).size(), 2u) << game.err;   // the ignored cells, a stop: once each

            MAP_COUNTS placed;
            for (const std::string& line : LinesOf(ReadAll(trace))) {
                engine::JsonValue step;
                ASSERT_TRUE(engine::ParseJson(line, step));
                if (step.Find("phase")->String() != "START") continue;
                for (const engine::JsonValue& e : step.Find("enemies")->Items())
                    ++(e.Find("hp")->Int() == 4 ? placed.enemies_1 : placed.enemies_2);
                for (const engine::JsonValue& m : step.Find("members")->Items())
                    placed.allies += m.Find("state")->String() == "HOLD";
                break;
            }
            mapcheck::PREVIEW_SETUP setup;
            setup.map_data_file = file;
            setup.map_index = map;
            mapcheck::MAP_PLAN plan;
            std::string error;
            ASSERT_TRUE(mapcheck::PlanMap(setup, plan, error)) << error;
            engine::Assets::ClearOverrides();
            placed.borders = static_cast<int>(plan.borders.size());
            EXPECT_EQ(placed.enemies_1 + placed.enemies_2, static_cast<int>(plan.enemies_1.size() + plan.enemies_2.size()));
            EXPECT_EQ(placed, CheckerCounts(check.out, sheet_name)) << check.out;
        }
    }
}

// A 2 GB sparse file in each reading role is refused by its size, read no further than the
// role's cap (the unit tests count the bytes), in one line, with the exit of the table, also
// under a 1 GB address-space limit, where reading it whole died of std::bad_alloc.
TEST(GameSessionTest, HugeInputFilesAreRefusedBeforeTheyAreRead) {
    const std::string file = TempFile("sparse_2g");
    {
        std::ofstream(file, std::ios::binary).close();
        std::filesystem::resize_file(file, std::uintmax_t(2) << 30);
    }
    struct Case {
        std::string args;
        int exit_code;
        std::string line;   // on standard error, or on standard output for the checker
    };
    const Case cases[] = {
        {"--check-map " + file, 1, file + ": the text is 2147483648 bytes, at most 1048576"},
        {"--headless --frames 60 --map-data " + file, 1,
         "spearsquad: map data " + file + ": the text is 2147483648 bytes, at most 1048576; the stage is empty"},
        {"--headless --frames 60 --input " + file, 2,
         "spearsquad: cannot read input script " + file + ": it is 2147483648 bytes, at most 4194304"},
    };
#ifdef __SANITIZE_ADDRESS__
    const std::vector<std::string> prefixes = {""};   // the sanitizer's shadow memory needs more
#else
    const std::vector<std::string> prefixes = {"", "ulimit -v 1048576; "};
#endif
    for (const Case& c : cases) {
        for (const std::string& prefix : prefixes) {
            SCOPED_TRACE(c.args + " " + prefix);
            const RUN run = Game(c.args, "", prefix);
            EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
            const std::string& where = c.args.rfind("--check-map", 0) == 0 ? run.out : run.err;
            EXPECT_NE(where.find(c.line + "\n"), std::string::npos) << where;
            EXPECT_EQ(LinesOf(run.err).size(), c.args.rfind("--check-map", 0) == 0 ? 0u : 1u) << run.err;
            EXPECT_LT(run.max_rss_kb, 100 * 1024);
        }
    }
    std::filesystem::remove(file);
}

// --strict fails the check for ignored cells and warnings; the checker's verdict names them.
TEST(GameSessionTest, StrictCheckRefusesIgnoredCellsAndWarnings) {
    const std::string head = "{\"data_list\":[{\"name\":\"Sheet2\",\"data\":[\"d,-2,-1,0,+1,+2\",";
    const std::string sheet3 = "{\"name\":\"Sheet3\",\"data\":[\"d,-2,-1,0,+1,+2\",\"1,,敵1,,,\"]}";
    struct Case {
        const char* what;
        std::string text;
        const char* verdict;
        int exit_code, strict_exit;
    };
    const Case cases[] = {
        {"tidy", head + "\"1,,敵1,,,\"]}," + sheet3 + "]}", "playable\n", 0, 0},
        {"an ignored cell", head + "\"1,,敵9,,,\",\"0,,敵1,,,\"]}," + sheet3 + "]}", "playable, 1 cell ignored", 0, 1},
        {"off the road", head + "\"1,,,,,,,敵1\"]}," + sheet3 + "]}", "playable, 1 warning", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = WriteFile("strict.json", c.text);
        const RUN plain = Game("--check-map " + file);
        EXPECT_EQ(plain.exit_code, c.exit_code);
        EXPECT_NE(plain.out.find(file + ": " + c.verdict), std::string::npos) << plain.out;
        const RUN strict = Game("--check-map " + file + " --strict");
        EXPECT_EQ(strict.exit_code, c.strict_exit) << strict.out;
    }
}

// The round trip's flags: refusals in one line naming the file, row and column, exit 2.
TEST(GameSessionTest, SheetFlagsRefuseWhatTheyCannotConvert) {
    const std::string dir = TempFile("sheets");
    std::filesystem::create_directories(dir);
    auto csv = [&](const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string good = csv("Sheet2.csv", "d,-2,-1,0,+1,+2\r\n1,,敵1,,,\r\n");
    const std::string comma = csv("Sheet3.csv", "d,-2,-1,0,+1,+2\n1,,\"敵1, 敵2\",,,\n");
    const std::string sjis = csv("Notes.csv", "d\n\x93\x47\n");
    const std::string bad_name = WriteFile("bad_name.json", "{\"data_list\":[{\"name\":\"../escape\",\"data\":[]}]}");
    struct Case {
        std::string args;
        int exit_code;
        std::string line;
    };
    const Case cases[] = {
        {"--sheets-to-map " + dir + "/out.json " + good + " " + comma, 2,
         "spearsquad: " + comma + " row 2, column 3 (C2): a comma inside the cell \"敵1, 敵2\""},
        {"--sheets-to-map " + dir + "/out.json " + good + " " + sjis, 2,
         "spearsquad: " + sjis + " row 2, column 1 (A2): byte 0x93 is no UTF-8"},
        {"--sheets-to-map " + dir + "/out.json " + good + " " + good, 2,
         "spearsquad: " + good + ": a second sheet named \"Sheet2\""},
        {"--sheets-to-map " + good + " " + good, 2, "spearsquad: --sheets-to-map would write over its input " + good},
        {"--sheets-to-map " + dir + "/out.json", 2, "spearsquad: --sheets-to-map wants the document to write"},
        {"--map-to-sheets " + bad_name + " " + dir, 1,
         "spearsquad: map data " + bad_name + ": sheet 1 \"../escape\" is no file name: it holds a slash"},
        {"--map-to-sheets " + good + " " + dir, 1, "spearsquad: map data " + good + ": not JSON: "},
        {"--strict --headless", 2, "spearsquad: --strict needs --check-map FILE or --sheets-to-map"},
        {"--sheets-to-map /dev/full/out.json " + good, 1, "spearsquad: cannot write /dev/full/out.json: "},
        {"--sheets-to-map /dev/null " + good, 1, "spearsquad: cannot write /dev/null: not a regular file"},
        {"--map-to-sheets " + std::string(SPEAR_SOURCE_DIR) + "/assets/mapdata/mapdata.json /dev/null", 2,
         "spearsquad: /dev/null is no folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RUN run = Game(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
        EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.json"));   // nothing half-written

    // A write that fails halfway (here: a file-size limit) keeps the earlier document whole
    // and leaves no temporary file.
    const std::string out = dir + "/kept.json";
    std::ofstream(out, std::ios::binary) << "{}";
    std::string sheets;
    for (int i = 0; i < 40; ++i) sheets += " " + csv("Sheet" + std::to_string(i) + ".csv", std::string(200, 'x') + "\n");
    const RUN full = Game("--sheets-to-map " + out + sheets, "", "trap '' XFSZ; ulimit -f 4; ");
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err, "spearsquad: cannot write " + out + ": File too large\n");
    EXPECT_EQ(ReadAll(out), "{}");
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".spearsquad-"), std::string::npos) << entry.path();
    std::filesystem::remove_all(dir);
}

// The README's steps for level designers, word for word: every `./run` command of the section
// runs in a folder holding a copy of the shipped map data, in the order given, and ends with
// exit 0 (a window run is the one that would not end by itself: it plays headless here).
TEST(GameSessionTest, DesignerStepsOfTheReadmeWorkAsWritten) {
    const std::string readme = ReadAll(std::string(SPEAR_SOURCE_DIR) + "/README.md");
    const std::size_t begin = readme.find("## For level designers");
    ASSERT_NE(begin, std::string::npos);
    const std::string section = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
    std::vector<std::string> commands;
    for (std::size_t at = section.find("`./run "); at != std::string::npos; at = section.find("`./run ", at + 1)) {
        std::string command;
        bool b_space = false;   // a span wrapped over lines reads as one line
        for (std::size_t i = at + 7; i < section.size() && section[i] != '`'; ++i) {
            const bool b_blank = section[i] == '\n' || section[i] == ' ';
            if (!b_blank && b_space && !command.empty()) command += ' ';
            if (!b_blank) command += section[i];
            b_space = b_blank;
        }
        commands.push_back(command);
    }
    ASSERT_GE(commands.size(), 6u);

    const std::string dir = TempFile("designer");
    std::filesystem::create_directories(dir + "/assets/mapdata");
    std::filesystem::copy_file(std::string(SPEAR_SOURCE_DIR) + "/assets/mapdata/mapdata.json",
                               dir + "/assets/mapdata/mapdata.json");
    for (std::string command : commands) {
        SCOPED_TRACE(command);
        if (command.find("--headless") == std::string::npos && command.find("--check-map") == std::string::npos &&
            command.find("sheets") == std::string::npos && command.find("--map-preview") == std::string::npos &&
            command.find("--balance") == std::string::npos)
            command += " --headless --frames 300";   // the play: a window elsewhere
        const RUN run = Game(command, "", "cd " + dir + " && ");
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        if (command.find("--sheets-to-map") != std::string::npos) {
            EXPECT_NE(run.out.find(": playable"), std::string::npos) << run.out;
        }
    }
    EXPECT_EQ(ReadAll(dir + "/my_maps.json"), ReadAll(dir + "/assets/mapdata/mapdata.json"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/map0.png"));
    std::filesystem::remove_all(dir);
}

// An output that names an input (itself, through a link, or through another spelling) is
// refused before anything is opened, and the input is left as it was.
TEST(GameSessionTest, AnOutputNamingAnInputIsRefusedAndTheInputKept) {
    const std::string map = SPEAR_SOURCE_DIR + std::string("/assets/mapdata/mapdata.json");
    const std::string shipped = ReadAll(map);
    const std::string script_text = "0 0 270 480\n100 1 270 600\n";
    struct Case {
        const char* what;
        std::string args;   // FILE is the input below, LINK a symbolic link to it
        bool b_script;      // the input is an --input script, else map data
        const char* line;
    };
    const Case cases[] = {
        {"trace onto the map data", "--headless --frames 5 --map-data FILE --trace FILE", false,
         "--trace would write FILE, the --map-data file"},
        {"map preview onto the map data", "--map-preview FILE --map-data FILE", false,
         "--map-preview would write FILE, the --map-data file"},
        {"balance plot onto the map data", "--balance 1 --map-data FILE --balance-plot FILE", false,
         "--balance-plot would write FILE, the --map-data file"},
        {"screenshot onto the map data", "--frames 1 --map-data FILE --screenshot FILE", false,
         "--screenshot would write FILE, the --map-data file"},
        {"save onto the map data", "--headless --frames 5 --map-data FILE --save FILE", false,
         "--save would write FILE, the --map-data file"},
        {"sound onto the script", "--headless --frames 5 --input FILE --audio wave:FILE", true,
         "--audio would write FILE, the --input file"},
        {"trace onto the script through a link", "--headless --frames 5 --input FILE --trace LINK", true,
         "--trace would write LINK, which is the --input file FILE"},
        {"trace onto the script, another spelling", "--headless --frames 5 --input FILE --trace ./FILE", true,
         "--trace would write ./FILE, which is the --input file FILE"},
    };
    const std::string dir = TempFile("clash");
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.b_script ? "steer.txt" : "map.json";
        const std::string file = dir + "/" + name;
        const std::string link = dir + "/link_" + name;
        std::ofstream(file, std::ios::binary) << (c.b_script ? script_text : shipped);
        std::filesystem::remove(link);
        std::filesystem::create_symlink(file, link);
        auto fill = [&](std::string text) {
            for (std::size_t at; (at = text.find("./FILE")) != std::string::npos;) text.replace(at, 6, dir + "/./" + name);
            for (std::size_t at; (at = text.find("LINK")) != std::string::npos;) text.replace(at, 4, link);
            for (std::size_t at; (at = text.find("FILE")) != std::string::npos;) text.replace(at, 4, file);
            return text;
        };
        const RUN run = Game(fill(c.args));
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, "spearsquad: " + fill(c.line) + ": give it another name\n");
        EXPECT_EQ(ReadAll(file), c.b_script ? script_text : shipped);
    }
    // Two outputs onto one new file would write into each other.
    const std::string both = dir + "/both.out";
    const RUN two = Game("--headless --frames 5 --trace " + both + " --audio wave:" + both);
    EXPECT_EQ(two.exit_code, 2);
    EXPECT_EQ(two.err, "spearsquad: --audio would write " + both + ", the --trace file: give it another name\n");
    EXPECT_FALSE(std::filesystem::exists(both));
    // Writing beside the input, or to a file that is not there yet, is no clash.
    const std::string file = dir + "/map.json";
    const RUN beside = Game("--headless --frames 5 --map-data " + file + " --trace " + dir + "/new.jsonl");
    EXPECT_EQ(beside.exit_code, 0) << beside.err;
    EXPECT_EQ(ReadAll(file), shipped);
    std::filesystem::remove_all(dir);
}

// What a run prints must reach standard output: a full or closed one is a failed write.
TEST(GameSessionTest, AFullOrClosedStandardOutputIsAFailedWrite) {
    const std::string map = SPEAR_SOURCE_DIR + std::string("/assets/mapdata/mapdata.json");
    struct Case {
        std::string args;
        const char* stdout_to;
        std::string line;
    };
    const std::string full = "cannot write standard output: No space left on device";
    const Case cases[] = {
        {"--help", "/dev/full", full},
        {"--check-map " + map, "/dev/full", full},
        {"--balance 1", "/dev/full", full},
        {"--headless --frames 2", "/dev/full", full},   // the summary
        {"--headless --frames 2", "&-", "cannot write standard output: Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args + " >" + c.stdout_to);
        const RUN run = Game(c.args, c.stdout_to);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, "spearsquad: " + c.line + "\n");
    }
}

// --headless alone plays one stage: up to the frame in which the next stage is built, after a
// win (seed 0, map 0) or a road failure (seed 3, map 1); with --save a win is kept.
TEST(GameSessionTest, HeadlessAlonePlaysOneStage) {
    struct Case {
        const char* args;
        const char* outcome;   // the last phase before the next stage's START
        int next_map;          // the map saved, -1 for no save
    };
    const Case cases[] = {
        {"--seed 0 --map-index 0", "BOSS_BATTLE_WIN", 1},
        {"--seed 3 --map-index 1", "FAIL", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string trace = TempFile("one_stage.jsonl");
        const std::string save = TempFile("one_stage_save.json");
        std::remove(save.c_str());
        const RUN run = Game(std::string("--headless --map-data " SPEAR_FROZEN_MAP_DATA " ") + c.args + " --trace " +
                             trace + " --save " + save);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> out = LinesOf(run.out);
        ASSERT_EQ(out.size(), 3u) << run.out;   // the loader's two lines, the summary
        EXPECT_EQ(out[2].rfind("spearsquad: ", 0), 0u);
        // Phases in order, each once: ... the outcome, then the next stage's START, where it ends.
        std::vector<std::string> phases;
        for (const std::string& line : LinesOf(ReadAll(trace))) {
            const std::size_t at = line.find("\"phase\":\"") + 9;
            const std::string phase = line.substr(at, line.find('"', at) - at);
            if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        }
        ASSERT_GE(phases.size(), 3u);
        EXPECT_EQ(phases.back(), "START");
        EXPECT_EQ(phases[phases.size() - 2], c.outcome);
        EXPECT_EQ(std::count(phases.begin(), phases.end(), "START"), 2);
        if (c.next_map < 0)
            EXPECT_FALSE(std::filesystem::exists(save)) << "a replay of the same map saves nothing";
        else
            EXPECT_NE(ReadAll(save).find("\"map_index\":" + std::to_string(c.next_map)), std::string::npos)
                << ReadAll(save);
    }
}

// A script whose events all come before the stage runs steers nothing: one warning.
TEST(GameSessionTest, AnInputScriptEndingBeforeTheStageRunsIsToldOnce) {
    const std::string early = WriteFile("early.txt", "0 1 270 600\n30 1 100 600\n");
    const RUN warned = Game("--headless --frames 300 --input " + early);
    EXPECT_EQ(warned.exit_code, 0);
    EXPECT_EQ(warned.err, "spearsquad: --input " + early +
                              ": its last event (frame 30) comes before the stage runs (frame 68); steering "
                              "starts then, from where the pointer is\n");
    const std::string steering = WriteFile("steering.txt", "0 0 270 600\n70 1 270 600\n90 1 100 600\n");
    const RUN quiet = Game("--headless --frames 300 --input " + steering);
    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_EQ(quiet.err, "");
}

// --balance with map data that stops a stage: the problem's lines, no report, exit 1.
TEST(GameSessionTest, BalanceOfMapDataThatStopsAStageIsExitOne) {
    const std::string file = WriteFile("no_sheets.json", "{\"data_list\":[]}");
    const RUN run = Game("--balance 1 --map-data " + file);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "spearsquad: map data " + file + ": no sheet \"Sheet2\"\nspearsquad: map data " + file +
                           ": no sheet \"Sheet3\"\n");
}
