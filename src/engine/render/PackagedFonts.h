#pragma once
// The browser build carries its font files inside the program (no virtual file system to
// download and run); the build generates the table from assets/fonts/*.ttf.
#include <cstddef>
#include <string_view>

namespace engine {

struct PackagedFile {
    const char* name;             // file name, e.g. "Latin.ttf"
    const unsigned char* data;
    std::size_t size;
};

// The packaged file whose name is the last part of `path`, or null.
const PackagedFile* FindPackagedFont(std::string_view path);

}  // namespace engine
