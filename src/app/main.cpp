// The game's entry point: reads the command line, then plays or runs the tool it asks for.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FileClash.h"
#include "app/GameSession.h"
#ifndef SPEAR_WEB
#include "mapcheck/MapCheck.h"
#include "mapcheck/MapPreview.h"
#include "mapcheck/SheetsCsv.h"
#include "tools/Balance.h"
#endif

namespace {

int RunTool(const CommandLine& cmd) {
#ifdef SPEAR_WEB
    if (RunKindOf(cmd) != RUN_GAME && RunKindOf(cmd) != RUN_OTHER_SCENE) {
        std::fprintf(stderr, "spearsquad: the tools run in the desktop build only\n");
        return 2;
    }
#else
    switch (RunKindOf(cmd)) {
    case RUN_CHECK_MAP:
        return mapcheck::RunMapCheck(cmd.check_map_file, stdout, cmd.strict);
    case RUN_SHEETS_TO_MAP:
        return mapcheck::RunSheetsToMap(cmd.sheets_to_map_file, cmd.sheet_files, cmd.strict, stdout);
    case RUN_MAP_TO_SHEETS:
        return mapcheck::RunMapToSheets(cmd.map_to_sheets_file, cmd.sheets_dir, stdout);
    case RUN_MAP_PREVIEW: {
        mapcheck::PREVIEW_SETUP setup;
        setup.picture_file = cmd.map_preview_file;
        setup.map_data_file = cmd.map_data_file;
        setup.map_index = cmd.map_index;
        setup.seed = cmd.seed;
        setup.width = cmd.width;
        setup.height = cmd.height;
        return mapcheck::RunMapPreview(setup);
    }
    case RUN_BALANCE:
        return tools::RunBalance(cmd.balance_seeds, cmd.map_data_file, cmd.balance_plot_file);
    default:
        break;
    }
#endif
    return RunGameSession(cmd);
}

// The browser's files live in memory and vanish with the page: nothing there to destroy.
bool CheckFiles(const CommandLine& cmd, std::string& error) {
#ifdef SPEAR_WEB
    (void)cmd;
    (void)error;
    return true;
#else
    return CheckFileClashes(cmd, error);
#endif
}

// What the run printed must have reached standard output: a full disk or a closed output is a
// failed write (exit 1), never a silent success.
int FinishStandardOutput(int code) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    std::fprintf(stderr, "spearsquad: cannot write standard output: %s\n",
                 errno ? std::strerror(errno) : "write error");
    return std::max(code, 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cmd;
    std::string error;
    if (!ParseCommandLine(args, cmd, error) || (!cmd.help && !CheckFiles(cmd, error))) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 2;
    }
    if (cmd.help) {
        std::fputs(CommandLineUsage().c_str(), stdout);
        return FinishStandardOutput(0);
    }
    return FinishStandardOutput(RunTool(cmd));
}
