#pragma once
// Builds a stage on the stage root: reads the current map sheet into cells, generates the
// random course and the formation markers, places the enemies, borders and waiting allies
// the cells name, creates team members with their spears, and fits the boss at the road end.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadScene;
class RoadSceneData;
class TeamMember;
class Enemy;
class Effect3D;

class RoadSceneBuilder : public engine::Cloneable<RoadSceneBuilder> {
public:
    // One non-empty cell of the current sheet.
    struct CELL_DATA {
        int x = 0;       // column, from 0
        int y = 0;       // row, from 0 at the top
        std::string s;   // trimmed cell text
    };

    RoadSceneBuilder() = default;

    // ---- map reading
    void InitParam() {}
    void ClearData() {}
    // Cells, course, enemies, borders, allies and boss of map `map_index`. A map data text
    // that is missing or unreadable, or lacks the chosen sheet, gives an empty stage: the
    // course of the two start points, no enemies, no allies.
    void ReadSheet();
    // The map after a win. Past kMaxMapIndex it starts over at 0 (never overflows); the
    // sheets keep alternating, kMaxMapIndex being odd.
    static constexpr int kMaxMapIndex = 999999;
    void NextMap() { map_index = map_index >= 0 && map_index < kMaxMapIndex ? map_index + 1 : 0; }
    // Cell visitor: records a non-empty cell; always goes on.
    bool FncCreate(int x, int y, const std::string& k);
    // Meeting effect at a defeated enemy's position.
    void CallbackEnemyMeet(Enemy* enemy);
    // "Sheet2" for even map numbers, "Sheet3" for odd ones; null for a negative number.
    static const char* SheetName(int map_index);

    // ---- course and team generation
    // The two start points (0,0,-10), (0,0,0), then `point_num` random points 10 apart in z,
    // with markers, road pieces, the start piece and the end piece.
    void CreateRandomPoints(int point_num);
    // The 37 formation markers under "Center/Points/TeamPoint".
    void CreatePoints();
    // One empty slot per marker and the first runner on slot 0.
    void CreateTem();
    // A member with a random model and five switched-off spears; `b_move` starts its run.
    TeamMember* AddTeamMember(bool b_move);
    // 0 .. n-1 shuffled; empty for n <= 0.
    static std::vector<int> GetRandomIndexList(int n);

    void RemapClone(const engine::CloneMap& map) override;

    engine::Handle<RoadScene> roadScene;           // set by the controller when it initialises
    engine::Handle<RoadSceneData> roadSceneData;   // set by the controller when it initialises
    int map_index = 0;
    std::vector<CELL_DATA> cell_datas;
    // Called with map_index at the start of every ReadSheet, before the map data is read:
    // what chooses the map data (the campaign's chapters) stores the document for that map.
    std::function<void(int)> before_read;

private:
    std::string logged_problem;          // the map-data problem last logged ("" none)
    engine::Handle<Effect3D> effect3D;   // "SystemCore/Effect3D", found on the first meeting
};
