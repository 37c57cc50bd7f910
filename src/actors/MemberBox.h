#pragma once
// The box around where a list of members stands in one step, which the enemies test before
// looking for their nearest member: a point farther than a range from the box is farther than
// that from every member, so such an enemy decides what a search would, without one.
#include <vector>

#include "engine/math/Types.h"

class TeamMember;

struct MemberBox {
    engine::Vec3 lo{0.0f};
    engine::Vec3 hi{0.0f};

    // Around the positions of the listed members (null entries apart); with none, a box no
    // point is within reach of.
    static MemberBox Around(const std::vector<TeamMember*>& members);
    // True only when every member in the box measures at least `range` from p, as a distance
    // computed from p to it in floats: the margin covers the rounding of both.
    bool OutOfReach(const engine::Vec3& p, float range) const;
};
