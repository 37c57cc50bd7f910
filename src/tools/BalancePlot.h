#pragma once
// The balance report as a picture: win rates per map and player as bars, and each map's
// median live-member curve along the course for the built-in player.
#include <string>

#include "tools/Balance.h"

namespace tools {

// False with a one-line reason in `error` when the file cannot be written.
bool SaveBalancePlot(const BALANCE& balance, const std::string& path, std::string& error);

}  // namespace tools
