// libFuzzer target: any text as the map data, through the real stage build and a few hundred
// steps of play by the built-in player. The game scene is built once; every input replaces the
// stored map-data asset and restarts the stage, as a replay does. Built by fuzz/run.sh.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "core/ResourceManager.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/GlobalObject.h"

namespace {

constexpr int kFramesPerInput = 120;   // 240 fixed steps: the start banner and the run's first seconds

struct Game {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<autoplay::AutoPlayer> player;
    RoadScene* stage = nullptr;
    ResourceManager::RESOURCE* map_data = nullptr;

    Game() {
        engine::SetLogSink([](std::string_view) {});   // the loader's lines and map problems
        engine::Screen::SetSize(540, 960);
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
        player = std::make_unique<autoplay::AutoPlayer>(scene);
        engine::Input::SetSource(player.get());
        // Start-up loads the packaged map data and starts the first stage.
        for (int i = 0; i < 10 && !(stage && stage->roadSceneData.Get()); ++i) {
            loop.RunFrame(2, 1.0f / 30);
            engine::Node* root = scene.Find("Game");
            root = root ? root->Find("RoadSceneRoot") : nullptr;
            stage = root ? root->GetComponent<RoadScene>() : nullptr;
        }
        GlobalObject* core = GlobalObject::GetInstance("SystemCore");
        auto* manager = core ? core->GetNode()->GetComponent<ResourceManager>() : nullptr;
        map_data = manager ? manager->GetResource("mapdata", "no group") : nullptr;
        if (!stage || !map_data) __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game& game = *new Game;   // never destroyed: static destruction order is not ours to fix here
    game.map_data->asset = std::make_shared<engine::TextAsset>(
        "mapdata/mapdata", std::string(reinterpret_cast<const char*>(data), size));
    engine::Random::Seed(size);
    game.stage->StartStage();
    for (int i = 0; i < kFramesPerInput; ++i) game.loop.RunFrame(2, 1.0f / 30);
    // Whatever the map, the stage is built and runs: the builder made its course.
    if (!game.stage->roadSceneData.Get() || game.stage->roadSceneData.Get()->points.size() < 2) __builtin_trap();
    return 0;
}
