/*
 * Turns the current map sheet into a stage that can be run. The text cells are collected first,
 * because the height of the map fixes the length of the random course, and the course must exist
 * before a cell's row and column can become a world position. Placing then clones templates or
 * adds waiting team members, and the boss on the road's end piece is fitted last. The results go
 * into the shared stage data, so without that handle a build stops after its before_read call.
 */
#include "stage/RoadSceneBuilder.h"

#include <algorithm>
#include <memory>

#include "actors/Enemy.h"
#include "actors/EnemyAI_Boss.h"
#include "actors/EnemyAI_Default.h"
#include "actors/TeamMember.h"
#include "core/CommonSheetData.h"
#include "core/KeyFrameList.h"
#include "core/ResourceManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/scene/Node.h"
#include "presentation/Effect3D.h"
#include "engine/platform/Log.h"
#include "engine/math/Trig.h"
#include "stage/MapDataReader.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/GlobalObject.h"

namespace {

constexpr float kLaneWidth = 3.0f;   // world units between two map columns
constexpr int kLaneZeroColumn = 3;   // columns after the header column to the course line

// Looked up afresh at each build, since before_read may just have stored another document. The
// pointer is borrowed from the resource; a resource that is not a text gives null through the
// cast.
const engine::TextAsset* FindMapDataText() {
    GlobalObject* core = GlobalObject::GetInstance("SystemCore");
    if (!core || !core->GetNode()) return nullptr;
    auto* manager = core->GetNode()->GetComponent<ResourceManager>();
    if (!manager) return nullptr;
    const ResourceManager::RESOURCE* res = manager->GetResource("mapdata", "no group");
    if (!res) return nullptr;
    return dynamic_cast<const engine::TextAsset*>(res->asset.get());
}

engine::Node* CloneUnder(engine::Node* source, engine::Node* parent) {
    return source && parent ? source->Clone(parent) : nullptr;
}

}  // namespace

