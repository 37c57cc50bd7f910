/*
 * Builds road stages from small map sheets written in memory and checks what ends up in the scene.
 * The fixture makes by hand the node tree of templates and clone containers, then stores map text
 * as a resource; ReadSheet turns that text into a course, enemies, waiting allies and a boss,
 * which the tests read back from RoadSceneData. Other tests call single build steps, such as the
 * random course or the formation markers, directly. A test that builds more than once calls
 * ClearData in between, since the lists and clones are shared. Random numbers are seeded, so a run
 * can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actors/Enemy.h"
#include "actors/EnemyAI_Boss.h"
#include "actors/EnemyAI_Default.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "core/ResourceManager.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "presentation/Effect3D.h"
#include "stage/MapDataReader.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"

using engine::Node;
using engine::Vec3;

namespace {

// A text at column x and row y of a sheet, counted with the header column and header row as 0.
struct CELL {
    int x, y;
    std::string s;
};

// One sheet as map data: a header row 0 and a header column 0 (row numbers), rows 0..max_y,
// columns 0..5, and the given cells written over the grid.
std::string SheetJson(const std::string& name, int max_y, const std::vector<CELL>& cells) {
    // The cells are written without a range check, so a caller must keep x within 0..5 and y
    // within 0..max_y.
    std::vector<std::vector<std::string>> grid(max_y + 1, std::vector<std::string>(6));
    // The labels go in before the cells, so a cell given in row 0 or column 0 replaces its label.
    // The header test relies on this.
    for (int x = 1; x < 6; ++x) grid[0][x] = "c" + std::to_string(x);
    for (int y = 1; y <= max_y; ++y) grid[y][0] = std::to_string(y);
    for (const CELL& c : cells) grid[c.y][c.x] = c.s;
    std::string json = "{\"name\":\"" + name + "\",\"data\":[";
    // Each row becomes one JSON string with its columns joined by commas: row 5 with an enemy in
    // column 3 is "5,,,敵1,,". Nothing is escaped, so a cell text must not hold a comma, a quote or
    // a backslash.
    for (int y = 0; y <= max_y; ++y) {
        json += y ? ",\"" : "\"";
        for (int x = 0; x < 6; ++x) json += (x ? "," : "") + grid[y][x];
        json += "\"";
    }
    return json + "]}";
}

// Joins sheet texts as they are, which lets a test pass in a hand-written sheet as well as one
// from SheetJson.
std::string MapJson(const std::vector<std::string>& sheets) {
    std::string json = "{\"data_list\":[";
    for (std::size_t i = 0; i < sheets.size(); ++i) json += (i ? "," : "") + sheets[i];
    return json + "]}";
}

// The stage root with its containers and templates, and the global "SystemCore" holding the
// map data and the meeting effect.
class RoadSceneBuilderTest : public ::testing::Test {
protected:
    // The node names matter as much as the components: templates sit under "Sources", copies go
    // under "Clones", and the tests find pieces by these names. The tree is finished with EndBuild
    // before the components are joined and their InitParam runs.
    void SetUp() override {
        engine::Random::Seed(7);
        scene.BeginBuild();
        Node* core = scene.CreateNode("SystemCore");
        core->AddComponent<GlobalObject>();
        manager = core->AddComponent<ResourceManager>();
        Node* effect_node = core->CreateChild("Effect3D");
        effect = effect_node->AddComponent<Effect3D>();
        Node* effect_sources = effect_node->CreateChild("Sources");
        effect_sources->SetActive(false);
        effect_sources->CreateChild("Meet1");
        effect_clones = effect_node->CreateChild("Clones");

        Node* root = scene.CreateNode(scene_path::kStageRootName);
        road_scene = root->AddComponent<RoadScene>();
        data = root->AddComponent<RoadSceneData>();
        builder = root->AddComponent<RoadSceneBuilder>();

        Node* roads = root->CreateChild("Roads")->CreateChild("Sources");
        roads->CreateChild("Marker");
        roads->CreateChild("road");
        // The template is turned by 0.5 radians so that a copy which lost its rotation could be
        // told from one that kept it.
        roads->CreateChild("road_start")->SetLocalRotation(glm::angleAxis(0.5f, Vec3(0, 1, 0)));
        Node* road_end = roads->CreateChild("road_end");
        Node* boss = road_end->CreateChild("boss");
        // 50 differs from the 4 and 6 hit points that sheet enemies get, so a boss overwritten
        // with a sheet value would show.
        boss->AddComponent<Enemy>()->hit_point = 50;
        boss->CreateChild("srt");
        boss->CreateChild("end_center");
        root->Find("Roads")->CreateChild("Clones");

        Node* team = root->CreateChild("Team");
        Node* team_sources = team->CreateChild("Sources");
        Node* member = team_sources->CreateChild("team_member");
        member->AddComponent<TeamMember>();
        member->CreateChild("srt");
        member->CreateChild("Pole");
        Node* models = team_sources->CreateChild("models");
        // Six models exist although a runner may only get model4 or model5, so a draw outside that
        // pair would be noticed.
        for (int i = 0; i < 6; ++i) models->CreateChild("model" + std::to_string(i));
        team->CreateChild("Clones");

        Node* weapons = root->CreateChild("Weapons");
        weapons->CreateChild("Sources")->CreateChild("Spear")->AddComponent<Spear>();
        weapons->CreateChild("Clones");

        Node* enemy = root->CreateChild("Enemy");
        Node* enemy_sources = enemy->CreateChild("Sources");
        // Only two enemy templates exist: 敵1 becomes a copy of enemy_001 and 敵2 a copy of
        // enemy_002. The key 敵3 is left without one on purpose.
        for (const char* name : {"enemy_001", "enemy_002"}) {
            Node* e = enemy_sources->CreateChild(name);
            e->AddComponent<Enemy>();
            e->CreateChild("srt");
        }
        enemy_sources->CreateChild("border");
        enemy->CreateChild("Clones");

        Node* center = root->CreateChild("Center");
        Node* points = center->CreateChild("Points");
        points->CreateChild("TeamPoint");
        points->CreateChild("TeamPointSrc")->CreateChild("Marker");
        points->CreateChild("AttackPoint");
        center->CreateChild("Camera");
        scene.EndBuild();

        // The links that the components need among themselves are set by hand, and the data knows
        // its road scene before its InitParam runs.
        data->roadScene = road_scene;
        data->InitParam();
        builder->roadScene = road_scene;
        builder->roadSceneData = data;
        effect->InitParam();
    }

    // Replaces the stored entry with a new asset, so the next ReadSheet sees the new text. The
    // asset name given here is the one that appears in the log lines.
    void SetMapData(const std::string& text) {
        manager->resource_map["no group"]["mapdata"] = ResourceManager::RESOURCE{
            ResourceManager::RESOURCE::SUCCESS, std::make_shared<engine::TextAsset>("mapdata/mapdata", text)};
    }

    // The course position at distance d and the offset of `pos` from it.
    Vec3 OffsetFromCourse(float d, const Vec3& pos) const {
        // Needs a built course, since the frame list is optional and is read here without a check.
        // The subtraction removes the course's random drift, leaving only the lane's sideways
        // shift to compare.
        return pos - KeyFrameList::LerpKeyFrame(d, *data->point_frame_list, KeyFrameList::DefaultLerpFunc);
    }

    // What must stand after a map could not be used: the two fixed start points, the road pieces
    // and the boss, with nothing placed from the sheet and a length of zero.
    void ExpectEmptyStage() const {
        EXPECT_TRUE(builder->cell_datas.empty());
        // A failed ASSERT leaves only this helper, not the calling test; it is here so that the
        // two indexed reads below cannot run past the list.
        ASSERT_EQ(data->points.size(), 2u);
        EXPECT_EQ(data->points[0], Vec3(0, 0, -10));
        EXPECT_EQ(data->points[1], Vec3(0, 0, 0));
        ASSERT_TRUE(data->point_frame_list.has_value());
        EXPECT_EQ(data->point_frame_list->size(), 2u);
        EXPECT_TRUE(data->enemies.empty());
        EXPECT_TRUE(data->team_members.empty());
        EXPECT_EQ(data->enemy_clones->ChildCount(), 0);
        EXPECT_EQ(road_scene->max_move_distance, 0.0f);
        EXPECT_NE(data->enemy_boss, nullptr);   // the road end and its boss still stand
    }

    // Owns the whole tree; the raw pointers below point to nodes and components inside it.
    engine::Scene scene;
    ResourceManager* manager = nullptr;
    Effect3D* effect = nullptr;
    Node* effect_clones = nullptr;
    RoadScene* road_scene = nullptr;
    RoadSceneData* data = nullptr;
    RoadSceneBuilder* builder = nullptr;
};

}  // namespace

// Distance is the last row minus the cell's row, so in a sheet of 120 rows row 20 lies at 100, row
// 60 at 60 and row 120 at 0. Lane is the column minus 3, with 3 units per lane: column 1 is lane
// -2 and column 5 is lane +2, both 6 units out.
TEST_F(RoadSceneBuilderTest, CellsBecomeEnemiesAndAlliesAtTheirDistanceAndLane) {
    SetMapData(MapJson({SheetJson("Sheet2", 120, {{3, 120, "敵1"}, {1, 20, "敵2"}, {5, 60, "味方"}})}));
    builder->ReadSheet();

    EXPECT_EQ(road_scene->max_move_distance, 120.0f);
    // Together 13 points make 12 stretches of 10 along z, just enough for the 120 units of the
    // sheet.
    EXPECT_EQ(data->points.size(), 2u + 11u);   // (120 - 1) / 10 random points
    ASSERT_EQ(data->enemies.size(), 2u);

    Enemy* front = data->enemies[0];   // sheet order: row 20 comes before row 120
    Enemy* back = data->enemies[1];
    EXPECT_EQ(front->GetNode()->Name(), "enemy_002");
    EXPECT_EQ(front->hit_point, 6);
    EXPECT_EQ(front->point_distance, 100.0f);
    EXPECT_EQ(back->GetNode()->Name(), "enemy_001");
    EXPECT_EQ(back->hit_point, 4);
    EXPECT_EQ(back->point_distance, 0.0f);
    for (Enemy* e : data->enemies) {
        // Each enemy must have the default behaviour; the ASSERT also guards the read through
        // enemyAI on the next line.
        ASSERT_NE(dynamic_cast<EnemyAI_Default*>(e->enemyAI.get()), nullptr);
        EXPECT_EQ(e->enemyAI->enemy, e);   // its InitParam ran
        EXPECT_EQ(e->GetNode()->Parent(), data->enemy_clones);
    }

    // Lane 0 at distance 0 is the course start itself.
    const Vec3 start = back->GetNode()->Position();
    EXPECT_NEAR(glm::length(start - Vec3(0, 0, -10)), 0.0f, 1e-4f);
    // Lane -2 lies 6 units from the course, to +x for a course along +z; lane +2 to -x.
    const Vec3 enemy_offset = OffsetFromCourse(100.0f, front->GetNode()->Position());
    EXPECT_NEAR(glm::length(enemy_offset), 6.0f, 1e-3f);
    // The course may lean up to 2 sideways for 10 forward, so a little of the 6 units can fall on
    // the other axes; the check therefore asks only for more than 5 and for the right side.
    EXPECT_GT(enemy_offset.x, 5.0f);

    ASSERT_EQ(data->team_members.size(), 1u);
    TeamMember* ally = data->team_members[0];
    const Vec3 ally_offset = OffsetFromCourse(60.0f, ally->GetNode()->Position());
    EXPECT_NEAR(glm::length(ally_offset), 6.0f, 1e-3f);
    EXPECT_LT(ally_offset.x, -5.0f);
    // A waiting ally looks back down the course, against the direction of the run, and stays in
    // HOLD.
    EXPECT_NEAR(glm::length(ally->GetNode()->Forward() - Vec3(0, 0, -1)), 0.0f, 1e-4f);
    EXPECT_TRUE(ally->stateMachine.IsStateEq(TeamMember::STATE::HOLD));
}

TEST_F(RoadSceneBuilderTest, HeadersAndUnknownTextsPlaceNothingBordersJoinNoList) {
    std::vector<std::string> log;
    // The sink keeps a reference to the local log, so the previous sink must be back in place
    // before that list goes out of scope.
    const engine::LogSink previous = engine::SetLogSink([&log](std::string_view line) { log.emplace_back(line); });
    SetMapData(MapJson({SheetJson("Sheet2", 30, {
                                                    {0, 10, "敵1"},     // header column
                                                    {2, 0, "味方"},     // header row
                                                    {2, 5, "boss"},
                                                    {3, 6, "敵3"},      // an enemy key without template
                                                    {4, 7, "敵 1"},
                                                    {1, 8, "Border"},   // case matters
                                                    {2, 9, "border"},
                                                    {4, 12, "border"},
                                                })}));
    builder->ReadSheet();
    EXPECT_TRUE(data->enemies.empty());
    EXPECT_TRUE(data->team_members.empty());
    // Borders become nodes under the enemy clones but are not listed as enemies, so they can only
    // be found as children here.
    ASSERT_EQ(data->enemy_clones->ChildCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(data->enemy_clones->Child(i)->Name(), "border");
    // Row 9 of 30 lies at distance 21, and column 2 is lane -1, hence 3 units. It is child 0
    // because rows are placed from the top of the sheet down.
    EXPECT_NEAR(glm::length(OffsetFromCourse(30.0f - 9.0f, data->enemy_clones->Child(0)->Position())), 3.0f, 1e-3f);
    // The six ignored cells are counted once for the document (the labels c1.., 1.. are not),
    // not again when the stage is built anew.
    data->ClearData();
    builder->ReadSheet();
    engine::SetLogSink(previous);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "spearsquad: map data mapdata/mapdata: 6 cells ignored (--check-map names them)");
}

// Even map numbers use Sheet2 and odd ones Sheet3. The sheets hold 3, 1 and 2 enemies, so the
// count alone tells which was read, and a 3 would mean that Sheet1 was picked.
TEST_F(RoadSceneBuilderTest, MapsAlternateBetweenTheTwoSheets) {
    SetMapData(MapJson({SheetJson("Sheet1", 10, {{3, 5, "敵1"}, {3, 6, "敵1"}, {3, 7, "敵1"}}),
                        SheetJson("Sheet2", 10, {{3, 5, "敵1"}}),
                        SheetJson("Sheet3", 10, {{3, 5, "敵2"}, {3, 6, "敵2"}})}));
    struct Case {
        int map_index;
        std::size_t enemies;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.map_index);
        data->ClearData();
        builder->map_index = c.map_index;
        builder->ReadSheet();
        EXPECT_EQ(data->enemies.size(), c.enemies);
    }
    // The loop left the builder at map 3, so one step leads to 4.
    builder->NextMap();
    EXPECT_EQ(builder->map_index, 4);
}

// Bad map data builds an empty stage and says so in one line naming the file and the problem.
TEST_F(RoadSceneBuilderTest, UnreadableOrMissingMapGivesAnEmptyStage) {
    std::vector<std::string> log;
    const engine::LogSink previous = engine::SetLogSink([&log](std::string_view line) { log.emplace_back(line); });
    const std::string good = SheetJson("Sheet2", 10, {{3, 5, "敵1"}});
    std::string many_rows = "{\"data_list\":[{\"name\":\"Sheet2\",\"data\":[";
    // The loop includes its upper bound and so writes one row more than allowed: 2001 against a
    // limit of 2000.
    for (int y = 0; y <= MapDataReader::kMaxRows; ++y) many_rows += y ? ",\"1,敵1\"" : "\"1,敵1\"";
    many_rows += "]}]}";
    std::vector<CELL> crowd;
    // Makes 1001 borders, one more than allowed, five to a row in columns 1 to 5. The last one, i
    // = 1000, lands in column 1 of row 201, which is why its sheet below is made with 1 + 1000 / 5
    // rows.
    for (int i = 0; i <= MapDataReader::kMaxPlaced; ++i) crowd.push_back({1 + i % 5, 1 + i / 5, "border"});
    struct Case {
        const char* what;
        std::string text;
        int map_index;
        const char* problem;   // "" when nothing is logged
    };
    // A repeated name spoils the whole document, even when the sheet that was asked for is sound
    // and unique, as in the case with two copies of Sheet3.
    const Case cases[] = {
        {"not json", "{\"data_list\": [", 0, "not JSON: "},
        {"wrong shape", "{\"data_list\": 3}", 0, "not a document of sheets: "},
        {"empty document", "{}", 0, "no sheet \"Sheet2\""},
        {"duplicate sheet names", MapJson({good, good}), 0, "repeated sheet name \"Sheet2\" (sheets 1 and 2)"},
        {"duplicate of another sheet", MapJson({good, SheetJson("Sheet3", 4, {}), SheetJson("Sheet3", 4, {})}), 0,
         "repeated sheet name \"Sheet3\" (sheets 2 and 3)"},
        {"chosen sheet missing", MapJson({good}), 1, "no sheet \"Sheet3\""},
        {"sheet without cells", MapJson({"{\"name\":\"Sheet2\",\"data\":[\",,\",\"\"]}"}), 0,
         "sheet \"Sheet2\" is empty"},
        {"negative map number", MapJson({good}), -1, "no map numbered -1"},
        {"too many rows", many_rows, 0, "sheet \"Sheet2\" has 2001 rows, at most 2000"},
        {"too many objects", MapJson({SheetJson("Sheet2", 1 + MapDataReader::kMaxPlaced / 5, crowd)}), 0,
         "sheet \"Sheet2\" places 1001 objects, at most 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Log and stage are emptied for each case, so the single line and the empty stage checked
        // below belong to this map and not to the one before.
        log.clear();
        data->ClearData();
        SetMapData(c.text);
        builder->map_index = c.map_index;
        builder->ReadSheet();
        ExpectEmptyStage();
        // Exactly one line is expected, which also guards the reads of log[0] below.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("map data mapdata/mapdata: "), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.problem), std::string::npos) << log[0];
    }

    SCOPED_TRACE("a file beyond the size limit, not read");
    log.clear();
    data->ClearData();
    // The asset holds no text and only reports a size of 2^31 bytes, so the refusal must come from
    // the size alone. The shift is done in 64 bits because the value does not fit a 32-bit int.
    // The log line names the file, big.json, in place of the asset name.
    manager->resource_map["no group"]["mapdata"] = ResourceManager::RESOURCE{
        ResourceManager::RESOURCE::SUCCESS,
        std::make_shared<engine::TextAsset>("mapdata/mapdata", "", "big.json", std::uint64_t(1) << 31)};
    builder->ReadSheet();
    ExpectEmptyStage();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "spearsquad: map data big.json: the text is 2147483648 bytes, at most 1048576; the stage is empty");

    SCOPED_TRACE("no map data stored");
    data->ClearData();
    // With the whole resource map gone, even the group is missing, and the build must still give
    // the empty stage.
    manager->resource_map.clear();
    builder->map_index = 0;
    builder->ReadSheet();
    ExpectEmptyStage();

    SCOPED_TRACE("entry without an asset");
    data->ClearData();
    // A SUCCESS status with a null asset: the status alone must not be taken as proof that there
    // is text to read.
    manager->resource_map["no group"]["mapdata"] = ResourceManager::RESOURCE{ResourceManager::RESOURCE::SUCCESS, nullptr};
    builder->ReadSheet();
    ExpectEmptyStage();
    engine::SetLogSink(previous);
}

// A replay of the same bad map stays quiet; a good map in between clears the memory.
TEST_F(RoadSceneBuilderTest, MapProblemIsLoggedOncePerChange) {
    std::vector<std::string> log;
    const engine::LogSink previous = engine::SetLogSink([&log](std::string_view line) { log.emplace_back(line); });
    const std::string bad = "{\"data_list\": [";
    const std::string good = MapJson({SheetJson("Sheet2", 10, {{3, 5, "敵1"}})});
    // The first bad map logs and its repeat is quiet; the good map logs nothing but makes the
    // builder forget the problem, so the last bad map logs again. That gives two lines for five
    // builds.
    for (const std::string* text : {&bad, &bad, &good, &good, &bad}) {
        data->ClearData();
        SetMapData(*text);
        builder->ReadSheet();
    }
    EXPECT_EQ(log.size(), 2u);
    engine::SetLogSink(previous);
}

// The map after a win never overflows and keeps alternating the two sheets.
TEST_F(RoadSceneBuilderTest, NextMapStartsOverPastTheLastNumber) {
    // The last number is odd and uses Sheet3, so starting over at 0, which uses Sheet2, keeps the
    // two sheets taking turns.
    builder->map_index = RoadSceneBuilder::kMaxMapIndex - 1;
    builder->NextMap();
    EXPECT_EQ(builder->map_index, RoadSceneBuilder::kMaxMapIndex);
    EXPECT_STREQ(RoadSceneBuilder::SheetName(builder->map_index), "Sheet3");
    builder->NextMap();
    EXPECT_EQ(builder->map_index, 0);
    // Starts over from any number past the last one too; adding one to the largest int would
    // overflow.
    builder->map_index = std::numeric_limits<int>::max();
    builder->NextMap();
    EXPECT_EQ(builder->map_index, 0);
}

// The boss is not a cell of the sheet: it comes with the copied road_end piece. So its parent is
// that piece, it keeps the template's 50 hit points, and it is missing from the enemies list.
TEST_F(RoadSceneBuilderTest, BossGetsItsBehaviourAndKeepsItsHitPoints) {
    SetMapData(MapJson({SheetJson("Sheet2", 40, {{3, 5, "敵1"}})}));
    builder->ReadSheet();
    ASSERT_NE(data->enemy_boss, nullptr);
    EXPECT_EQ(data->enemy_boss->GetNode()->Parent(), data->road_end.Get());
    EXPECT_NE(dynamic_cast<EnemyAI_Boss*>(data->enemy_boss->enemyAI.get()), nullptr);
    EXPECT_EQ(data->enemy_boss->enemyAI->enemy, data->enemy_boss);
    EXPECT_EQ(data->enemy_boss->hit_point, 50);
    EXPECT_EQ(std::find(data->enemies.begin(), data->enemies.end(), data->enemy_boss), data->enemies.end());
}

TEST_F(RoadSceneBuilderTest, DefeatedEnemyMeetingPlaysTheEffectAtItsPosition) {
    SetMapData(MapJson({SheetJson("Sheet2", 40, {{2, 20, "敵1"}})}));
    builder->ReadSheet();
    ASSERT_EQ(data->enemies.size(), 1u);
    Enemy* enemy = data->enemies[0];
    auto* ai = dynamic_cast<EnemyAI_Default*>(enemy->enemyAI.get());
    ASSERT_NE(ai, nullptr);
    // The builder sets this callback while it places the enemy. Calling it by hand tests the link
    // to the effect without playing up to a real meeting.
    ASSERT_TRUE(ai->callback_meet);
    ai->callback_meet(enemy);
    ASSERT_EQ(effect_clones->ChildCount(), 1);
    EXPECT_EQ(effect_clones->Child(0)->Name(), "Meet1");
    EXPECT_NEAR(glm::length(effect_clones->Child(0)->Position() - enemy->GetNode()->Position()), 0.0f, 1e-4f);
}

// Even without random points the course has its two fixed ones, and so a single stretch of road
// between them.
TEST_F(RoadSceneBuilderTest, CourseOfNoRandomPointsIsTheTwoStartPoints) {
    builder->CreateRandomPoints(0);
    ASSERT_EQ(data->points, (std::vector<Vec3>{{0, 0, -10}, {0, 0, 0}}));
    Node* clones = data->roads_clones;
    std::vector<std::string> names;
    for (int i = 0; i < clones->ChildCount(); ++i) names.push_back(clones->Child(i)->Name());
    // The order is part of the check: a marker per point, a road per stretch, then the end and the
    // start piece. The child indexes used below depend on it.
    EXPECT_EQ(names, (std::vector<std::string>{"Marker", "Marker", "road", "road_end", "road_start"}));
    EXPECT_EQ(clones->Child(0)->Position(), Vec3(0, 0, -10));
    EXPECT_EQ(clones->Child(1)->Position(), Vec3(0, 0, 0));
    Node* road = clones->Child(2);
    EXPECT_EQ(road->Position(), Vec3(0, 0, -10));
    EXPECT_NEAR(glm::length(road->Forward() - Vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_EQ(data->road_end.Get(), clones->Child(3));
    EXPECT_EQ(data->road_end->Position(), Vec3(0, 0, 0));
    EXPECT_EQ(data->road_start.Get(), clones->Child(4));
    EXPECT_EQ(data->road_start->Position(), Vec3(0, 0, -10));
    // The start piece keeps its template's turn.
    EXPECT_NEAR(std::abs(glm::dot(data->road_start->LocalRotation(), glm::angleAxis(0.5f, Vec3(0, 1, 0)))), 1.0f, 1e-5f);

    data->ClearData();
    // A negative count acts like zero and leaves just the two start points.
    builder->CreateRandomPoints(-3);
    EXPECT_EQ(data->points.size(), 2u);
}

// Tries several seeds, because the limits on the drift must hold for every course and not just for
// one lucky draw.
TEST_F(RoadSceneBuilderTest, RandomCourseAdvancesTenPerPointWithBoundedDrift) {
    for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        data->ClearData();
        builder->CreateRandomPoints(3);
        // The two fixed start points plus the three random ones.
        ASSERT_EQ(data->points.size(), 5u);
        for (std::size_t i = 1; i < data->points.size(); ++i) {
            const Vec3 step = data->points[i] - data->points[i - 1];
            // Points lie exactly 10 apart along z, starting at -10; only x and y are random, each
            // limited per step and not over the whole course.
            EXPECT_FLOAT_EQ(data->points[i].z, -10.0f + 10.0f * static_cast<float>(i));
            EXPECT_LE(std::abs(step.x), 2.0f + 1e-5f);
            EXPECT_LE(std::abs(step.y), 1.5625f + 1e-5f);
        }
        // Counts the road pieces and also serves as the index of the stretch each belongs to:
        // piece n starts at point n and faces point n + 1. Five points give four pieces.
        int roads = 0;
        for (int i = 0; i < data->roads_clones->ChildCount(); ++i) {
            Node* piece = data->roads_clones->Child(i);
            if (piece->Name() != "road") continue;
            const Vec3 to_next = glm::normalize(data->points[roads + 1] - data->points[roads]);
            EXPECT_EQ(piece->Position(), data->points[roads]);
            EXPECT_NEAR(glm::length(piece->Forward() - to_next), 0.0f, 1e-4f);
            ++roads;
        }
        EXPECT_EQ(roads, 4);
    }
}

// Rows lie 0.9 apart going back and places 1.2 apart sideways, filled middle, left, right, then
// further out. Marker 10 ends the row at -2.7 with x = 2 * 1.2 = 2.4, and marker 36 ends the row
// at -6.3 with x = 3 * 1.2 = 3.6.
TEST_F(RoadSceneBuilderTest, FormationMarkersFillRowsFromTheMiddleOutwards) {
    builder->CreatePoints();
    Node* team_point = data->center_points->Find("TeamPoint");
    ASSERT_EQ(team_point->ChildCount(), 37);
    struct Case {
        int index;
        Vec3 pos;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},        {1, {0, 0, -0.9f}},    {2, {-1.2f, 0, -0.9f}}, {3, {0, 0, -1.8f}},
        {4, {-1.2f, 0, -1.8f}}, {5, {1.2f, 0, -1.8f}}, {10, {2.4f, 0, -2.7f}}, {30, {0, 0, -6.3f}},
        {35, {-3.6f, 0, -6.3f}}, {36, {3.6f, 0, -6.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const Vec3 p = team_point->Child(c.index)->LocalPosition();
        // Each marker may sit up to 0.1 off its grid place in x and z, but must stay exactly on
        // the ground plane.
        EXPECT_NEAR(p.x, c.pos.x, 0.1f + 1e-5f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_NEAR(p.z, c.pos.z, 0.1f + 1e-5f);
    }
}

// Follows the order of a stage build: the sheet places the allies, the markers are made, the
// centre is moved to the start of the course, and only then does the first runner join, since it
// is put at the position of marker 0.
TEST_F(RoadSceneBuilderTest, FirstTeamTakesSlotZeroAfterTheWaitingAllies) {
    SetMapData(MapJson({SheetJson("Sheet2", 50, {{2, 10, "味方"}, {4, 30, "味方"}})}));
    builder->ReadSheet();
    builder->CreatePoints();
    data->UpdateCenter(0);
    builder->CreateTem();

    ASSERT_EQ(data->team_slots.size(), 37u);
    EXPECT_EQ(data->team_slots_tmp.size(), 37u);
    ASSERT_EQ(data->team_members.size(), 3u);
    // The two allies from the sheet are already in the list, so the runner is third there, yet it
    // holds slot 0. Allies still waiting take no slot.
    TeamMember* runner = data->team_members[2];
    EXPECT_EQ(data->team_slots[0], runner);
    for (std::size_t i = 1; i < data->team_slots.size(); ++i) EXPECT_EQ(data->team_slots[i], nullptr);
    EXPECT_TRUE(runner->stateMachine.IsStateEq(TeamMember::STATE::START));
    EXPECT_NEAR(glm::length(runner->GetNode()->Position() - data->center_points->Find("TeamPoint")->Child(0)->Position()),
                0.0f, 1e-4f);

    // Five switched-off spears each, listed per member in creation order.
    ASSERT_EQ(data->weapons.size(), 15u);
    for (std::size_t m = 0; m < data->team_members.size(); ++m) {
        TeamMember* member = data->team_members[m];
        ASSERT_EQ(member->spear_list.size(), 5u);
        for (std::size_t k = 0; k < 5; ++k) {
            // Spears lie in one shared list in blocks of five: member 2 owns entries 10 to 14.
            EXPECT_EQ(member->spear_list[k].Get(), data->weapons[m * 5 + k]);
            EXPECT_FALSE(member->spear_list[k]->GetNode()->ActiveSelf());
            EXPECT_EQ(member->spear_list[k]->GetNode()->Parent(), data->weapons_clones);
        }
        Node* srt = member->GetNode()->Find("srt");
        ASSERT_EQ(srt->ChildCount(), 1);
        // The model is a copy hung under "srt" at its origin, picked at random from the two runner
        // models.
        const std::string& model = srt->Child(0)->Name();
        EXPECT_TRUE(model == "model4" || model == "model5") << model;
        EXPECT_EQ(srt->Child(0)->LocalPosition(), Vec3(0.0f));
    }
}

// One draw proves nothing about a random choice, so 40 are made; with even odds, seeing only one
// model would be next to impossible, and the fixed seed keeps the outcome the same on each run.
TEST_F(RoadSceneBuilderTest, BothRunnerModelsAreDrawn) {
    std::set<std::string> models;
    for (int i = 0; i < 40; ++i) {
        TeamMember* member = builder->AddTeamMember(false);
        ASSERT_NE(member, nullptr);
        models.insert(member->GetNode()->Find("srt")->Child(0)->Name());
    }
    EXPECT_EQ(models, (std::set<std::string>{"model4", "model5"}));
}

// Sorting the list and comparing it with 0..n-1 shows that each index occurs exactly once,
// whatever the shuffle. Zero and negative sizes give an empty list.
TEST_F(RoadSceneBuilderTest, RandomIndexListIsAPermutation) {
    EXPECT_TRUE(RoadSceneBuilder::GetRandomIndexList(0).empty());
    EXPECT_TRUE(RoadSceneBuilder::GetRandomIndexList(-4).empty());
    for (int n : {1, 2, 17}) {
        std::vector<int> list = RoadSceneBuilder::GetRandomIndexList(n);
        std::sort(list.begin(), list.end());
        std::vector<int> expected(n);
        for (int i = 0; i < n; ++i) expected[i] = i;
        EXPECT_EQ(list, expected);
    }
}
