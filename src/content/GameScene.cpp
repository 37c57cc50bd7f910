#include "content/GameScene.h"

#include "core/ResourceLoader.h"
#include "core/ResourceManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "presentation/HalfLightManager.h"
#include "presentation/PerspectiveResize.h"

namespace content {
namespace {

// Asks for the map data on the first frame, the way the start-up sequence will: until the
// stage exists it is the only request the game makes.
class MapDataRequest : public engine::Cloneable<MapDataRequest> {
public:
    MapDataRequest() : Cloneable(engine::PHASE_UPDATE) {}
    void Update() override {
        if (b_requested) return;
        b_requested = true;
        engine::Node* core = GetScene()->Find("SystemCore");
        if (auto* loader = core ? core->GetComponent<ResourceLoader>() : nullptr)
            loader->AddResource("mapdata/mapdata", "mapdata", "no group");
    }

private:
    bool b_requested = false;
};

}  // namespace

void BuildGameScene(engine::Scene& scene) {
    engine::Node* core = scene.CreateNode("SystemCore");
    core->AddComponent<ResourceManager>();
    core->AddComponent<ResourceLoader>();
    core->MarkPersistent();

    engine::Node* root = scene.CreateNode("Game");
    root->AddComponent<MapDataRequest>();
    root->AddComponent<HalfLightManager>();

    engine::Node* camera = root->CreateChild("Main Camera");
    camera->SetLocalPosition(engine::Vec3(0, 6, -10));
    camera->LookAt(engine::Vec3(0, 0, 6));
    camera->AddComponent<engine::Camera>()->SetMain();
    camera->AddComponent<PerspectiveResize>();
}

}  // namespace content
