// The command line's own answers: every bad flag, value or combination is one line, and what
// can be honoured together is accepted; the README's flag table and the flags agree.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Splits at white space, so a test argument cannot contain a blank. An empty argument, which
// splitting would lose, is written as two single quotes.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w == "''" ? std::string() : w);
    return words;
}

// Gives the refusal as text, or a marker that no real refusal equals, so one string comparison
// covers both outcomes. The parsed values are thrown away.
std::string ParseError(const std::string& args) {
    CommandLine cmd;
    std::string error;
    if (ParseCommandLine(Words(args), cmd, error)) return "<accepted>";
    return error;
}

}  // namespace

// Where a command line breaks a rule, the row also fixes which rule answers. "--trace --headless
// --frames 3" is read as a trace file named like a flag, not as a headless run. "--seed 3 --replay
// r.rep" names --replay first although it was given second, so the wording does not follow the
// order of the arguments. 2027-02-29 is refused because 2027 is no leap year, so the date is
// checked against the calendar and not just for its shape.
TEST(CommandLineTest, RefusalsAreOneLineEach) {
    struct Case {
        const char* args;
        // Long messages may be cut here, but the text must match from the first character on.
        const char* error;   // the start of the line
    };
    const Case cases[] = {
        // unknown flags and values
        {"--bogus", "unknown option '--bogus' (try --help)"},
        {"--headless --frames", "--frames needs a value"},
        {"--frames ten", "--frames wants a whole number of frames, not 'ten'"},
        {"--frames -1", "--frames wants a whole number of frames, not '-1'"},
        {"--seed 1.5", "--seed wants a whole number, not '1.5'"},
        {"--map-index 1000000", "--map-index wants a map number from 0 to 999999, not '1000000'"},
        {"--size 15x960", "--size wants WIDTHxHEIGHT in pixels (16 to 8192), not '15x960'"},
        {"--size 540", "--size wants WIDTHxHEIGHT"},
        {"--lang fr", "--lang wants ja or en, not 'fr'"},
        {"--scene screens:NOPE", "--scene wants game, render_test, sound_check, screens:"},
        {"--audio wave:", "--audio takes none, device or wave:FILE, not 'wave:'"},
        {"--balance 0", "--balance wants a number of seeds from 1 to 100000, not '0'"},
        {"--balance 100001", "--balance wants a number of seeds from 1 to 100000"},
        {"--web", "--web is served by ./run"},
        {"--headless --port 8080", "unknown option '--port'"},
        // a forgotten file name
        {"--trace --headless --frames 3", "--trace wants FILE, not the flag '--headless' (write ./--headless"},
        {"--map-data --map-index 1", "--map-data wants FILE, not the flag '--map-index'"},
        // runs that cannot be one
        {"--check-map a.json --map-preview p.png", "--check-map and --map-preview cannot be combined"},
        {"--check-map a.json --balance 2", "--check-map and --balance cannot be combined"},
        {"--balance 2 --map-preview p.png", "--balance and --map-preview cannot be combined"},
        // flags that mean nothing in the run asked for
        {"--balance 2 --headless --frames 100", "--frames does not apply to --balance"},
        {"--balance 2 --seed 3", "--seed does not apply to --balance"},
        {"--balance 2 --map-index 1", "--map-index does not apply to --balance"},
        {"--map-preview p.png --screenshot s.png", "--screenshot does not apply to --map-preview"},
        {"--map-preview p.png --autoplay", "--autoplay does not apply to --map-preview"},
        {"--check-map a.json --map-data b.json", "--map-data does not apply to --check-map"},
        {"--check-map a.json --headless", "--headless does not apply to --check-map"},
        {"--check-map a.json --no-music", "--no-music does not apply to --check-map"},
        {"--balance 2 --haptics-log h.txt", "--haptics-log does not apply to --balance"},
        {"--balance-plot b.png", "--balance-plot needs --balance N"},
        {"--check-map a.json --balance-plot b.png", "--balance-plot needs --balance N"},
        {"--reset-progress --scene render_test --frames 3", "--reset-progress does not apply to --scene render_test"},
        {"--headless --frames 5 --luminance l.txt", "--luminance needs a window (GL)"},
        {"--reduced-motion --scene render_test --frames 3", "--reduced-motion does not apply to --scene render_test"},
        {"--save s.json --scene screens:BOSS --frames 3", "--save does not apply to --scene screens:BOSS"},
        {"--map-data m.json --scene render_test --frames 3", "--map-data does not apply to --scene render_test"},
        // contradictions within a game run
        {"--headless --frames 5 --screenshot x.png", "--screenshot needs a window (GL)"},
        {"--autoplay --input steer.txt", "--autoplay and --input both steer: give one of them"},
        {"--headless --scene render_test", "--headless without --frames plays one stage, and --scene render_test"},
        {"--headless --frames 3 --reset-progress", "--reset-progress: this run keeps no progress (give --save FILE)"},
        {"--daily 2027-02-29", "--daily wants a date YYYY-MM-DD from 1970-01-01 to 9999-12-31, not '2027-02-29'"},
        {"--daily 27-01-02", "--daily wants a date YYYY-MM-DD"},
        {"--daily 2027-1-2", "--daily wants a date YYYY-MM-DD"},
        {"--daily 1969-12-31", "--daily wants a date YYYY-MM-DD"},
        {"--daily 2027-01-02 --map-data m.json", "--daily plays the campaign's stage of its day: it cannot be combined with --map-data"},
        {"--daily 2027-01-02 --map-index 3", "--daily chooses the stage itself: it cannot be combined with --map-index"},
        {"--balance 2 --daily 2027-01-02", "--daily does not apply to --balance"},
        {"--try-stage x", "--try-stage wants a map number from 0 to 999999, not 'x'"},
        {"--try-stage 4 --daily 2027-01-02", "--try-stage plays a stage of the campaign once: not with --daily"},
        {"--try-stage 4 --map-index 2", "--try-stage plays a stage of the campaign once"},
        {"--replay r.rep --replay-link AAAA", "--replay and --replay-link cannot be combined"},
        {"--replay-link AAAA --autoplay", "--replay-link and --autoplay cannot be combined: the replay holds its own input"},
        // a replay holds its own input, random state, stage, screen and language, and keeps no progress
        {"--replay r.rep --input steer.txt", "--replay and --input cannot be combined: the replay holds its own input"},
        {"--replay r.rep --autoplay", "--replay and --autoplay cannot be combined: the replay holds its own input"},
        {"--seed 3 --replay r.rep", "--replay and --seed cannot be combined: the replay holds its own random state"},
        {"--replay r.rep --map-data m.json", "--replay and --map-data cannot be combined"},
        {"--replay r.rep --map-index 1", "--replay and --map-index cannot be combined"},
        {"--daily 2027-01-02 --replay r.rep", "--replay and --daily cannot be combined: the replay names its own stage"},
        {"--replay r.rep --record s.rep", "--replay and --record cannot be combined"},
        {"--replay r.rep --size 720x1280", "--replay and --size cannot be combined"},
        {"--replay r.rep --lang ja", "--replay and --lang cannot be combined"},
        {"--replay r.rep --save s.json", "--replay and --save cannot be combined: a replay keeps no progress"},
        {"--replay r.rep --check-map m.json", "--replay does not apply to --check-map"},
        {"--replay r.rep --scene render_test --frames 3", "--replay does not apply to --scene render_test"},
        {"--record-stage 2", "--record-stage needs --record FILE"},
        {"--record r.rep --record-stage 0", "--record-stage wants a stage of the run from 1 to 1000, not '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string error = ParseError(c.args);
        // A search backwards from position 0 can match only there, which makes this a test for the
        // beginning of the line.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // A refusal is printed as a single line, so a line break inside or at the end of it fails.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Every flag that takes a value refuses an empty one (an empty path used to mean "no flag").
TEST(CommandLineTest, EveryValueRefusesAnEmptyOne) {
    // Counts the flags really tested, so that a table without value flags cannot pass by testing
    // nothing.
    int values = 0;
    for (const FLAG& flag : CommandLineFlags()) {
        // A null value marks a flag that stands alone; otherwise it is the text that names the
        // expected value in messages and help.
        if (!flag.value) continue;
        ++values;
        SCOPED_TRACE(flag.name);
        CommandLine cmd;
        std::string error;
        // Each flag is given alone. One that needs a partner, such as --balance-plot, must still
        // complain about the empty value, so values are checked before combinations.
        EXPECT_FALSE(ParseCommandLine({flag.name, ""}, cmd, error));
        EXPECT_EQ(error, std::string(flag.name) + " wants " + flag.value + ", not an empty value");
    }
    EXPECT_GE(values, 15);
}

// The counterpart of the refusals: several rows differ from a refused one by a single detail.
// --reset-progress is accepted once --save names a file, ./--headless counts as a file name where
// a bare --headless does not, and --help hides the conflict between --check-map and --balance.
TEST(CommandLineTest, WhatCanBeHonouredTogetherIsAccepted) {
    const char* accepted[] = {
        "",
        "--headless",
        "--headless --seed 3 --map-index 1 --autoplay --trace t.jsonl --save s.json",
        "--frames 40 --scene screens:READY_START --size 720x1280 --screenshot s.png",
        "--headless --frames 5 --scene render_test --trace t.jsonl",
        "--headless --frames 400 --scene sound_check --no-music --audio wave:a.wav",
        "--headless --haptics-log h.txt --seed 3",
        "--frames 3 --reset-progress --save s.json --lang en --mute --no-haptics --no-music --audio wave:a.wav",
        "--headless --reduced-motion --seed 3 --trace t.jsonl",
        "--balance 2 --headless --map-data m.json --balance-plot b.png",
        "--map-preview p.png --map-data m.json --map-index 1 --seed 3 --size 540x960 --headless",
        "--check-map a.json",
        "--help --check-map a.json --balance 2",   // --help answers whatever else is given
        "-h",
        "--trace ./--headless --headless",
        "--headless --autoplay --seed 3 --map-index 4 --record r.rep --record-stage 2 --trace t.jsonl",
        "--replay r.rep --headless --trace t.jsonl --frames 100",
    };
    // Comparing with the marker makes a failure print the refusal itself next to the arguments.
    for (const char* args : accepted) EXPECT_EQ(ParseError(args), "<accepted>") << args;
}

// RunKindOf and PlaysOneStage answer separately. --headless without --frames plays one stage, and
// adding --frames 10 ends that. With --balance 3 --headless the run is RUN_BALANCE while
// PlaysOneStage is still true, so a caller has to look at the kind of run first.
TEST(CommandLineTest, TheRunIsTheOneItsFlagsAskFor) {
    struct Case {
        const char* args;
        RUN_KIND run;
        bool b_one_stage;
    };
    const Case cases[] = {
        {"--headless", RUN_GAME, true},
        {"--headless --frames 10", RUN_GAME, false},
        {"--frames 10 --scene render_test", RUN_OTHER_SCENE, false},
        {"--check-map a.json", RUN_CHECK_MAP, false},
        {"--map-preview p.png", RUN_MAP_PREVIEW, false},
        {"--balance 3 --headless", RUN_BALANCE, true},
    };
    for (const Case& c : cases) {
        // A fresh object for each row, so no flag carries over from the one before.
        CommandLine cmd;
        std::string error;
        // Stops at a refused row, since the checks below mean something only for a command line
        // that was parsed to its end.
        ASSERT_TRUE(ParseCommandLine(Words(c.args), cmd, error)) << c.args << ": " << error;
        EXPECT_EQ(RunKindOf(cmd), c.run) << c.args;
        EXPECT_EQ(cmd.PlaysOneStage(), c.b_one_stage) << c.args;
    }
}

// --help comes from the table and the README's flag table names the same flags: each of the
// game's flags is in both, and every flag the README's table names is the game's or ./run's.
TEST(CommandLineTest, HelpAndReadmeNameEveryFlag) {
    const std::string usage = CommandLineUsage();
    // The build supplies the source folder, so the README is found from whatever folder the test
    // is started in.
    std::ifstream in(std::string(SPEAR_SOURCE_DIR) + "/README.md");
    // Keeps the rows that begin with a cell in backticks and drops headings, prose and other
    // tables, so a flag mentioned only in running text does not count as documented.
    std::string readme_table;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `", 0) == 0) readme_table += line + "\n";
    // A README that cannot be opened yields no lines, and this stops the test there instead of
    // reporting each flag as missing.
    ASSERT_FALSE(readme_table.empty());

    std::set<std::string> flags;
    for (const FLAG& flag : CommandLineFlags()) {
        flags.insert(flag.name);
        // The help lists a flag after two blanks. For a flag with a value the blank behind the
        // name is part of the search, so "--balance" is not found in "--balance-plot".
        EXPECT_NE(usage.find(std::string("  ") + flag.name + (flag.value ? " " : "")), std::string::npos)
            << flag.name;
        // The opening backtick ties the match to the start of a code span. The name must then be
        // followed by the closing backtick or by a blank and its value, so a longer flag with the
        // same beginning does not stand in for it.
        const std::string quoted = "`" + std::string(flag.name);
        EXPECT_TRUE(readme_table.find(quoted + "`") != std::string::npos || readme_table.find(quoted + " ") != std::string::npos)
            << flag.name << " has no row in the README";
    }
    // These belong to the ./run script and are missing from the game's own table, but the help has
    // to mention them, and the README may list them.
    const std::set<std::string> run_script = {"--web", "--host", "--port", "--export"};
    for (const std::string& flag : run_script) EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    // Every "`--name" the table mentions (no std::regex: gcc 12 under the sanitizers warns inside it).
    for (std::size_t at = readme_table.find("`--"); at != std::string::npos; at = readme_table.find("`--", at + 1)) {
        // The position is that of the backtick, and adding 3 skips it and the two dashes. For
        // "`--size W" found at 0 the scan runs from 3 to the blank at 7, and the 6 characters from
        // 1 on give "--size".
        std::size_t end = at + 3;
        // The length is tested before the character is read, for a name that ends the text. The
        // cast is needed because islower is undefined for negative values, which bytes outside
        // ASCII can have as plain char.
        while (end < readme_table.size() && (std::islower(static_cast<unsigned char>(readme_table[end])) || readme_table[end] == '-'))
            ++end;
        const std::string flag = readme_table.substr(at + 1, end - at - 1);
        // The reverse direction: a row left behind for a removed or misspelt flag fails here.
        EXPECT_TRUE(flags.count(flag) || run_script.count(flag)) << flag << " in the README is no flag";
    }
}
