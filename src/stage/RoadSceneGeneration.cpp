/*
 * Generates the random course and the team by cloning template nodes into the containers held by
 * RoadSceneData. The course is laid out as a list of points first, and the pieces are then placed
 * on those points. CreatePoints has to run before CreateTem, which makes one slot per marker and
 * seats the first member. AddTeamMember enters each new member and its spears in the shared lists
 * that RoadSceneData::UpdateOne steps.
 */
#include <utility>

#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"

namespace {

constexpr int kSpearsPerMember = 5;
// Formation rows from the front; the markers of a row spread from the middle outwards.
constexpr int kRowMarkers[] = {1, 2, 3, 5, 5, 7, 7, 7};
constexpr float kColumnStep = 1.2f;
constexpr float kRowStep = 0.9f;
// Small against the steps: neighbours in a row stay at least 1.0 apart and rows at least 0.7.
constexpr float kMarkerJitter = 0.1f;

// Passes a null base on as a null result, so callers only need to test the final node.
engine::Node* FindBelow(engine::Node* base, const char* path) { return base ? base->Find(path) : nullptr; }

}  // namespace

// For point_num = 3 this gives five points with z from -10 to 30 and four road pieces. Zero or a
// negative number leaves just the two start points. Each template is optional, and the points are
// filled even when there is nowhere to put the clones.
void RoadSceneBuilder::CreateRandomPoints(int point_num) {
    if (!roadSceneData) return;
    RoadSceneData& data = *roadSceneData;
    engine::Node* marker_source = FindBelow(data.roads_sources, "Marker");
    engine::Node* road_source = FindBelow(data.roads_sources, "road");
    engine::Node* start_source = FindBelow(data.roads_sources, "road_start");
    engine::Node* end_source = FindBelow(data.roads_sources, "road_end");

    // A random walk that always advances 10 along +z, drifting up to +-2 sideways and
    // +-1.5625 in height per point.
    data.points.clear();
    data.points.emplace_back(0.0f, 0.0f, -10.0f);
    data.points.emplace_back(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < point_num; ++i) {
        const float rx = engine::Random::Range(-0.05f, 0.05f);
        const float ry = engine::Random::Range(-0.125f, 0.125f);
        const engine::Vec3 last = data.points.back();
        data.points.emplace_back(last.x + 40.0f * rx, last.y + 12.5f * ry, last.z + 10.0f);
    }

    engine::Node* clones = data.roads_clones;
    if (!clones) return;
    if (marker_source)
        for (const engine::Vec3& p : data.points) marker_source->Clone(clones)->SetPosition(p);
    if (road_source) {
        // One piece per gap, turned towards the next point. The last point has no successor and
        // takes the end piece instead.
        for (std::size_t i = 0; i + 1 < data.points.size(); ++i) {
            engine::Node* road = road_source->Clone(clones);
            road->SetPosition(data.points[i]);
            road->LookAt(data.points[i + 1], engine::Vec3(0, 1, 0));
        }
    }
    if (end_source) {
        engine::Node* road_end = end_source->Clone(clones);
        road_end->SetPosition(data.points.back());
        // SetupRoadEnd and SetBossCamera look up their nodes below this piece.
        data.road_end = road_end;
    }
    if (start_source) {
        engine::Node* road_start = start_source->Clone(clones);
        road_start->SetPosition(data.points.front());
        data.road_start = road_start;
    }
}

