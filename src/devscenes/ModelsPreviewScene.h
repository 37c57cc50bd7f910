#pragma once
// A look at the game's models outside the stage (--scene models:NAME): one model with its
// animator on a patch of road, under the stage's light, from a fixed camera.
#include <string>

namespace engine {
class Scene;
}

namespace content {

// NAME is "thrower", "enemy", "knight", "boss", "pole", "road", "end", "start" or "border",
// optionally followed by "@STATE" (the animator's "state" or "out" value).
bool IsModelsPreviewName(const std::string& name);
void BuildModelsPreviewScene(engine::Scene& scene, const std::string& name);

}  // namespace content
