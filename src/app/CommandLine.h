#pragma once
// The game's command line. Every flag is a contract that tests and tools rely on. The flags
// are one table (CommandLineFlags): the parser, the usage text and the checks of what may be
// combined all read it, so a new flag is one row.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::uint64_t seed = 0;
    std::string map_data_file;
    int map_index = 0;
    std::string input_file;
    bool autoplay = false;
    std::string trace_file;
    std::string screenshot_file;
    int width = 540;
    int height = 960;
    std::string lang;                // "" = from the environment
    bool debug_menu = false;
    std::string scene = "game";     // "game", "render_test" (the renderer's check scene),
                                     // "screens:NAME" (a stage screen's preview) or "models:NAME"
    bool help = false;
    std::string audio;               // "" = the device in a window, none headless; or none,
                                     // device, wave:FILE
    bool mute = false;
    bool no_haptics = false;
    bool no_music = false;
    std::string haptics_log_file;    // --haptics-log: every vibration asked for, as text
    std::string luminance_file;      // --luminance: every frame's luminance cells (a window run)
    bool reduced_motion = false;     // shake and flashes off unless the player chose them
    int balance_seeds = 0;           // --balance N: the balance report over N seeds (0: play)
    std::string balance_plot_file;   // --balance-plot FILE.png: the report as a picture
    std::string check_map_file;      // --check-map: report on this map data and exit
    std::string map_preview_file;    // --map-preview: draw the map --map-index as this PNG and exit
    bool strict = false;             // --strict: ignored cells and warnings fail the check
    std::string sheets_to_map_file;  // --sheets-to-map OUT CSV...: the document of the CSV sheets
    std::vector<std::string> sheet_files;   // its CSV files, in the document's order
    std::string map_to_sheets_file;  // --map-to-sheets FILE DIR: a document's sheets as CSV files
    std::string sheets_dir;
    bool map_index_given = false;    // --map-index wins over the saved progress
    std::string save_file;           // --save: the progress file (headless runs use none without it)
    bool reset_progress = false;     // --reset-progress: forget the saved progress first
    int daily_day = -1;              // --daily DATE: that day's daily stage (days since 1970), -1 none
    int try_stage = -1;              // --try-stage N: map N once, as a daily stage without its day
    std::string record_file;         // --record: the replay of a stage played goes here
    int record_stage = 1;            // --record-stage: which stage of the run (1 the first)
    std::string replay_file;         // --replay: play this replay
    std::string replay_link;         // --replay-link: play the replay a link holds (its base64url text)
    bool Replays() const { return !replay_file.empty() || !replay_link.empty(); }
    std::string ReplayName() const { return replay_link.empty() ? replay_file : "link"; }   // for messages

    // A headless run without --frames plays one stage: up to the step of the next stage's
    // build (a win, a loss or a road failure), at most this many frames.
    static constexpr std::uint64_t kOneStageFrameCap = 36000;   // 20 minutes of game time
    bool PlaysOneStage() const { return headless && !frames; }
    // How many stages such a run plays: up to the one --record records.
    int StagesToPlay() const { return record_file.empty() ? 1 : record_stage; }
};

// What one run does; each flag names the runs it means something in.
enum RUN_KIND : unsigned {
    RUN_GAME = 1u << 0,          // play the game scene (window or headless)
    RUN_OTHER_SCENE = 1u << 1,   // play a --scene without a stage
    RUN_CHECK_MAP = 1u << 2,
    RUN_MAP_PREVIEW = 1u << 3,
    RUN_BALANCE = 1u << 4,
    RUN_SHEETS_TO_MAP = 1u << 5,   // CSV sheets to a map-data document
    RUN_MAP_TO_SHEETS = 1u << 6,   // a map-data document to CSV sheets
};
constexpr unsigned kRunPlay = RUN_GAME | RUN_OTHER_SCENE;
constexpr unsigned kRunAny =
    kRunPlay | RUN_CHECK_MAP | RUN_MAP_PREVIEW | RUN_BALANCE | RUN_SHEETS_TO_MAP | RUN_MAP_TO_SHEETS;

// How a flag's file is used: an output must never name an input.
enum class FILE_ROLE { NONE, INPUT, OUTPUT, INPUT_OUTPUT };

struct FLAG {
    const char* name;    // "--frames"
    const char* value;   // the value's name in the usage ("N", "FILE"); null for a switch
    const char* help;    // one line of the usage
    unsigned runs;       // the RUN_KIND bits it applies to
    unsigned selects;    // the RUN_KIND it chooses (--check-map, --balance, ...), else 0
    FILE_ROLE role;      // for a file flag: how the file is used
    // Stores the value (empty for a switch); false with a one-line reason.
    bool (*set)(CommandLine& out, const std::string& value, std::string& error);
    // For a file flag: the file it names in a parsed command line ("" for none).
    std::string (*file)(const CommandLine& cmd);
    // For a flag followed by more values than its first (the CSV files of --sheets-to-map):
    // takes each following argument that is not a flag.
    void (*more)(CommandLine& out, const std::string& value) = nullptr;
};

std::span<const FLAG> CommandLineFlags();

// False with a one-line reason in `error`: an unknown flag, a bad or empty value, or flags
// that cannot be honoured together.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The --help text, from the table, with the exit codes and the run script's own flags.
std::string CommandLineUsage();

// The kind of run a parsed command line asks for.
RUN_KIND RunKindOf(const CommandLine& cmd);
