// The game's entry point: reads the command line, builds the scene and drives it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#ifndef SPEAR_WEB
#include "mapcheck/MapCheck.h"
#include "mapcheck/MapPreview.h"
#include "mapcheck/SheetsCsv.h"
#include "tools/Balance.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cmd;
    std::string error;
    if (!ParseCommandLine(args, cmd, error)) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 2;
    }
    if (cmd.help) {
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    }
#ifndef SPEAR_WEB
    if (!cmd.check_map_file.empty()) return mapcheck::RunMapCheck(cmd.check_map_file, stdout, cmd.strict);
    if (!cmd.sheets_to_map_file.empty())
        return mapcheck::RunSheetsToMap(cmd.sheets_to_map_file, cmd.sheet_files, cmd.strict, stdout);
    if (!cmd.map_to_sheets_file.empty()) return mapcheck::RunMapToSheets(cmd.map_to_sheets_file, cmd.sheets_dir, stdout);
    if (!cmd.map_preview_file.empty()) {
        mapcheck::PREVIEW_SETUP setup;
        setup.picture_file = cmd.map_preview_file;
        setup.map_data_file = cmd.map_data_file;
        setup.map_index = cmd.map_index;
        setup.seed = cmd.seed;
        setup.width = cmd.width;
        setup.height = cmd.height;
        return mapcheck::RunMapPreview(setup);
    }
#endif
    if (cmd.balance_seeds > 0) {
#ifdef SPEAR_WEB
        std::fprintf(stderr, "spearsquad: --balance runs in the desktop build only\n");
        return 2;
#else
        return tools::RunBalance(cmd.balance_seeds, cmd.map_data_file, cmd.balance_plot_file);
#endif
    }
    return RunGameSession(cmd);
}
