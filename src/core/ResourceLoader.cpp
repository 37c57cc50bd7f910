/*
 * Moves requests through a queue into a single load slot: AddResource enters each in the store,
 * Update_Async starts a routine when the slot is free, and LoadNewResource fills the store entry
 * and frees the slot. The ResourceManager must be on the node before AddResource is called, or the
 * request is dropped.
 */
#include "core/ResourceLoader.h"

#include <memory>

#include "core/ResourceManager.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {
void LogLoad(const char* tag, const std::string& access_key) {
    engine::LogLine(std::string("Load ") + tag + "[" + access_key + "]:" + engine::LocalDateTimeText());
}
}  // namespace

void ResourceLoader::AddResource(const std::string& path, const std::string& access_key, const std::string& group) {
    const std::string& key = access_key.empty() ? path : access_key;
    ResourceManager* manager = GetNode() ? GetNode()->GetComponent<ResourceManager>() : nullptr;
    if (!manager) return;
    if (!manager->AddEntry(key, group)) return;   // requested once per group and key
    queue_load_info.push_back(LOAD_INFO{path, key, group, nullptr});
}

void ResourceLoader::Update_Async() {
    if (queue_load_info.empty() || current_load_info) return;
    // The slot is filled before the routine starts, because LoadNewResource takes its request from
    // there.
    current_load_info = std::move(queue_load_info.front());
    queue_load_info.pop_front();
    GetScene()->StartRoutine(GetNode(), LoadNewResource());
}

// An entry removed while its request waits or loads is not recreated: the load still runs
// and logs, and its result is dropped.
engine::Routine ResourceLoader::LoadNewResource() {
    const LOAD_INFO info = *current_load_info;
    ResourceManager* manager = GetNode()->GetComponent<ResourceManager>();
    LogLoad("S", info.access_key);
    if (manager)
        if (ResourceManager::RESOURCE* entry = manager->GetResource(info.access_key, info.group))
            entry->state = ResourceManager::RESOURCE::READING;
    std::shared_ptr<engine::AssetLoad> load = engine::Assets::LoadAsync(info.path);
    co_await *load;
    // The entry is looked up again after the wait, since RemoveResource may have erased it
    // meanwhile and the earlier pointer would dangle.
    if (manager)
        if (ResourceManager::RESOURCE* entry = manager->GetResource(info.access_key, info.group)) {
            entry->asset = load->Get();
            entry->state = ResourceManager::RESOURCE::SUCCESS;
        }
    LogLoad("E", info.access_key);
    // Until this reset Update_Async starts nothing, which keeps loads strictly one after another.
    current_load_info.reset();
}
