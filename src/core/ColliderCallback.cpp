/*
 * Answers hit tests through a predicate that is kept non-empty: both constructors and SetCallback
 * fall back to one that refuses, so Call can invoke it untested.
 */
#include "core/ColliderCallback.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"

namespace {
const TextPredicate& RefuseAll() {
    static const TextPredicate refuse = [](const std::string&) { return false; };
    return refuse;
}
}  // namespace

ColliderCallback::ColliderCallback() : callback(RefuseAll()) {}

ColliderCallback::ColliderCallback(const ColliderCallback& other)
    : engine::Cloneable<ColliderCallback>(other), callback(RefuseAll()) {}

void ColliderCallback::SetCallback(TextPredicate _callback) {
    callback = _callback ? std::move(_callback) : RefuseAll();
}

bool ColliderCallback::Call(const std::string& cmd) { return callback(cmd); }

bool ColliderCallback::AskHit(const engine::Collider* collider, const std::string& cmd) {
    if (!collider || !collider->GetNode()) return false;
    ColliderCallback* relay = collider->GetNode()->GetComponent<ColliderCallback>();
    // A node without a relay takes the hit, while a relay with no predicate installed refuses it,
    // so adding the component alone already blocks hits.
    return relay ? relay->Call(cmd) : true;
}
