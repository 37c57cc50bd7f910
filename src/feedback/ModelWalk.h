#pragma once
// Visits every mesh renderer of a subtree, the root included, inactive parts too. No
// allocation: effects that restyle a model every frame use it.
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

template <class Fn>
void ForEachMeshRenderer(engine::Node* node, Fn&& fn) {
    if (!node) return;
    if (auto* r = node->GetComponent<engine::MeshRenderer>()) fn(*r);
    for (int i = 0; i < node->ChildCount(); ++i) ForEachMeshRenderer(node->Child(i), fn);
}
