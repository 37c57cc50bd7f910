/*
 * Hands the read to ReadWholeFile and, when that fails, wraps its reason in a message with the
 * file's role and path.
 */
#include "engine/assets/TextFile.h"

namespace engine {

bool ReadTextFile(const std::string& path, const char* what, std::string& text, std::string& error,
                  std::size_t max_bytes, std::uint64_t* too_large) {
    std::string reason;
    if (ReadWholeFile(path, text, reason, max_bytes, too_large)) return true;
    error = std::string("cannot read ") + what + " " + path + ": " + reason;
    return false;
}

}  // namespace engine
