/*
 * Wraps ReadWholeFile, turning its bare reason into a message that also gives the file's role and
 * path.
 */
#include "engine/assets/TextFile.h"

#include "engine/platform/WholeFile.h"

namespace engine {

bool ReadTextFile(const std::string& path, const char* what, std::string& text, std::string& error) {
    std::string reason;
    if (ReadWholeFile(path, text, reason)) return true;
    error = std::string("cannot read ") + what + " " + path + ": " + reason;
    return false;
}

}  // namespace engine
