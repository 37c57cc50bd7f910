#pragma once
// Reads a file named on the command line whole, with the one-line error the command line
// gives for it ("cannot read map data x: it is a directory"); `what` names the file's role.
#include <string>

namespace engine {

bool ReadTextFile(const std::string& path, const char* what, std::string& text, std::string& error);

}  // namespace engine
