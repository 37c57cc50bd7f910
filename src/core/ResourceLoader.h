#pragma once
// Loads packaged assets one at a time, in request order, with the engine's asynchronous
// loads, and keeps them in the ResourceManager on the same node. Each load logs a start line
// "Load S[key]:time" and an end line "Load E[key]:time".
#include <deque>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class ResourceManager;

class ResourceLoader : public engine::Cloneable<ResourceLoader> {
public:
    struct LOAD_INFO {
        std::string path;         // packaged path without extension, e.g. "mapdata/mapdata"
        std::string access_key;   // key in the store
        std::string group;        // group in the store
        const std::type_info* data_type = nullptr;   // unused: every load accepts any asset type
    };

    // Queues a load unless the store already knows (group, key) in any state. An empty key
    // means the path is the key. Does nothing without a ResourceManager on this node.
    void AddResource(const std::string& path, const std::string& access_key, const std::string& group);
    // True from the first request until the last queued load has completed.
    bool IsLoading() const { return !queue_load_info.empty() || current_load_info.has_value(); }

    void Update() override { Update_Async(); }

    std::deque<LOAD_INFO> queue_load_info;        // not yet started, oldest first
    std::optional<LOAD_INFO> current_load_info;   // the load under way

private:
    void Update_Async();
    engine::Routine LoadNewResource();
};