// Appends to the enemy list and the clone containers without emptying them, so the previous stage
// must have been cleared first.
void RoadSceneBuilder::ReadSheet() {
    cell_datas.clear();
    if (before_read) before_read(map_index);
    if (!roadSceneData) return;
    RoadSceneData& data = *roadSceneData;

    // A missing or unreadable map, one without the chosen sheet or one beyond the limits
    // leaves no cells: the stage is then the course of the two start points with the boss at
    // its end. The problem is logged once, not on every replay.
    CommonSheetData sheets;
    std::string problem;
    if (const engine::TextAsset* text = FindMapDataText()) {
        if (text->RefusedBytes() != 0) {
            problem = MapDataReader::SizeProblem(text->RefusedBytes());
        } else if (MapDataReader::ReadSheets(text->Text(), sheets, problem)) {
            if (const CommonSheetData::TableData* table = MapDataReader::FindMap(sheets, map_index, problem))
                table->Each([this](int x, int y, const std::string& k) { return FncCreate(x, y, k); });
            ReportIgnoredCells(*text, sheets);
        }
        if (!problem.empty()) problem = "map data " + text->File() + ": " + problem;
    }
    // A good read stores an empty text here, so a problem that comes back later is logged again.
    if (problem != logged_problem) {
        if (!problem.empty()) engine::LogError("spearsquad: " + problem + "; the stage is empty");
        logged_problem = problem;
    }

    // With no cells max_y stays -1, which gives a run distance of 0 and no random points. min_x
    // and min_y mark the header column and row, whose cells are not placed.
    int min_x = 9999;
    int min_y = 9999;
    int max_y = -1;
    for (const CELL_DATA& cell : cell_datas) {
        min_x = std::min(min_x, cell.x);
        min_y = std::min(min_y, cell.y);
        max_y = std::max(max_y, cell.y);
    }

    engine::Node* border_source = data.enemy_sources ? data.enemy_sources->Find("border") : nullptr;
    constexpr std::size_t kWordCount = std::size(MapDataReader::kWords);
    // Filled once at the same index as kWords, so placing a cell needs no search by name. A word
    // without a source keeps null.
    engine::Node* sources[kWordCount] = {};
    for (std::size_t i = 0; i < kWordCount; ++i)
        if (const char* source = MapDataReader::kWords[i].source)
            sources[i] = data.enemy_sources ? data.enemy_sources->Find(source) : nullptr;

    // The run ends just past the top data row; an empty map ends it at the start.
    if (roadScene) roadScene->max_move_distance = static_cast<float>(std::max(max_y, 0));

    // Must come before the placing loop and the boss lookup, which need the course and its end
    // piece. A max_y of 45 gives 44 / 10 = 4 random points; -1 gives -2 / 10 = 0, as integer
    // division cuts towards zero.
    CreateRandomPoints((max_y - 1) / 10);
    data.point_frame_list = KeyFrameList::CreateFromPosList(data.points);
    const KeyFrameList::List& frames = *data.point_frame_list;
    const int last_segment = static_cast<int>(frames.size()) - 2;

    for (const CELL_DATA& cell : cell_datas) {
        if (cell.x == min_x || cell.y == min_y) continue;
        // Rows count down from the top while distance grows from the start: with max_y 45, row 45
        // lies at distance 0 and row 1 at 44.
        const float d = static_cast<float>(max_y - cell.y);
        // The clamp keeps i + 1 a valid frame and needs at least two frames, which the two start
        // points provide.
        const int i = std::clamp(KeyFrameList::FindIndex(d, frames), 0, last_segment);
        const engine::Vec3 dir = glm::normalize(frames[i + 1].pos - frames[i].pos);
        const engine::Vec3 p = KeyFrameList::LerpKeyFrame(d, frames, KeyFrameList::DefaultLerpFunc);
        const engine::Vec3 side = glm::normalize(glm::cross(dir, engine::Vec3(0, 1, 0)));

        const MapDataReader::WORD* word = MapDataReader::FindWord(cell.s);
        if (!word) continue;
        engine::Node* placed = nullptr;
        if (word->kind == MapDataReader::KIND::BORDER) {
            placed = CloneUnder(border_source, data.enemy_clones);
        } else if (word->kind == MapDataReader::KIND::ALLY) {
            TeamMember* member = AddTeamMember(false);
            if (!member) continue;
            member->StartHold();
            placed = member->GetNode();
            placed->SetRotation(engine::AngleAxis(glm::pi<float>(), engine::Vec3(0, 1, 0)));
        } else if (word->kind == MapDataReader::KIND::ENEMY) {
            // The word is an entry of kWords, so the pointer difference is its index in sources.
            engine::Node* node = CloneUnder(sources[word - MapDataReader::kWords], data.enemy_clones);
            Enemy* enemy = node ? node->GetComponent<Enemy>() : nullptr;
            if (!enemy) continue;
            enemy->hit_point = word->hit_point;
            enemy->point_distance = d;
            auto ai = std::make_unique<EnemyAI_Default>();
            // The lambda holds a plain pointer to this builder, which must therefore outlive the
            // enemy's AI.
            ai->callback_meet = [this](Enemy* e) { CallbackEnemyMeet(e); };
            enemy->enemyAI = std::move(ai);
            enemy->InitParam();
            data.enemies.push_back(enemy);
            placed = node;
        }
        // Column min_x + 3 lies on the course line, min_x + 1 at -6 and min_x + 5 at +6 units
        // along side.
        if (placed)
            placed->SetPosition(p + side * (kLaneWidth * static_cast<float>(cell.x - min_x - kLaneZeroColumn)));
    }

    // Reset first, so a road end without a boss leaves no pointer from an earlier stage. The boss
    // stays out of data.enemies because UpdateOne steps it separately; listing it too would step
    // it twice.
    data.enemy_boss = nullptr;
    if (engine::Node* road_end = data.road_end.Get()) {
        engine::Node* boss_node = road_end->Find("boss");
        if (Enemy* boss = boss_node ? boss_node->GetComponent<Enemy>() : nullptr) {
            boss->enemyAI = std::make_unique<EnemyAI_Boss>();
            boss->InitParam();
            data.enemy_boss = boss;
        }
    }
}

void RoadSceneBuilder::ReportIgnoredCells(const engine::TextAsset& text, const CommonSheetData& sheets) {
    if (reported_file == text.File()) return;   // once per document, not at every stage build
    reported_file = text.File();
    if (const int ignored = MapDataReader::IgnoredCells(sheets))
        engine::LogError("spearsquad: map data " + text.File() + ": " + std::to_string(ignored) + " cell" +
                         (ignored == 1 ? "" : "s") + " ignored (--check-map names them)");
}

bool RoadSceneBuilder::FncCreate(int x, int y, const std::string& k) {
    if (!k.empty()) cell_datas.push_back(CELL_DATA{x, y, k});
    return true;
}

void RoadSceneBuilder::CallbackEnemyMeet(Enemy* enemy) {
    if (!enemy || !enemy->GetNode()) return;
    // Searched for again whenever the handle is empty; without the effect object the meeting shows
    // nothing.
    if (!effect3D) {
        GlobalObject* core = GlobalObject::GetInstance("SystemCore");
        engine::Node* node = core && core->GetNode() ? core->GetNode()->Find("Effect3D") : nullptr;
        effect3D = node ? node->GetComponent<Effect3D>() : nullptr;
    }
    if (Effect3D* effect = effect3D.Get()) effect->AddMeet1(enemy->GetNode()->Position());
}

const char* RoadSceneBuilder::SheetName(int index) { return MapDataReader::SheetName(index); }

void RoadSceneBuilder::RemapClone(const engine::CloneMap& map) {
    roadScene = map.Map(roadScene);
    roadSceneData = map.Map(roadSceneData);
}
