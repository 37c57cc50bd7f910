#pragma once
// "REPLAY" in the top left corner while a replay plays (the game takes no input then):
// the root "ReplayBadge" with its canvas, above the stage's screens.
namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace content {

engine::Node* BuildReplayBadge(engine::Scene& scene);

}  // namespace content
