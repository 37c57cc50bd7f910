#include "engine/assets/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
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
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = head + (errno ? std::strerror(errno) : "cannot open");
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = head + "read error";
        return false;
    }
    return true;
}

}  // namespace engine
