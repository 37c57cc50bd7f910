#pragma once
#include <optional>

#include "session/DailyStage.h"

namespace engine {
class Scene;
}

namespace content {

struct GameSceneOptions {
    int map_index = 0;          // the map the stage starts on
    bool b_debug_menu = false;  // show the debug menu once the stage has started
    // The draw-only effects (hit flashes, bursts, stuck spears, fade-ins, the boss's stand-in):
    // a run that draws nothing leaves them out. The stage plays the same either way.
    bool b_visual_feedback = true;
    // The campaign's chapters are the map data (content/CampaignChapters.h); off, the
    // packaged (or overridden) "mapdata/mapdata" is the map data of every stage.
    bool b_campaign = false;
    // A daily stage: its stage (instead of map_index) and seed, a result that names the date
    // and keeps only the day's best, no progress saved; once it ends the scene loads again on
    // return_map_index, the player's campaign stage. With day -1 a stage tried once: the same
    // without the date and without a best.
    std::optional<DAILY_STAGE> daily;
    int return_map_index = 0;
};

// Builds the game's scene: the global objects "SystemCore" and "DebugParams", and the root
// "Game" with the start-up sequence, the lighting manager and the stage "RoadSceneRoot"
// (content/StageTemplates.h), which also keeps the progress (ProgressKeeper); and the root
// "PauseMenu" (session/PauseMenu.h).
void BuildGameScene(engine::Scene& scene, const GameSceneOptions& options);
void BuildGameScene(engine::Scene& scene);

}  // namespace content
