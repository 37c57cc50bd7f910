/*
 * Keeps one entry per group and key in nested maps; lookups use find, so asking for an unknown
 * group or key does not create it.
 */
#include "core/ResourceManager.h"

ResourceManager::RESOURCE* ResourceManager::GetResource(const std::string& access_key, const std::string& group) {
    auto g = resource_map.find(group);
    if (g == resource_map.end()) return nullptr;
    auto r = g->second.find(access_key);
    return r == g->second.end() ? nullptr : &r->second;
}

void ResourceManager::RemoveResource(const std::string& access_key, const std::string& group) {
    auto g = resource_map.find(group);
    if (g != resource_map.end()) g->second.erase(access_key);
}

bool ResourceManager::AddEntry(const std::string& access_key, const std::string& group) {
    // A missing group is created here; try_emplace leaves an existing entry's state and asset
    // untouched.
    return resource_map[group].try_emplace(access_key).second;
}
