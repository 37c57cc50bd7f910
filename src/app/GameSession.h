#pragma once
#include "app/CommandLine.h"

// Sets up the platform from the command line, builds the game scene and runs it
// headless or in a window. Returns the process exit code.
int RunGameSession(const CommandLine& cmd);
