#pragma once
// Registers its node under the node's name in its game's registry and keeps it across
// scene loads. The first node of a name wins; a later node of the same name (for example the
// copy in a scene loaded again) destroys itself at creation.
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class GlobalObject : public engine::Cloneable<GlobalObject> {
public:
    void OnCreate() override;

    // The object registered under `_name`, or null when none is (or its node is gone).
    static GlobalObject* GetInstance(std::string_view _name);

    // Name -> registered object. Entries are never removed; an entry whose object no longer
    // exists (its whole scene was torn down) counts as free and is taken by the next node
    // of that name, so a handle never dangles.
    using InstanceMap = std::map<std::string, engine::Handle<GlobalObject>, std::less<>>;
    static const engine::ContextLocal<InstanceMap> instanceMap;   // each game's
};
