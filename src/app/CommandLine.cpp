/*
 * Turns the argument list into a CommandLine, or into one message saying why it was refused.
 * ParseCommandLine looks each argument up in the kFlags table, lets the row's own function read
 * the value, and remembers the rows it met. CheckCombination then derives the kind of run from the
 * filled CommandLine and refuses flags that do not belong to it or that contradict each other. The
 * usage text is made from the same table, so a new flag needs a row there, and a rule in
 * CheckCombination only if it clashes with others. Values read before a refusal stay written, so
 * the result counts only after a true return.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

#include "devscenes/ModelsPreviewScene.h"
#include "devscenes/ScreensTestScene.h"
#include "engine/audio/AudioSystem.h"
#include "session/DailyStage.h"
#include "stage/RoadSceneBuilder.h"

// The browser has no --help: its download keeps none of the usage text.
#ifdef SPEAR_WEB
#define FLAG_HELP(text) ""
#else
// Wrapping the text in each row lets one table serve both builds, with only the help column
// differing.
#define FLAG_HELP(text) text
#endif

namespace {

// Accepts text only when the whole of it is a number that fits T. Leading spaces and a plus sign
// are refused, and so is a minus sign when T is unsigned. After a refusal out may still have been
// written, as "12x" stores 12 before failing.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // Both tests are needed: "12x" reads without an error but stops before the end, while a number
    // too large for T is read to the end but reports an error.
    return ec == std::errc() && ptr == end;
}

// Splits at the first lower-case x: "540x960" gives 540 and 960, while "540x960x2" fails because
// "960x2" is not a number. Both sides must lie from 16 to 8192, limits included.
bool ParseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 16 && h >= 16 &&
           w <= 8192 && h <= 8192;
}

// Returns false every time, so a caller can store the message and fail in one return statement.
bool Refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// The wave file of --audio wave:FILE, else "".
std::string WaveFile(const CommandLine& c) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    // "wave:out.wav" gives "out.wav"; "none" and "device" give an empty string, meaning no file.
    return c.audio.rfind("wave:", 0) == 0 ? c.audio.substr(5) : std::string();
}

using C = CommandLine;
using S = const std::string;
using E = std::string;
// Fills the file column of a row whose flag names no file. In such rows the role is NONE, and the
// column before the role is 0 unless the flag selects a run of its own. The last column is written
// only for flags that take further arguments after their value.
constexpr auto kNoFile = nullptr;

// One row per flag, in the order --help lists them.
constexpr FLAG kFlags[] = {
    {"--help", nullptr, FLAG_HELP("this text (also -h)"), kRunAny, 0, FILE_ROLE::NONE,
     [](C& c, S&, E&) { return c.help = true; }, kNoFile},
    // ---- playing
    {"--headless", nullptr,
     FLAG_HELP("no window, no GL; without --frames it plays one stage, then the summary"),
     kRunPlay | RUN_MAP_PREVIEW | RUN_BALANCE, 0, FILE_ROLE::NONE,
     [](C& c, S&, E&) { return c.headless = true; }, kNoFile},
    {"--frames", "N", FLAG_HELP("stop after N rendered frames of game time (a frame is 1/30 s)"), kRunPlay, 0,
     FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         // The number goes into a local first, so a refused value leaves c.frames untouched.
         std::uint64_t n = 0;
         if (!ParseNumber(v, n)) return Refuse(e, "--frames wants a whole number of frames, not '" + v + "'");
         c.frames = n;
         return true;
     },
     kNoFile},
    {"--seed", "N", FLAG_HELP("seed of the random generator (same seed, same run)"), kRunPlay | RUN_MAP_PREVIEW, 0,
     FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         // Refuse runs only when the number could not be read, and its false then becomes the
         // result.
         return ParseNumber(v, c.seed) || Refuse(e, "--seed wants a whole number, not '" + v + "'");
     },
     kNoFile},
    {"--map-data", "FILE", FLAG_HELP("another map-data document instead of the packaged one"),
     RUN_GAME | RUN_MAP_PREVIEW | RUN_BALANCE, 0, FILE_ROLE::INPUT,
     [](C& c, S& v, E&) { c.map_data_file = v; return true; },
     [](const C& c) { return c.map_data_file; }},
    {"--map-index", "N", FLAG_HELP("the map to start on (wins over the saved progress)"), RUN_GAME | RUN_MAP_PREVIEW,
     0, FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         // The number is read first, so the range tests look at the new value and not at what
         // map_index held before.
         if (!ParseNumber(v, c.map_index) || c.map_index < 0 || c.map_index > RoadSceneBuilder::kMaxMapIndex)
             return Refuse(e, "--map-index wants a map number from 0 to " +
                                  std::to_string(RoadSceneBuilder::kMaxMapIndex) + ", not '" + v + "'");
         // Map 0 is a valid choice, so the number alone cannot show that the flag was given; this
         // mark does. The assignment's value, true, is also the success result.
         return c.map_index_given = true;
     },
     kNoFile},
    {"--daily", "DATE", FLAG_HELP("play that UTC day's daily stage (YYYY-MM-DD)"), RUN_GAME, 0, FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         if (content::ParseDailyDate(v, c.daily_day)) return true;
         return Refuse(e, "--daily wants a date YYYY-MM-DD from 1970-01-01 to 9999-12-31, not '" + v + "'");
     },
     kNoFile},
    {"--try-stage", "N",
     FLAG_HELP("play map N once (a shared link's Play this stage): no progress or bests, then the campaign's"),
     RUN_GAME, 0, FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         // Success is returned first here; anything unreadable or outside the range falls through
         // to the refusal.
         if (ParseNumber(v, c.try_stage) && c.try_stage >= 0 && c.try_stage <= RoadSceneBuilder::kMaxMapIndex) return true;
         return Refuse(e, "--try-stage wants a map number from 0 to " + std::to_string(RoadSceneBuilder::kMaxMapIndex) +
                              ", not '" + v + "'");
     },
     kNoFile},
    {"--input", "FILE",
     FLAG_HELP("scripted pointer: lines FRAME HELD X Y (HELD 1 or 0; X Y pixels of --size)"),
     kRunPlay, 0, FILE_ROLE::INPUT, [](C& c, S& v, E&) { c.input_file = v; return true; },
     [](const C& c) { return c.input_file; }},
    {"--autoplay", nullptr, FLAG_HELP("a built-in player steers"), RUN_GAME, 0, FILE_ROLE::NONE,
     [](C& c, S&, E&) { return c.autoplay = true; }, kNoFile},
    {"--trace", "FILE", FLAG_HELP("one JSON object per fixed step"), kRunPlay, 0, FILE_ROLE::OUTPUT,
     [](C& c, S& v, E&) { c.trace_file = v; return true; },
     [](const C& c) { return c.trace_file; }},
    {"--screenshot", "FILE", FLAG_HELP("save the last frame as PNG (needs a window)"), kRunPlay, 0,
     FILE_ROLE::OUTPUT, [](C& c, S& v, E&) { c.screenshot_file = v; return true; },
     [](const C& c) { return c.screenshot_file; }},
    {"--luminance", "FILE",
     FLAG_HELP("write every frame's luminance (20 x 20 pixel cells) to FILE, a line a frame (needs a window)"),
     kRunPlay, 0, FILE_ROLE::OUTPUT, [](C& c, S& v, E&) { c.luminance_file = v; return true; },
     [](const C& c) { return c.luminance_file; }},
    {"--size", "WxH", FLAG_HELP("screen size in pixels (default 540x960)"), kRunPlay | RUN_MAP_PREVIEW, 0,
     FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         return ParseSize(v, c.width, c.height) ||
                Refuse(e, "--size wants WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'");
     },
     kNoFile},
    {"--lang", "ja|en", FLAG_HELP("the language (default: the system's, or the saved choice)"), kRunPlay, 0,
     FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         if (v != "ja" && v != "en") return Refuse(e, "--lang wants ja or en, not '" + v + "'");
         c.lang = v;
         return true;
     },
     kNoFile},
    {"--debug-menu", nullptr, FLAG_HELP("show the debug menu (restart, skip, cameras)"), RUN_GAME, 0,
     FILE_ROLE::NONE, [](C& c, S&, E&) { return c.debug_menu = true; }, kNoFile},
    {"--scene", "NAME", FLAG_HELP("game, render_test, sound_check, screens:READY_START|FAILED|COMPLETE|BOSS|BLACK, models:NAME"),
     kRunPlay, 0, FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         // The prefix is tested before substr is called: on a shorter name such as "game",
         // substr(8) would throw. 8 and 7 are the lengths of the two prefixes.
         const bool b_screens = v.rfind("screens:", 0) == 0 && content::IsScreensTestName(v.substr(8));
         const bool b_models = v.rfind("models:", 0) == 0 && content::IsModelsPreviewName(v.substr(7));
         if (v != "game" && v != "render_test" && v != "sound_check" && !b_screens && !b_models)
             return Refuse(e, "--scene wants game, render_test, sound_check, screens:READY_START|FAILED|COMPLETE|BOSS|BLACK or "
                              "models:NAME, not '" + v + "'");
         c.scene = v;
         return true;
     },
     kNoFile},
    {"--audio", "none|device|wave:FILE",
     FLAG_HELP("where the sound goes (default: the device in a window, none headless)"), kRunPlay, 0,
     FILE_ROLE::OUTPUT,
     [](C& c, S& v, E& e) {
         // Parsed here only to check it; the parsed output is dropped and the text itself is kept,
         // from which WaveFile later takes the file name. ParseAudioOutput receives e, so no
         // message is added here.
         engine::AudioOutput output;
         if (!engine::ParseAudioOutput(v, output, e)) return false;
         c.audio = v;
         return true;
     },
     WaveFile},
    {"--mute", nullptr, FLAG_HELP("no sound (the music and effects still run)"), kRunPlay, 0, FILE_ROLE::NONE,
     [](C& c, S&, E&) { return c.mute = true; }, kNoFile},
    {"--no-haptics", nullptr, FLAG_HELP("no vibration"), kRunPlay, 0, FILE_ROLE::NONE,
     [](C& c, S&, E&) { return c.no_haptics = true; }, kNoFile},
    {"--haptics-log", "FILE", FLAG_HELP("each vibration asked for, a line each: the step and its pattern in ms"), kRunPlay,
     0, FILE_ROLE::OUTPUT, [](C& c, S& v, E&) { c.haptics_log_file = v; return true; },
     [](const C& c) { return c.haptics_log_file; }},
    {"--no-music", nullptr, FLAG_HELP("effects without the music (to hear or record them alone)"), kRunPlay, 0,
     FILE_ROLE::NONE, [](C& c, S&, E&) { return c.no_music = true; }, kNoFile},
    {"--save", "FILE", FLAG_HELP("keep the progress in FILE (headless, --frames runs keep none without it)"),
     RUN_GAME, 0, FILE_ROLE::INPUT_OUTPUT, [](C& c, S& v, E&) { c.save_file = v; return true; },
     [](const C& c) { return c.save_file; }},
    {"--reduced-motion", nullptr,
     FLAG_HELP("as a system asking for reduced motion: no view shake, softened flashes unless chosen in the settings"),
     RUN_GAME, 0, FILE_ROLE::NONE, [](C& c, S&, E&) { return c.reduced_motion = true; }, kNoFile},
    {"--reset-progress", nullptr, FLAG_HELP("forget the saved progress, start at stage 1"), RUN_GAME, 0,
     FILE_ROLE::NONE, [](C& c, S&, E&) { return c.reset_progress = true; }, kNoFile},
    {"--record", "FILE", FLAG_HELP("write the replay of the first stage played; prints its stage hash"), RUN_GAME, 0,
     FILE_ROLE::OUTPUT, [](C& c, S& v, E&) { c.record_file = v; return true; },
     [](const C& c) { return c.record_file; }},
    {"--record-stage", "N", FLAG_HELP("with --record: record the Nth stage of the run instead (1 the first)"),
     RUN_GAME, 0, FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         if (!ParseNumber(v, c.record_stage) || c.record_stage < 1 || c.record_stage > 1000)
             return Refuse(e, "--record-stage wants a stage of the run from 1 to 1000, not '" + v + "'");
         return true;
     },
     kNoFile},
    {"--replay", "FILE", FLAG_HELP("play a replay (headless: the summary with its stage hash); keeps no progress"),
     RUN_GAME, 0, FILE_ROLE::INPUT, [](C& c, S& v, E&) { c.replay_file = v; return true; },
     [](const C& c) { return c.replay_file; }},
    {"--replay-link", "TEXT",
     FLAG_HELP("play the replay a shared link holds (the text after #r= in the browser's address)"), RUN_GAME, 0,
     FILE_ROLE::NONE, [](C& c, S& v, E&) { c.replay_link = v; return true; }, kNoFile},
    // ---- tools: each is a run of its own
    {"--check-map", "FILE", FLAG_HELP("check a map-data document: every problem with its sheet and cell"),
     RUN_CHECK_MAP, RUN_CHECK_MAP, FILE_ROLE::INPUT, [](C& c, S& v, E&) { c.check_map_file = v; return true; },
     [](const C& c) { return c.check_map_file; }},
    {"--strict", nullptr, FLAG_HELP("with --check-map or --sheets-to-map: ignored cells and warnings fail (exit 1)"),
     RUN_CHECK_MAP | RUN_SHEETS_TO_MAP, 0, FILE_ROLE::NONE, [](C& c, S&, E&) { return c.strict = true; }, kNoFile},
    {"--sheets-to-map", "OUT.json SHEET.csv...",
     FLAG_HELP("spreadsheet sheets (one CSV a sheet, named after it) to a map-data document, then checked"),
     RUN_SHEETS_TO_MAP, RUN_SHEETS_TO_MAP, FILE_ROLE::OUTPUT,
     [](C& c, S& v, E&) { c.sheets_to_map_file = v; return true; },
     [](const C& c) { return c.sheets_to_map_file; },
     [](C& c, S& v) { c.sheet_files.push_back(v); }},
    {"--map-to-sheets", "FILE DIR", FLAG_HELP("a map-data document to one CSV a sheet in DIR"), RUN_MAP_TO_SHEETS,
     RUN_MAP_TO_SHEETS, FILE_ROLE::INPUT, [](C& c, S& v, E&) { c.map_to_sheets_file = v; return true; },
     [](const C& c) { return c.map_to_sheets_file; },
     [](C& c, S& v) {
         // For "--map-to-sheets a.json out more", "out" becomes the folder and "more" lands in
         // sheet_files, which CheckCombination takes as the sign of one argument too many.
         if (c.sheets_dir.empty()) c.sheets_dir = v;
         else c.sheet_files.push_back(v);   // refused below: one folder only
     }},
    {"--map-preview", "FILE.png", FLAG_HELP("draw the map --map-index from above with the built-in player's path"),
     RUN_MAP_PREVIEW, RUN_MAP_PREVIEW, FILE_ROLE::OUTPUT,
     [](C& c, S& v, E&) { c.map_preview_file = v; return true; },
     [](const C& c) { return c.map_preview_file; }},
    {"--balance", "N", FLAG_HELP("the balance report: each map played with seeds 1..N by three players"),
     RUN_BALANCE, RUN_BALANCE, FILE_ROLE::NONE,
     [](C& c, S& v, E& e) {
         // The lower limit of 1 matters beyond the report: RunKindOf recognises a balance run by
         // balance_seeds being above 0.
         if (!ParseNumber(v, c.balance_seeds) || c.balance_seeds < 1 || c.balance_seeds > 100000)
             return Refuse(e, "--balance wants a number of seeds from 1 to 100000, not '" + v + "'");
         return true;
     },
     kNoFile},
    {"--balance-plot", "FILE.png", FLAG_HELP("with --balance: the report as a picture"), RUN_BALANCE, 0,
     FILE_ROLE::OUTPUT, [](C& c, S& v, E&) { c.balance_plot_file = v; return true; },
     [](const C& c) { return c.balance_plot_file; }},
};

// Names must match exactly: there are no abbreviations, and "--seed=3" is not found because the
// value is a separate argument. Null means no such flag.
const FLAG* FindFlag(const std::string& name) {
    for (const FLAG& f : kFlags)
        if (name == f.name) return &f;
    return nullptr;
}

// Finds the flag that starts exactly this run. A mask of several runs matches no row, and neither
// does the ordinary game run, so both give null. The argument must not be 0, since rows that
// select nothing hold 0 and the first of them would match.
const FLAG* SelectorOf(unsigned run) {
    for (const FLAG& f : kFlags)
        if (f.selects == run) return &f;
    return nullptr;
}

// Why a given flag means nothing in this run.
std::string NotInThisRun(const FLAG& flag, RUN_KIND run, const CommandLine& cmd) {
    const std::string name = flag.name;
    // A flag that belongs to one tool only has that tool's bit as its whole mask, so the tool's
    // own row is found: --balance-plot alone gives "--balance-plot needs --balance N".
    if (const FLAG* needed = SelectorOf(flag.runs))
        return name + " needs " + needed->name + (needed->value ? std::string(" ") + needed->value : "");
    if (!(flag.runs & kRunPlay)) {   // a tool's option: name the tools it goes with
        std::string tools;
        // Collects the tools whose bit is in the flag's mask, joined by "or": --strict in a game
        // run gives "--strict needs --check-map FILE or --sheets-to-map".
        for (const FLAG& f : kFlags)
            if (f.selects && (flag.runs & f.selects))
                tools += (tools.empty() ? "" : " or ") + std::string(f.name) + (f.selects == RUN_CHECK_MAP ? " FILE" : "");
        return name + " needs " + tools;
    }
    // No flag in the table selects this run, so the message names the scene instead.
    if (run == RUN_OTHER_SCENE) return name + " does not apply to --scene " + cmd.scene + " (it has no stage)";
    const FLAG* selector = SelectorOf(run);
    // With "--balance 5 --seed 3" this gives "--seed does not apply to --balance". The game run
    // has no selecting flag and is called "this run".
    return name + " does not apply to " + (selector ? selector->name : "this run");
}

// What a replay holds itself, so that a flag giving it again cannot be honoured.
struct REPLAY_CLASH {
    // Compared as text with the names in kFlags, so it must be spelled exactly as there; a
    // misspelt entry would never match and its clash would go unnoticed.
    const char* flag;
    const char* why;
};
constexpr REPLAY_CLASH kReplayClashes[] = {
    {"--input", "the replay holds its own input"},
    {"--autoplay", "the replay holds its own input"},
    {"--seed", "the replay holds its own random state"},
    {"--map-data", "the replay names its own stage and map data"},
    {"--map-index", "the replay names its own stage and map data"},
    {"--daily", "the replay names its own stage and map data"},
    {"--try-stage", "the replay names its own stage and map data"},
    {"--record", "a replay plays a recorded stage (record one by playing it)"},
    {"--record-stage", "a replay plays a recorded stage (record one by playing it)"},
    {"--size", "the replay holds its own screen size"},
    {"--lang", "the replay holds its own language"},
    {"--save", "a replay keeps no progress"},
    {"--reset-progress", "a replay keeps no progress"},
};

// What the flags ask for together, once each is read on its own.
bool CheckCombination(const std::vector<const FLAG*>& given, const CommandLine& cmd, std::string& error) {
    // Looks for two different tools in one command. The same tool given twice passes, because its
    // selects value is equal: "--balance 5 --balance 9" goes on with 9, while "--balance 5
    // --check-map FILE" is refused.
    const FLAG* selector = nullptr;
    for (const FLAG* f : given) {
        if (!f->selects || (selector && selector->selects == f->selects)) continue;
        if (selector)
            return Refuse(error, std::string(selector->name) + " and " + f->name +
                                     " cannot be combined: each is a run of its own");
        selector = f;
    }
    // Derived from the values and not from selector, because a run without a tool still depends on
    // --scene.
    const RUN_KIND run = RunKindOf(cmd);
    // This comes before the rules below, so those can take it that each given flag has a meaning
    // in this run. The first misplaced flag in the order typed is the one reported.
    for (const FLAG* f : given)
        if (!(f->runs & run)) return Refuse(error, NotInThisRun(*f, run, cmd));
    if (run == RUN_SHEETS_TO_MAP && cmd.sheet_files.empty())
        return Refuse(error, "--sheets-to-map wants the document to write and one CSV file a sheet");
    // Exactly one folder must follow the document: none leaves sheets_dir empty, and a second one
    // ends up in sheet_files.
    if (run == RUN_MAP_TO_SHEETS && (cmd.sheets_dir.empty() || !cmd.sheet_files.empty()))
        return Refuse(error, "--map-to-sheets wants FILE and one folder DIR for the CSV files");
    if (!cmd.screenshot_file.empty() && cmd.headless)
        return Refuse(error, "--screenshot needs a window (GL); it cannot be taken with --headless");
    if (!cmd.luminance_file.empty() && cmd.headless)
        return Refuse(error, "--luminance needs a window (GL); it cannot be recorded with --headless");
    // daily_day and try_stage are negative while not given; 0 cannot serve for that, as it is a
    // valid map number.
    if (cmd.daily_day >= 0 && !cmd.map_data_file.empty())
        return Refuse(error, "--daily plays the campaign's stage of its day: it cannot be combined with --map-data");
    if (cmd.try_stage >= 0 && (cmd.daily_day >= 0 || cmd.map_index_given || !cmd.map_data_file.empty()))
        return Refuse(error, "--try-stage plays a stage of the campaign once: not with --daily, --map-index or --map-data");
    if (cmd.daily_day >= 0 && cmd.map_index_given)
        return Refuse(error, "--daily chooses the stage itself: it cannot be combined with --map-index");
    if (cmd.autoplay && !cmd.input_file.empty())
        return Refuse(error, "--autoplay and --input both steer: give one of them");
    if (run == RUN_OTHER_SCENE && cmd.PlaysOneStage())
        return Refuse(error, "--headless without --frames plays one stage, and --scene " + cmd.scene +
                                 " has none: give --frames N");
    // Headless runs and runs with --frames keep progress only in a file named by --save, so
    // without one there would be nothing to reset.
    if (cmd.reset_progress && cmd.save_file.empty() && (cmd.headless || cmd.frames))
        return Refuse(error, "--reset-progress: this run keeps no progress (give --save FILE)");
    if (!cmd.replay_file.empty() && !cmd.replay_link.empty())
        return Refuse(error, "--replay and --replay-link cannot be combined: give one replay");
    // Checks each typed flag against the clash table. The two replay flags were refused together
    // just above, so an empty replay_link means that --replay was the one given, and the message
    // can name it.
    if (cmd.Replays())
        for (const FLAG* f : given)
            for (const REPLAY_CLASH& clash : kReplayClashes)
                if (std::string_view(f->name) == clash.flag)
                    return Refuse(error, std::string(cmd.replay_link.empty() ? "--replay" : "--replay-link") + " and " +
                                             clash.flag + " cannot be combined: " + clash.why);
    // Searches the typed flags and not the value, so even "--record-stage 1" is refused without
    // --record.
    if (cmd.record_file.empty())
        for (const FLAG* f : given)
            if (std::string_view(f->name) == "--record-stage") return Refuse(error, "--record-stage needs --record FILE");
    return true;
}

}  // namespace

// The table has static storage, so the returned view stays valid for the whole run of the program.
std::span<const FLAG> CommandLineFlags() { return kFlags; }

// Tells the run from the values alone. This works because a given tool flag cannot leave its value
// empty or zero: ParseCommandLine refuses empty values, and --balance starts at 1. Tools come
// before the scene, so the scene counts only when no tool is asked for. The order among the tools
// does not matter after CheckCombination, which refuses two of them together.
RUN_KIND RunKindOf(const CommandLine& cmd) {
    if (cmd.balance_seeds > 0) return RUN_BALANCE;
    if (!cmd.sheets_to_map_file.empty()) return RUN_SHEETS_TO_MAP;
    if (!cmd.map_to_sheets_file.empty()) return RUN_MAP_TO_SHEETS;
    if (!cmd.check_map_file.empty()) return RUN_CHECK_MAP;
    if (!cmd.map_preview_file.empty()) return RUN_MAP_PREVIEW;
    return cmd.scene == "game" ? RUN_GAME : RUN_OTHER_SCENE;
}

std::string CommandLineUsage() {
#ifdef SPEAR_WEB
    return "spearsquad: the page's query is the command line (?seed=3&lang=en gives --seed 3 --lang en)\n";
#else
    std::string text = "usage: spearsquad [FLAG...]   (./run passes its flags to it)\n";
    for (const FLAG& f : kFlags) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // The heading is printed just before the --check-map row, so that row has to stay the
        // first of the tools in kFlags.
        if (f.selects == RUN_CHECK_MAP) text += "\ntools (one a run):\n";
        text += left;
        // Help texts start in column 26. "  --seed N" is 10 characters long and gets 16 spaces; a
        // left part of 26 or more leaves no gap, so its help goes on the next line, indented by
        // 26.
        text += left.size() < 26 ? std::string(26 - left.size(), ' ') : "\n" + std::string(26, ' ');
        text += f.help;
        text += '\n';
    }
    text += "\nexit codes (with several files the worst wins):\n"
            "  0  done: the map playable (ignored cells and warnings included)\n"
            "  1  the content stops a stage (not JSON, a missing or repeated sheet, no data cell, over a\n"
            "     limit), or a write failed (trace, picture, sound, save, replay, standard output), or a\n"
            "     replay played otherwise than recorded\n"
            "  2  usage or unreadable input: a bad flag or value, an empty path, a missing file, flags that\n"
            "     cannot be combined, an output naming an input, --input over its cap, a replay that is\n"
            "     corrupt, of another version or of other map data\n"
            "\nthe run script's own flags (they come first):\n"
            "  ./run --web [--host ADDRESS] [--port N]   build the browser version and serve it\n"
            "                                            (127.0.0.1:8080 unless given)\n"
            "  ./run --web --export DIR                  write the finished static site to DIR\n";
    return text;
#endif
}

// Expects the arguments without the program's name, since the first one is already looked up as a
// flag. The values are written over what out holds, so a flag given twice keeps the later value,
// while extra sheet files add up.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    std::vector<const FLAG*> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The table knows only the long form, so -h is replaced before the lookup, and messages
        // also use the long name.
        const std::string& name = args[i] == "-h" ? std::string("--help") : args[i];
        // Has no row in the table; without this test it would be reported as an unknown option,
        // with no hint at where it belongs.
        if (name == "--web") return Refuse(error, "--web is served by ./run (first of its flags), not by the game binary");
        const FLAG* flag = FindFlag(name);
        if (!flag) return Refuse(error, "unknown option '" + name + "' (try --help)");
        std::string value;
        if (flag->value) {
            if (i + 1 >= args.size()) return Refuse(error, name + " needs a value");
            // Advancing i here consumes the value, so the loop does not look it up as a flag.
            value = args[++i];
            // Later checks read an empty string as "flag not given", so an empty value would
            // silently turn the flag off, and for a tool would even change the kind of run.
            if (value.empty()) return Refuse(error, name + " wants " + flag->value + ", not an empty value");
            // "--trace --headless" is a forgotten file name, not a file called "--headless".
            if (flag->role != FILE_ROLE::NONE && value.rfind("--", 0) == 0)
                return Refuse(error, name + " wants " + flag->value + ", not the flag '" + value +
                                         "' (write ./" + value + " for a file of that name)");
        }
        if (!flag->set(out, value, error)) return false;
        // Takes every following argument up to the next one that starts with two dashes. In
        // "--sheets-to-map out.json a.csv b.csv --strict" the two CSV names are collected here and
        // --strict is read as a flag again.
        if (flag->more)
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) flag->more(out, args[++i]);
        // Remembered in the order typed and with repeats; CheckCombination needs this list because
        // the values alone do not show which flags were given.
        given.push_back(flag);
    }
    // Tested only after the loop, so an unknown flag or a bad value is refused even beside --help;
    // only the combination rules are skipped.
    if (out.help) return true;   // --help answers whatever else is given
    return CheckCombination(given, out, error);
}
