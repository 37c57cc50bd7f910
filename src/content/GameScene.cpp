#include "content/GameScene.h"

#include "engine/scene/Scene.h"

namespace content {

void BuildGameScene(engine::Scene& scene) { scene.CreateNode("Game"); }

}  // namespace content
