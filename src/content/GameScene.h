#pragma once
namespace engine {
class Scene;
}

namespace content {

// Builds the game's scene: the node tree, its components and templates.
void BuildGameScene(engine::Scene& scene);

}  // namespace content
