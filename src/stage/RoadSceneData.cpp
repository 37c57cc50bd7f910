#include "stage/RoadSceneData.h"

void RoadSceneData::InitParam() {}
void RoadSceneData::ClearData() {}
void RoadSceneData::UpdateOne() {}
void RoadSceneData::UpdateCenter(float) {}
void RoadSceneData::ForEachEnemy(const EnemyPredicate&) {}
void RoadSceneData::ForEachTeamMember(const TeamMemberPredicate&) {}
void RoadSceneData::SetupRoadEnd() {}
void RoadSceneData::SetupWin() {}
engine::Vec3 RoadSceneData::GetCenterPointPos() const { return engine::Vec3(0.0f); }
void RoadSceneData::SetCenterPointPos(const engine::Vec3&) {}
int RoadSceneData::GetFreeSlotIndex() const { return -1; }
void RoadSceneData::SetPoint(TeamMember*, int, bool) {}
void RoadSceneData::UpdateTeamMembers(float) {}
void RoadSceneData::CheckMainCamera() {}
void RoadSceneData::SetStartCamera(float) {}
void RoadSceneData::ResetCamera() {}
void RoadSceneData::SetBossCamera(int, float) {}
engine::Node* RoadSceneData::FindCached(NODE_CACHE&, engine::Node*, std::string_view) { return nullptr; }
engine::Node* RoadSceneData::TeamPoint() { return nullptr; }
engine::Node* RoadSceneData::Marker(int) { return nullptr; }
engine::Node* RoadSceneData::BossEndCenter() const { return nullptr; }
void RoadSceneData::BlendActiveCamera(engine::Node*, engine::Node*, float) {}
