#pragma once
// Reads a file named on the command line whole, with the one-line error the command line
// gives for it ("cannot read map data x: it is a directory"); `what` names the file's role and
// `max_bytes` the largest file that role takes (see ReadWholeFile).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/WholeFile.h"

namespace engine {

bool ReadTextFile(const std::string& path, const char* what, std::string& text, std::string& error,
                  std::size_t max_bytes = kMaxWholeFileBytes, std::uint64_t* too_large = nullptr);

}  // namespace engine
