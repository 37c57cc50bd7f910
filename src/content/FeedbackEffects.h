#pragma once
namespace engine {
class Node;
}

namespace content {

// Builds "Feedback" below the scene root `game`: the VisualFeedback component with its pools
// of burst sparks ("Bursts") and stuck spears ("StuckSpears"), and the boss's look-alike that
// stands in the arena while the boss is still switched off ("BossStandIn"). Returns the node.
engine::Node* BuildFeedback(engine::Node* game);

}  // namespace content
