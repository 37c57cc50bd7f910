// Formation slots: who holds which marker below "TeamPoint", packing after members are carried
// off, waking the waiting allies the centre passes, and enlisting those that have climbed down.
#include <cmath>

#include "actors/TeamMember.h"
#include "engine/scene/Node.h"
#include "stage/RoadSceneData.h"

int RoadSceneData::GetFreeSlotIndex() const {
    for (int i = 0; i < static_cast<int>(team_slots.size()); ++i)
        if (!team_slots[i]) return i;
    return -1;
}

void RoadSceneData::SetPoint(TeamMember* teamMember, int point_idx, bool b_set_pos) {
    if (!teamMember || point_idx < 0 || point_idx >= static_cast<int>(team_slots.size())) return;
    engine::Node* marker = Marker(point_idx);
    if (!marker) return;

    if (b_set_pos) teamMember->GetNode()->SetPosition(marker->Position());
    teamMember->target_point = marker;
    teamMember->attack_point = FindCached(attack_point_cache, center_points, "AttackPoint");
    teamMember->attack_interval = 30;
    if (!b_set_pos) teamMember->StartMove();
    team_slots[point_idx] = teamMember;
}

void RoadSceneData::UpdateTeamMembers(float t) {
    UpdateCenter(t);

    if (b_slot_shift) {
        bool b_removed = false;
        for (TeamMember*& slot : team_slots) {
            if (slot && slot->IsTakeAway()) {
                slot = nullptr;
                b_removed = true;
            }
        }
        if (b_removed) {
            if (team_slots_tmp.size() != team_slots.size()) team_slots_tmp.resize(team_slots.size());
            for (std::size_t i = 0; i < team_slots.size(); ++i) {
                team_slots_tmp[i] = team_slots[i];
                team_slots[i] = nullptr;
            }
            // Every remaining member moves up in its old order and starts moving again.
            for (TeamMember* member : team_slots_tmp)
                if (member) SetPoint(member, GetFreeSlotIndex(), false);
        }
    }

    if (center) {
        const float center_z = center->Position().z;
        for (TeamMember* member : team_members) {
            if (member->stateMachine.IsStateEq(TeamMember::STATE::HOLD) &&
                std::abs(member->GetNode()->Position().z - center_z) < 5.0f)
                member->stateMachine.SetState(TeamMember::STATE::HOLD_OUT);
        }
    }

    // With every slot taken, an ally stays in WAIT until one frees.
    for (TeamMember* member : team_members) {
        if (!member->stateMachine.IsStateEq(TeamMember::STATE::WAIT)) continue;
        const int idx = GetFreeSlotIndex();
        if (idx < 0) break;
        SetPoint(member, idx, false);
    }
}
