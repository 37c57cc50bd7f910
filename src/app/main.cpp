// The game's entry point: reads the command line, builds the scene and drives it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "mapcheck/MapCheck.h"
#ifndef SPEAR_WEB
#include <fstream>

#include "engine/assets/Assets.h"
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
    if (!cmd.check_map_file.empty()) return mapcheck::RunMapCheck(cmd.check_map_file, stdout);
    if (cmd.balance_seeds > 0) {
#ifdef SPEAR_WEB
        std::fprintf(stderr, "spearsquad: --balance runs in the desktop build only\n");
        return 2;
#else
        if (!cmd.map_data_file.empty()) {
            if (!std::ifstream(cmd.map_data_file, std::ios::binary)) {
                std::fprintf(stderr, "spearsquad: cannot read map data %s\n", cmd.map_data_file.c_str());
                return 2;
            }
            engine::Assets::SetOverride("mapdata/mapdata", cmd.map_data_file);
        }
        return tools::RunBalance(cmd.balance_seeds, cmd.balance_plot_file);
#endif
    }
    return RunGameSession(cmd);
}
