/*
 * Keeps one live object per node name in a per-game map: creation claims a name or destroys the
 * newcomer's node, and lookups only read the map.
 */
#include "startup/GlobalObject.h"

#include "engine/scene/Node.h"

const engine::ContextLocal<GlobalObject::InstanceMap> GlobalObject::instanceMap;

void GlobalObject::OnCreate() {
    engine::Node* node = GetNode();
    InstanceMap& map = instanceMap.In(Context());
    auto it = map.find(node->Name());
    if (it != map.end() && it->second.Get()) {
        node->Destroy();
        return;
    }
    node->MarkPersistent();
    // Overwrites an entry whose handle is dead, where a plain insert would keep it.
    map.insert_or_assign(node->Name(), engine::Handle<GlobalObject>(this));
}

GlobalObject* GlobalObject::GetInstance(std::string_view _name) {
    const InstanceMap& map = *instanceMap;
    auto it = map.find(_name);
    return it == map.end() ? nullptr : it->second.Get();
}
