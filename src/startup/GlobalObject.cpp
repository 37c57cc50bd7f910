/*
 * Creation looks the node's name up before claiming it, and GetInstance reads the same map, whose
 * handles give null once their object is gone.
 */
#include "startup/GlobalObject.h"

#include "engine/scene/Node.h"

std::map<std::string, engine::Handle<GlobalObject>, std::less<>> GlobalObject::instanceMap;

void GlobalObject::OnCreate() {
    engine::Node* node = GetNode();
    auto it = instanceMap.find(node->Name());
    if (it != instanceMap.end() && it->second.Get()) {
        node->Destroy();
        return;
    }
    node->MarkPersistent();
    // Assigning matters here: a plain insert would keep a dead handle already stored under this
    // name.
    instanceMap.insert_or_assign(node->Name(), engine::Handle<GlobalObject>(this));
}

GlobalObject* GlobalObject::GetInstance(std::string_view _name) {
    auto it = instanceMap.find(_name);
    return it == instanceMap.end() ? nullptr : it->second.Get();
}
