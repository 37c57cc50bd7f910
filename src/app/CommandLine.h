#pragma once
// The game's command line. Every flag is a contract that tests and tools rely on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool web_serve = false;          // handled by ./run, refused here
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
    std::string scene = "game";     // "game", "render_test" (the renderer's check scene) or
                                     // "screens:NAME" (a stage screen's preview)
    bool help = false;
    std::string audio;               // "" = the device in a window, none headless; or none,
                                     // device, wave:FILE
    bool mute = false;
    bool no_haptics = false;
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
};

// False with a one-line reason in `error`.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* CommandLineUsage();
