// libFuzzer target: any text as the map data, through the real stage build and a few hundred
// steps of play. The game scene is built once; every input replaces the stored map-data asset
// and restarts the stage, as a replay does. The squad is steered by a pointer script chosen by
// the input (holds and slides left and right), so that dodging and meeting both get played.
// Built by fuzz/run.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "content/GameScene.h"
#include "core/ResourceManager.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"

namespace {

constexpr int kFramesPerInput = 100;   // 200 fixed steps: the start banner and the run's first seconds
// A text the reader refused (or a sheet without cells) builds the same empty stage every time:
// its play is the same too, so it gets only the build and a few steps.
constexpr int kFramesPerEmptyStage = 10;

struct Game {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    engine::ScriptedPointer player;
    RoadScene* stage = nullptr;
    ResourceManager::RESOURCE* map_data = nullptr;

    Game() {
        engine::SetLogSink([](std::string_view) {});   // the loader's lines and map problems
        engine::Screen::SetSize(540, 960);
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
        engine::Input::SetSource(&player);
        // Start-up loads the packaged map data and starts the first stage.
        for (int i = 0; i < 10 && !(stage && stage->roadSceneData.Get()); ++i) {
            loop.RunFrame(2, 1.0f / 30);
            engine::Node* root = scene.Find(scene_path::kGame);
            root = root ? root->Find(scene_path::kStageRootName) : nullptr;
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
    // Press at frame 40 (the run starts about then), slide to one side, later to the other.
    const int side = static_cast<int>(size % 3) - 1;
    const unsigned long long f = game.loop.Frames();   // the script counts the loop's frames
    char script[200];
    std::snprintf(script, sizeof script, "%llu 0 270 700\n%llu 1 270 700\n%llu 1 %d 700\n%llu 1 %d 700\n%llu 0 270 700\n",
                  f, f + 40, f + 41, 270 + 60 * side, f + 70, 270 - 60 * side, f + 90);
    std::string error;
    game.player.Parse(script, error);
    game.stage->StartStage();
    game.loop.RunFrame(2, 1.0f / 30);   // the stage is built in its first step
    const RoadSceneBuilder* builder = game.stage->roadSceneBuilder.Get();
    const int frames = builder && builder->cell_datas.empty() ? kFramesPerEmptyStage : kFramesPerInput;
    for (int i = 1; i < frames; ++i) game.loop.RunFrame(2, 1.0f / 30);
    // Whatever the map, the stage is built and runs: the builder made its course.
    if (!game.stage->roadSceneData.Get() || game.stage->roadSceneData.Get()->points.size() < 2) __builtin_trap();
    return 0;
}
