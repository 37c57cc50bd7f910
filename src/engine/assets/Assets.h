#pragma once
// Packaged resources under the assets/ folder, addressed by path without extension:
// "mapdata/mapdata" finds mapdata/mapdata.json, else .txt, else .bytes. Loads are
// asynchronous and are awaited from a routine:
//
//   auto load = engine::Assets::LoadAsync("mapdata/mapdata");
//   co_await *load;
//   auto text = std::dynamic_pointer_cast<const engine::TextAsset>(load->Get());
//
// A load becomes ready in Poll (called by the frame loop at the start of every frame), never
// in the frame that requested it, and loads become ready in the order they were requested.
// On the desktop one worker thread reads the files; Poll makes every load requested before
// the current frame ready, waiting for the worker if its read is still under way, so a load
// always completes exactly one frame after its request and runs stay reproducible. In the
// browser the files are fetched next to the page and complete when they arrive (the map-data
// documents come from one file of them all, fetched once).
// A path that finds nothing, or is unsafe (empty, absolute, with ".." or a backslash),
// completes with no asset.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/WholeFile.h"
#include "engine/scene/Routine.h"

namespace engine {

class Asset {
public:
    explicit Asset(std::string path) : path_(std::move(path)) {}
    virtual ~Asset();
    const std::string& Path() const { return path_; }   // the path it was requested by

private:
    std::string path_;
};

// Any packaged file read whole: its bytes, unchanged.
class TextAsset : public Asset {
public:
    TextAsset(std::string path, std::string text, std::string file = {}, std::uint64_t refused_bytes = 0)
        : Asset(std::move(path)), text_(std::move(text)), file_(std::move(file)), refused_bytes_(refused_bytes) {}
    const std::string& Text() const { return text_; }
    // The file it was read from (for messages); the asset path when it was not a file.
    const std::string& File() const { return file_.empty() ? Path() : file_; }
    // The size of a file beyond the load's cap, which was not read (the text is then empty);
    // 0 for a file read whole.
    std::uint64_t RefusedBytes() const { return refused_bytes_; }

private:
    std::string text_;
    std::string file_;
    std::uint64_t refused_bytes_ = 0;
};

class AssetLoad : public RoutineWait {
public:
    bool IsReady() const override { return b_ready_; }
    std::shared_ptr<const Asset> Get() const { return asset_; }   // null when nothing was found
    const std::string& Path() const { return path_; }

private:
    friend class Assets;
    explicit AssetLoad(std::string path) : path_(std::move(path)) {}
    std::string path_;
    std::shared_ptr<const Asset> asset_;
    bool b_ready_ = false;
};

class Assets {
public:
    static std::shared_ptr<AssetLoad> LoadAsync(std::string_view path);
    // The root is the process's (set at start-up); loads and overrides the current game's.
    static void SetRoot(std::string dir);                          // default: the packaged assets/
    // `path` reads `file` instead, a file of at most `max_bytes` (a larger one completes as a
    // TextAsset with its RefusedBytes).
    static void SetOverride(std::string path, std::string file, std::size_t max_bytes = kMaxWholeFileBytes);
    static void ClearOverrides();
    struct OVERRIDE {
        std::string file;
        std::size_t max_bytes;
    };
    using OverrideMap = std::map<std::string, OVERRIDE, std::less<>>;
    static const OverrideMap& Overrides();   // path -> file and its cap
    static void Poll();   // the game's own thread, once per frame
    static int PendingCount();   // requested and not yet ready
    // A requested load is still being read: the page's fetches finish between the browser's
    // tasks (the desktop's Poll waits for its reads, so there this is always false).
    static bool Fetching();

    // True when `path` may address a packaged file: relative, no "..", no backslash.
    static bool IsSafePath(std::string_view path);
};

}  // namespace engine
