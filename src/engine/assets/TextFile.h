#pragma once
// Reads a file named on the command line whole. Refuses what is not a regular file (a
// directory, a device) so that a wrong path is one clear line, never an empty read.
#include <string>

namespace engine {

// False with a one-line reason ("cannot read map data x: it is a directory") in `error`;
// `what` names the file's role in that line.
bool ReadTextFile(const std::string& path, const char* what, std::string& text, std::string& error);

}  // namespace engine
