#pragma once
// --map-preview: a map seen from above, as the game builds it. The stage is built and played
// headless by the built-in player; the picture shows the course with its lanes, every enemy
// by kind with its hit points, the waiting allies, the borders, the boss, and the path the
// built-in player steered, with what it brought to the boss.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "engine/render/Picture.h"

namespace mapcheck {

struct PREVIEW_SETUP {
    std::string picture_file;   // PNG
    std::string map_data_file;  // "" = the packaged map data
    int map_index = 0;
    std::uint64_t seed = 0;
    int width = 540, height = 960;   // the screen the built-in player steers on
};

// What the picture shows, read from the built stage and its run.
struct MAP_PLAN {
    struct OBJECT {
        engine::Vec3 pos;
        int hit_point = 0;   // enemies only
    };
    std::vector<engine::Vec3> course;   // the course points
    std::vector<OBJECT> enemies_1, enemies_2, allies, borders;
    engine::Vec3 boss{0.0f};
    std::vector<engine::Vec3> path;     // the steered point, step by step, while the squad runs
    bool b_reached_boss = false;
    int live_at_boss = 0;
};

// Builds and plays the stage; false when it never got built (an error in `error`).
bool PlanMap(const PREVIEW_SETUP& setup, MAP_PLAN& plan, std::string& error);
// The picture of the plan: the course runs up from the bottom, the sheet's left lane on the
// left as the player sees it.
engine::Picture DrawMapPlan(const MAP_PLAN& plan, const PREVIEW_SETUP& setup);
// Where DrawMapPlan draws a world position.
engine::Vec2 PlanPixel(const MAP_PLAN& plan, const engine::Vec3& pos);
// The whole flag: exit code 0, or 2 with one line on standard error.
int RunMapPreview(const PREVIEW_SETUP& setup);

}  // namespace mapcheck