// Child order becomes slot order, front row first and middle before sides. GetFreeSlotIndex
// returns the lowest free index, so the formation fills from the front.
void RoadSceneBuilder::CreatePoints() {
    if (!roadSceneData) return;
    engine::Node* center_points = roadSceneData->center_points;
    engine::Node* source = FindBelow(center_points, "TeamPointSrc/Marker");
    engine::Node* team_point = FindBelow(center_points, "TeamPoint");
    if (!source || !team_point) return;
    for (int r = 0; r < static_cast<int>(std::size(kRowMarkers)); ++r) {
        for (int j = 0; j < kRowMarkers[r]; ++j) {
            const float rx = engine::Random::Range(-kMarkerJitter, kMarkerJitter);
            const float rz = engine::Random::Range(-kMarkerJitter, kMarkerJitter);
            // Sign and distance alternate around the middle: j = 0 to 4 gives x = 0, -1.2, 1.2,
            // -2.4 and 2.4 before the jitter. Row r lies 0.9 * r behind the front, so the last row
            // is at z = -6.3.
            const float s = j % 2 == 0 ? 1.0f : -1.0f;
            const float m = static_cast<float>((j + 1) / 2);
            source->Clone(team_point)
                ->SetLocalPosition(engine::Vec3(s * m * kColumnStep + rx, 0.0f, rz - kRowStep * static_cast<float>(r)));
        }
    }
}

// Appends to the slot lists, so they must be empty beforehand, as ClearData leaves them.
void RoadSceneBuilder::CreateTem() {
    if (!roadSceneData) return;
    RoadSceneData& data = *roadSceneData;
    if (engine::Node* team_point = FindBelow(data.center_points, "TeamPoint")) {
        for (int i = 0; i < team_point->ChildCount(); ++i) {
            data.team_slots.push_back(nullptr);
            data.team_slots_tmp.push_back(nullptr);
        }
    }
    TeamMember* member = AddTeamMember(true);
    const int slot = data.GetFreeSlotIndex();
    // Passing true puts the member on its marker at once instead of making it run there. Without
    // markers the slot is -1 and the member stays without one.
    if (member && slot >= 0) data.SetPoint(member, slot, true);
}

// The new member gets no slot here; the caller or UpdateTeamMembers assigns it. A missing model or
// spear template is tolerated, but a missing member template or clone container gives null.
TeamMember* RoadSceneBuilder::AddTeamMember(bool b_move) {
    if (!roadSceneData) return nullptr;
    RoadSceneData& data = *roadSceneData;
    engine::Node* member_source = FindBelow(data.member_sources, "team_member");
    engine::Node* spear_source = FindBelow(data.weapons_sources, "Spear");
    engine::Node* models = FindBelow(data.member_sources, "models");
    // Two of the model variants are runners: child 4 or 5, equally likely.
    engine::Node* model_source = models ? models->Child(engine::Random::Range(4, 6)) : nullptr;
    if (!member_source || !data.member_clones) return nullptr;

    engine::Node* node = member_source->Clone(data.member_clones);
    auto* member = node->GetComponent<TeamMember>();
    if (!member) return nullptr;
    if (engine::Node* srt = node->Find("srt"); srt && model_source)
        model_source->Clone(srt)->SetLocalPosition(engine::Vec3(0.0f));

    if (spear_source && data.weapons_clones) {
        for (int i = 0; i < kSpearsPerMember; ++i) {
            engine::Node* spear_node = spear_source->Clone(data.weapons_clones);
            spear_node->SetActive(false);
            if (auto* spear = spear_node->GetComponent<Spear>()) {
                // Each spear is listed twice: with its member, and in the stage's weapons list,
                // through which it is stepped.
                member->spear_list.push_back(spear);
                data.weapons.push_back(spear);
            }
        }
    }

    member->InitParam();
    member->ResetParam();
    if (b_move) member->SetStateStart();
    data.team_members.push_back(member);
    return member;
}

std::vector<int> RoadSceneBuilder::GetRandomIndexList(int n) {
    std::vector<int> list;
    if (n <= 0) return list;
    list.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) list.push_back(i);
    // The upper bound is exclusive, so the drawn index stays inside the list. Swapping keeps every
    // number exactly once: for n = 3, draws of 2, 0, 1 turn 0 1 2 into 2 1 0, then 1 2 0, then 1 0
    // 2.
    for (int i = 0; i < n; ++i) std::swap(list[i], list[engine::Random::Range(0, n)]);
    return list;
}
