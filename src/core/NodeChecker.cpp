#include "core/NodeChecker.h"

void NodeChecker::run(engine::Node* root, std::int32_t max_depth, const SubtreeVisitor& fnc) {
    if (!root) return;
    sub(root, nullptr, max_depth, 0, fnc);
}

bool NodeChecker::sub(engine::Node* current, engine::Node* parent, std::int32_t max_depth, std::int32_t depth,
                      const SubtreeVisitor& fnc) {
    if (!fnc(current, parent, depth)) return false;
    if (max_depth >= 0 && depth >= max_depth) return true;
    // The count is read once: children a visitor schedules for destruction stay until the end
    // of the frame, so every child present at the start is still visited.
    const int count = current->ChildCount();
    for (int i = 0; i < count; ++i) {
        engine::Node* child = current->Child(i);
        if (!child) continue;
        if (!sub(child, current, max_depth, depth + 1, fnc)) return false;
    }
    return true;
}

void NodeChecker::run_children(engine::Node* root, const ChildVisitor& fnc) {
    if (!root) return;
    const int count = root->ChildCount();
    for (int i = 0; i < count; ++i) {
        engine::Node* child = root->Child(i);
        if (!child) continue;
        if (!fnc(child)) return;
    }
}
