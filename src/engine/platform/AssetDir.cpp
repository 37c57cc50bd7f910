/*
 * Finds the folder that holds the game's assets. The browser build returns a fixed relative name;
 * elsewhere a search runs on the first call and its result is kept for the life of the process.
 */
#include "engine/platform/AssetDir.h"

#ifndef SPEAR_WEB
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"
#endif

namespace engine {

#ifdef SPEAR_WEB
std::string PackagedAssetDir() { return "assets"; }
#else
namespace {

std::string FindAssetDir() {
    namespace fs = std::filesystem;
#ifdef SPEAR_ASSET_DIR
    const std::string compiled_in = SPEAR_ASSET_DIR;
#else
    const std::string compiled_in = "assets";
#endif
    std::error_code ec;
    // The error code keeps these calls from throwing: where the link cannot be read, beside stays
    // empty and the compiled-in folder is tried instead.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path beside = ec ? fs::path() : exe.parent_path() / "assets";
    if (!beside.empty() && fs::is_directory(beside, ec)) return beside.string();
    if (fs::is_directory(compiled_in, ec)) return compiled_in;
    LogError("spearsquad: no assets folder beside the program (" + beside.string() + ") or at " + compiled_in +
             "; the game runs without its assets");
    return compiled_in;
}

}  // namespace

// Worked out once: where the program lies does not change while it runs.
std::string PackagedAssetDir() {
    static const std::string dir = FindAssetDir();
    return dir;
}
#endif

}  // namespace engine
