#pragma once
// Whole-file reads over C stdio: the browser build carries no iostreams. A directory, a device,
// a missing file or a read error is a failure with a short reason ("it is a directory", ...).
#include <string>

namespace engine {

bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason);

}  // namespace engine
