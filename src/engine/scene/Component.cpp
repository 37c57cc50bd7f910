/*
 * Switches a component on or off and, when its node is active, passes the change to the scene or
 * to the disable hook.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

Scene* Component::GetScene() const { return node_ ? node_->GetScene() : nullptr; }

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ++Context().activity_changes;
    if (!node_ || !node_->ActiveInHierarchy()) return;
    if (enabled) {
        node_->GetScene()->OnComponentAdded(this);
    } else if (enable_sent_) {
        // Cleared first, so code reached from OnDisable finds no enable still to be matched.
        enable_sent_ = false;
        OnDisable();
    }
}

}  // namespace engine
