#include "stage/RoadSceneBuilder.h"

void RoadSceneBuilder::ReadSheet() {}

bool RoadSceneBuilder::FncCreate(int x, int y, const std::string& k) {
    if (!k.empty()) cell_datas.push_back(CELL_DATA{x, y, k});
    return true;
}

void RoadSceneBuilder::CallbackEnemyMeet(Enemy*) {}

const char* RoadSceneBuilder::SheetName(int index) {
    if (index < 0) return nullptr;
    return index % 2 == 0 ? "Sheet2" : "Sheet3";
}
