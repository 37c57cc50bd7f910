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
// browser the files are fetched next to the page and complete when they arrive.
// A path that finds nothing, or is unsafe (empty, absolute, with ".." or a backslash),
// completes with no asset.
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
    TextAsset(std::string path, std::string text, std::string file = {})
        : Asset(std::move(path)), text_(std::move(text)), file_(std::move(file)) {}
    const std::string& Text() const { return text_; }
    // The file it was read from (for messages); the asset path when it was not a file.
    const std::string& File() const { return file_.empty() ? Path() : file_; }

private:
    std::string text_;
    std::string file_;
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
    static void SetOverride(std::string path, std::string file);   // `path` reads `file` instead
    static void ClearOverrides();
    using OverrideMap = std::map<std::string, std::string, std::less<>>;
    static const OverrideMap& Overrides();   // path -> file
    static void Poll();   // the game's own thread, once per frame
    static int PendingCount();   // requested and not yet ready

    // True when `path` may address a packaged file: relative, no "..", no backslash.
    static bool IsSafePath(std::string_view path);
};

}  // namespace engine
