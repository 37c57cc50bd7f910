#include "engine/assets/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifndef SPEAR_WEB
#include <filesystem>
#endif

namespace engine {

bool ReadTextFile(const std::string& path, const char* what, std::string& text, std::string& error) {
    const std::string head = std::string("cannot read ") + what + " " + path + ": ";
#ifndef SPEAR_WEB
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        error = head + ec.message();
        return false;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        error = head + "it is a directory";
        return false;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        error = head + "not a regular file";
        return false;
    }
#endif
    // C stdio, not iostreams: the browser build carries no iostreams or locale.
    errno = 0;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = head + (errno ? std::strerror(errno) : "cannot open");
        return false;
    }
    text.clear();
    char chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
    const bool b_failed = std::ferror(in) != 0;
    std::fclose(in);
    if (b_failed) {
        error = head + "read error";
        text.clear();
        return false;
    }
    return true;
}

}  // namespace engine
