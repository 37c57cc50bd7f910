/*
 * Plays one map with the automatic player, without drawing the game, and paints a plan of the
 * course, its objects and the path the squad took. PlanMap builds the real game scene, steps it
 * frame by frame and copies what it sees into a MAP_PLAN; DrawMapPlan works from that plan and the
 * setup, needing no live scene. ViewOf derives the world-to-pixel mapping from the plan, and
 * PlanPixel uses the same one. PlanMap changes engine-wide state: random seed, screen size, asset
 * override, input source and log sink. On leaving it clears the input source and restores the
 * sink; the others stay set.
 */
#include "mapcheck/MapPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "content/Models.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextFile.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "mapcheck/PixelFont.h"
#include "stage/MapDataReader.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace mapcheck {

namespace {

using engine::Picture;
using engine::RGB;

using STATE = RoadScene::STATE;
constexpr int kMaxFrames = 30 * 600;   // ten minutes of game time: no stage runs that long

// Copies positions and hit points by value, because the stage plays on afterwards. Call it while
// the stage is still in START, before the run changes them.
void ReadBuiltStage(const RoadSceneData& data, MAP_PLAN& plan) {
    plan.course = data.points;
    for (const Enemy* e : data.enemies) {
        // The kind is told by the node's name, compared with the source name listed for "敵2"; an
        // enemy with another name lands in enemies_1.
        const MAP_PLAN::OBJECT object{e->GetNode()->Position(), e->hit_point};
        (e->GetNode()->Name() == MapDataReader::FindWord("敵2")->source ? plan.enemies_2 : plan.enemies_1).push_back(object);
    }
    // Members flagged as starters belong to the squad from the outset, so only the others are
    // drawn as allies to pick up.
    for (const TeamMember* m : data.team_members)
        if (!m->IsStart()) plan.allies.push_back({m->GetNode()->Position(), 0});
    if (data.enemy_clones)
        for (int i = 0; i < data.enemy_clones->ChildCount(); ++i) {
            const engine::Node* node = data.enemy_clones->Child(i);
            // Enemies and borders share this parent node; a child without an Enemy component is
            // taken to be a border.
            if (!node->GetComponent<Enemy>()) plan.borders.push_back({node->Position(), 0});
        }
    if (data.enemy_boss) plan.boss = data.enemy_boss->GetNode()->Position();
}

int LiveMembers(const RoadSceneData& data) {
    int live = 0;
    // The bool adds 0 or 1 per member; one being carried off no longer counts, even while active.
    for (const TeamMember* m : data.team_members) live += m->IsActiveState() && !m->IsTakeAway();
    return live;
}

// ---- drawing

constexpr RGB kGrass{128, 178, 104}, kRoad{150, 152, 160}, kLane{205, 207, 214}, kEdge{245, 245, 245};
constexpr RGB kEnemy1{235, 94, 40}, kEnemy2{150, 20, 40}, kAlly{40, 120, 230}, kBorder{120, 84, 50};
constexpr RGB kBoss{90, 30, 120}, kPath{255, 214, 0}, kInk{25, 25, 35}, kWhite{255, 255, 255};
constexpr float kAcross = 12;   // pixels per unit across the course
constexpr float kAlong = 4;     // pixels per unit along it
constexpr int kLeft = 44, kRight = 16, kTop = 50, kBottom = 96;
constexpr float kArena = 16;    // units of the boss arena drawn past the last course point

// The course's x at z, between its points.
float CourseX(const std::vector<engine::Vec3>& course, float z) {
    if (course.empty()) return 0;
    // Before the first point and after the last, x is held at that point's value instead of being
    // extrapolated.
    if (z <= course.front().z) return course.front().x;
    for (std::size_t i = 1; i < course.size(); ++i)
        if (z <= course[i].z) {
            // The loop stops at the first point at or past z, so z lies inside this segment; the
            // floor keeps a tiny span from blowing up the division. Between x 0 at z 10 and x 6 at
            // z 20, z 15 gives t 0.5 and x 3.
            const float t = (z - course[i - 1].z) / std::max(course[i].z - course[i - 1].z, 1e-3f);
            return course[i - 1].x + (course[i].x - course[i - 1].x) * t;
        }
    return course.back().x;
}

// Screen-left is world +x (the squad runs along +z): lane -2, the sheet's left column, is
// drawn on the left as the player sees it.
struct VIEW {
    float x_min, x_max, z_min, z_max;   // the world's extent drawn
    // Both axes are flipped: a larger x lies further left, a larger z nearer the top. With x_max
    // 10, x 7 falls on 44 + 3 * 12 = 80; with z_max 100, z 90 falls on 50 + 10 * 4 = 90.
    float X(float x) const { return kLeft + (x_max - x) * kAcross; }
    float Y(float z) const { return kTop + (z_max - z) * kAlong; }
};

// The picture's extent: the road's width around the course and the arena past its end.
VIEW ViewOf(const MAP_PLAN& plan) {
    const float half = content::kRoadHalfWidth;
    // Starting values that keep the extent, and so the picture's size, positive even when the
    // course is empty.
    VIEW v{-half, half, -10, 0};
    for (const engine::Vec3& p : plan.course) {
        v.x_min = std::min(v.x_min, p.x - half);
        v.x_max = std::max(v.x_max, p.x + half);
        v.z_min = std::min(v.z_min, p.z);
        v.z_max = std::max(v.z_max, p.z + kArena);
    }
    return v;
}

// A hard-edged line: discs stamped every half pixel along it.
void PathLine(Picture& pic, float x0, float y0, float x1, float y1, float thickness, RGB color) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    // At least one step, so that two equal points still leave a disc and t never divides by zero.
    // A length of 3.2 takes 7 steps, 8 discs.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 2)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        pic.Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * 0.5f, color);
    }
}

