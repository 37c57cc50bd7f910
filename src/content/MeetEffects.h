#pragma once
namespace engine {
class Node;
}

namespace content {

// Builds "Effect3D" below the global object "SystemCore": the Effect3D component, the
// inactive "Sources" with the templates "Meet1" (a one-shot burst whose clip reports "end")
// and "Meet2" (a glowing marker), and the empty "Clones". Returns the "Effect3D" node.
engine::Node* BuildEffect3D(engine::Node* system_core);

// Length of the "Meet1" burst in seconds; its "end" event fires at this time.
inline constexpr float kMeet1Length = 0.6f;

}  // namespace content
