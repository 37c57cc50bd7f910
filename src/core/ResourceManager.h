#pragma once
// The store of loaded assets: group name -> access key -> RESOURCE. Sits on the same node as
// the ResourceLoader, which enters every request here at once and fills it when loaded.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"

class ResourceManager : public engine::Cloneable<ResourceManager> {
public:
    struct RESOURCE {
        enum STATE : int {
            NONE = 0,      // waiting in the loader's queue
            READING = 1,   // its load is under way
            ERROR = 2,     // declared for completeness; nothing sets it
            SUCCESS = 3,   // loaded; `asset` holds the result (null when nothing was found)
        };
        STATE state = NONE;
        std::shared_ptr<const engine::Asset> asset;
    };

    // The entry for (group, key), or null. Note the order: access key first.
    RESOURCE* GetResource(const std::string& access_key, const std::string& group);
    // Forgets the entry; the asset itself stays with whoever else holds it. The group's inner
    // map stays even when it becomes empty.
    void RemoveResource(const std::string& access_key, const std::string& group);
    // Adds an entry in state NONE; false (and nothing changes) when one exists already.
    bool AddEntry(const std::string& access_key, const std::string& group);

    std::unordered_map<std::string, std::unordered_map<std::string, RESOURCE>> resource_map;
};