void Legend(Picture& pic, int x, int y, RGB color, bool b_square, const char* label) {
    if (b_square)
        pic.Rect(x - 5, y - 3, x + 5, y + 3, color);
    else
        pic.Disc(static_cast<float>(x), static_cast<float>(y), 6, color);
    PixelText(pic, x + 12, y - 5, label, 2, kInk);
}

}  // namespace

bool PlanMap(const PREVIEW_SETUP& setup, MAP_PLAN& plan, std::string& error) {
    // Seed, screen size and map file are set before the scene is created, so its build can't run
    // with earlier values.
    engine::Random::Seed(setup.seed);
    engine::Screen::SetSize(setup.width, setup.height);
    if (!setup.map_data_file.empty()) engine::Assets::SetOverride("mapdata/mapdata", setup.map_data_file);
    // While the map plays, only log lines that mention "map data" reach stderr and the rest are
    // dropped. The view need not be null-terminated, hence the explicit length in the format.
    const engine::LogSink previous = engine::SetLogSink([](std::string_view line) {
        if (line.find("map data") != std::string_view::npos) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });

    engine::Scene scene;
    content::GameSceneOptions options;
    options.map_index = setup.map_index;
    options.b_visual_feedback = false;   // nothing is drawn by GL here
    scene.Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
    autoplay::AutoPlayer player(scene);
    // The engine now holds a pointer to a local object, so it has to be cleared before this
    // function returns.
    engine::Input::SetSource(&player);
    engine::FrameLoop loop(scene);

    bool b_built = false;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        loop.RunFrame(2, 1.0f / 30);
        RoadScene* stage = RoadScene::Find(scene);
        const RoadSceneData* data = stage ? stage->roadSceneData.Get() : nullptr;
        if (!data) continue;
        const auto state = static_cast<STATE>(stage->stateMachine.CurrentState());
        // The snapshot is taken once, at the first frame seen in START, and the path is recorded
        // only after it. A stage never seen in START therefore counts as not built.
        if (!b_built && state == STATE::START) {
            ReadBuiltStage(*data, plan);
            b_built = true;
        }
        if (!b_built) continue;
        if (state == STATE::RUN) {
            plan.path.push_back(data->center_points->Position());
        } else if (state != STATE::START) {
            // Any state other than START and RUN ends the simulation; FAIL means the squad was
            // lost on the road, and the rest count as having reached the boss.
            plan.b_reached_boss = state != STATE::FAIL;
            plan.live_at_boss = plan.b_reached_boss ? stage->GetLiveCount() : 0;
            // A zero from the stage is checked against the member list itself, so the picture
            // doesn't report an empty squad while members are still active.
            if (plan.b_reached_boss && plan.live_at_boss == 0) plan.live_at_boss = LiveMembers(*data);
            break;
        }
    }
    engine::Input::SetSource(nullptr);
    engine::SetLogSink(previous);
    // Only a stage that was never built is an error. Losing the run, or using up the frames after
    // the snapshot, still returns a plan to draw.
    if (!b_built) error = "the stage of map " + std::to_string(setup.map_index) + " was never built";
    return b_built;
}

