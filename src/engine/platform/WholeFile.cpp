/*
 * Reads a regular file into a string in chunks and gives a short reason when it returns false.
 */
#include "engine/platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace engine {

bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason) {
    // Cleared before the first check, so each early failure leaves it empty; success leaves reason
    // untouched.
    text.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "it is a directory";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {   // a device such as /dev/zero would never end
        reason = "not a regular file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    char chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    // fread returns 0 at the end and on an error alike, and only the open stream can tell which.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        reason = "read error";
        text.clear();
        return false;
    }
    return true;
}

}  // namespace engine
