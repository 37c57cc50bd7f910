#include "stage/RoadSceneBuilder.h"

void RoadSceneBuilder::CreateRandomPoints(int) {}
void RoadSceneBuilder::CreatePoints() {}
void RoadSceneBuilder::CreateTem() {}
TeamMember* RoadSceneBuilder::AddTeamMember(bool) { return nullptr; }
std::vector<int> RoadSceneBuilder::GetRandomIndexList(int) { return {}; }
