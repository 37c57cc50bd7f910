#pragma once
// Relay on a collider's node: a hit test that met the collider asks it, with a command text
// ("pc attack" for a spear), whether the hit is taken.
#include <string>

#include "core/Callbacks.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

class ColliderCallback final : public engine::Cloneable<ColliderCallback> {
public:
    ColliderCallback();
    // A copy starts refusing: the installer's predicate belongs to the original's owner.
    ColliderCallback(const ColliderCallback& other);

    void SetCallback(TextPredicate _callback);
    bool Call(const std::string& cmd);

    // The asker's side: true when the collider's node has no relay, else the relay's answer.
    // A null collider met nothing and takes nothing.
    static bool AskHit(const engine::Collider* collider, const std::string& cmd);

private:
    TextPredicate callback;
};
