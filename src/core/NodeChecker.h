#pragma once
// Walks over the scene tree below a node: a depth-first walk of the whole subtree and a flat
// walk over the direct children. A visitor returning false stops the walk at that node.
#include <cstdint>
#include <functional>

#include "engine/scene/Node.h"

class NodeChecker {
public:
    // (current, parent or null for the starting node, depth from 0) -> go on?
    using SubtreeVisitor = std::function<bool(engine::Node* current, engine::Node* parent, std::int32_t depth)>;
    using ChildVisitor = std::function<bool(engine::Node* child)>;

    // Pre-order walk; a negative max_depth means no limit, N visits down to depth N.
    static void run(engine::Node* root, std::int32_t max_depth, const SubtreeVisitor& fnc);
    // The direct children in order, until the visitor returns false.
    static void run_children(engine::Node* root, const ChildVisitor& fnc);

private:
    // False when the walk was stopped at or below `current`.
    static bool sub(engine::Node* current, engine::Node* parent, std::int32_t max_depth, std::int32_t depth,
                    const SubtreeVisitor& fnc);
};
