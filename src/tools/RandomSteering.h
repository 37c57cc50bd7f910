#pragma once
// A careless player as an input script (the `--input` format): random presses anywhere on
// the lower screen, each held for a while and slid left, right or not at all, with short
// releases between them. Seeded apart from the game's own generator, so the script does not
// change the game's random draws.
#include <cstdint>
#include <string>

namespace tools {

// Script lines for `frames` rendered frames of a `width` x `height` screen.
std::string RandomSteeringScript(std::uint64_t seed, std::uint64_t frames, int width, int height);

}  // namespace tools