Picture DrawMapPlan(const MAP_PLAN& plan, const PREVIEW_SETUP& setup) {
    const float half = content::kRoadHalfWidth;
    const VIEW view = ViewOf(plan);
    const int width = kLeft + static_cast<int>(std::ceil((view.x_max - view.x_min) * kAcross)) + kRight;
    const int height = kTop + static_cast<int>(std::ceil((view.z_max - view.z_min) * kAlong)) + kBottom;
    // The minimum leaves room for the legend's second column, which starts at pixel 174. A view 15
    // units wide needs only 44 + 180 + 16 = 240 pixels and is widened to 330.
    Picture pic(std::max(width, 330), height, kGrass);

    // The road, row by row (the course always runs along +z), its lanes and edges.
    const float z_end = plan.course.empty() ? 0 : plan.course.back().z + kArena;
    for (int py = kTop; py < height - kBottom; ++py) {
        // The inverse of VIEW::Y, so road rows line up with the objects drawn later; rows before
        // the course or past the arena stay grass.
        const float z = view.z_max - (py - kTop) / kAlong;
        if (plan.course.empty() || z < plan.course.front().z || z > z_end) continue;
        const float cx = CourseX(plan.course, z);
        // Adding the half width gives the left edge because x runs leftwards on screen; x0 is the
        // smaller pixel.
        const int x0 = static_cast<int>(view.X(cx + half)), x1 = static_cast<int>(view.X(cx - half));
        pic.Rect(x0, py, x1, py, kRoad);
        pic.Rect(x0, py, x0 + 1, py, kEdge);
        pic.Rect(x1 - 1, py, x1, py, kEdge);
        // Dashes are 2 units on, 2 off, 8 pixels each. floor rather than a plain cast keeps the
        // rhythm below zero: z -1 gives -1 and a gap, where truncation would give 0 and join two
        // dashes.
        const bool b_dash = static_cast<int>(std::floor(z / 2)) % 2 == 0;
        for (int lane = -2; lane <= 2; ++lane)
            if (lane == 0 || b_dash) pic.Pixel(static_cast<int>(view.X(cx - 3.0f * lane)), py, kLane);
    }
    // Distance along the course every 10 units, from the start line.
    const float z_start = plan.course.size() > 1 ? plan.course[1].z : 0;
    // z_end - kArena is the last course point, so the scale stops short of the arena. With an
    // empty course the limit is -16 and no tick is drawn. Each tick is 10 units, each number 50.
    for (int d = 0; z_start + d <= z_end - kArena; d += 10) {
        const int py = static_cast<int>(view.Y(z_start + d));
        const int x_road = static_cast<int>(view.X(CourseX(plan.course, z_start + d) + half));
        pic.Rect(x_road - 6, py, x_road - 1, py, kInk);
        if (d % 50 == 0) {
            const std::string label = std::to_string(d);
            PixelText(pic, x_road - 9 - PixelTextWidth(label, 2), py - 5, label, 2, kInk);
        }
    }
    for (int lane = -2; lane <= 2; ++lane) {
        const std::string label = lane > 0 ? "+" + std::to_string(lane) : std::to_string(lane);
        // The minus sign matches the flipped x: lane -2 gets the larger world x and so appears on
        // the left.
        const float x = view.X(CourseX(plan.course, view.z_min) - 3.0f * lane);
        PixelText(pic, static_cast<int>(x) - PixelTextWidth(label, 1) / 2, static_cast<int>(view.Y(view.z_min)) + 4, label, 1, kInk);
    }

    // From here on the order is the layering: borders lie under the path, the path under allies,
    // enemies and the boss, so that the hit points stay readable.
    for (const MAP_PLAN::OBJECT& b : plan.borders) {
        const float x = view.X(b.pos.x), y = view.Y(b.pos.z);
        pic.Rect(static_cast<int>(x - 5), static_cast<int>(y - 2), static_cast<int>(x + 5), static_cast<int>(y + 2), kBorder);
    }
    for (std::size_t i = 1; i < plan.path.size(); ++i)
        PathLine(pic, view.X(plan.path[i - 1].x), view.Y(plan.path[i - 1].z), view.X(plan.path[i].x),
                 view.Y(plan.path[i].z), 3, kPath);
    for (const MAP_PLAN::OBJECT& a : plan.allies) {
        pic.Disc(view.X(a.pos.x), view.Y(a.pos.z), 6, kWhite);
        pic.Disc(view.X(a.pos.x), view.Y(a.pos.z), 5, kAlly);
    }
    auto enemy = [&](const MAP_PLAN::OBJECT& e, float radius, RGB color) {
        const float x = view.X(e.pos.x), y = view.Y(e.pos.z);
        // A disc one pixel larger underneath makes the outline.
        pic.Disc(x, y, radius + 1, kInk);
        pic.Disc(x, y, radius, color);
        const std::string hp = std::to_string(e.hit_point);
        PixelText(pic, static_cast<int>(x) - PixelTextWidth(hp, 1) / 2, static_cast<int>(y) - 2, hp, 1, kWhite);
    };
    for (const MAP_PLAN::OBJECT& e : plan.enemies_1) enemy(e, 6, kEnemy1);
    for (const MAP_PLAN::OBJECT& e : plan.enemies_2) enemy(e, 8, kEnemy2);
    pic.Disc(view.X(plan.boss.x), view.Y(plan.boss.z), 17, kInk);
    pic.Disc(view.X(plan.boss.x), view.Y(plan.boss.z), 16, kBoss);
    PixelText(pic, static_cast<int>(view.X(plan.boss.x)) - PixelTextWidth("BOSS", 2) / 2,
             static_cast<int>(view.Y(plan.boss.z)) - 5, "BOSS", 2, kWhite);

    // Title and outcome above, legend below.
    pic.Rect(0, 0, pic.Width() - 1, kTop - 8, kWhite);
    const std::string title = "MAP " + std::to_string(setup.map_index) + " (" +
                              MapDataReader::SheetName(setup.map_index) + ") SEED " + std::to_string(setup.seed);
    PixelText(pic, 8, 6, title, 2, kInk);
    const std::string outcome = plan.b_reached_boss
                                    ? "BUILT-IN PLAYER: " + std::to_string(plan.live_at_boss) + " AT THE BOSS"
                                    : "BUILT-IN PLAYER: LOST ON THE ROAD";
    PixelText(pic, 8, 24, outcome, 2, kInk);
    const int ly = height - kBottom + 22;
    pic.Rect(0, height - kBottom + 12, pic.Width() - 1, height - 1, kWhite);
    // The hit points in the legend are fixed text, while the number on each disc is that enemy's
    // own value, so a change of hit points has to be made here too.
    Legend(pic, 14, ly + 6, kEnemy1, false, "ENEMY 1 (4 HP)");
    Legend(pic, 174, ly + 6, kEnemy2, false, "ENEMY 2 (6 HP)");
    Legend(pic, 14, ly + 28, kAlly, false, "ALLY");
    Legend(pic, 174, ly + 28, kBorder, true, "BORDER");
    Legend(pic, 14, ly + 50, kBoss, false, "BOSS");
    Legend(pic, 174, ly + 50, kPath, true, "PATH");
    return pic;
}

// Gives the pixel at which DrawMapPlan puts a world position. It holds only for the same plan,
// since the course decides the extent.
engine::Vec2 PlanPixel(const MAP_PLAN& plan, const engine::Vec3& pos) {
    const VIEW view = ViewOf(plan);
    return engine::Vec2(view.X(pos.x), view.Y(pos.z));
}

int RunMapPreview(const PREVIEW_SETUP& setup) {
    std::string error, text;
    // Read only to fail early with the file's own error; the text is not used further, and PlanMap
    // passes the path on as an asset override.
    if (!setup.map_data_file.empty() && !engine::ReadTextFile(setup.map_data_file, "map data", text, error)) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 2;
    }
    MAP_PLAN plan;
    if (!PlanMap(setup, plan, error)) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 2;
    }
    if (!DrawMapPlan(plan, setup).Save(setup.picture_file, error)) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 1;   // a failed write
    }
    return 0;
}

}  // namespace mapcheck
