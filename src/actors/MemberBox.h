#pragma once
// The box around where a list of members stands in one step, which the enemies test before
// looking for their nearest member: a point farther than a range from the box is farther than
// that from every member, so such an enemy decides what a search would, without one. The box
// is measured at the first test (a step whose enemies test nothing measures nothing); the
// members must not move while it is in use.
#include <vector>

#include "engine/math/Types.h"

class TeamMember;

class MemberBox {
public:
    explicit MemberBox(const std::vector<TeamMember*>& members) : members_(members) {}

    // True only when every listed member measures at least `range` from p, as a distance
    // computed from p to it in floats: the margin covers the rounding of both. Null entries
    // are no members; with none, every point is out of reach.
    bool OutOfReach(const engine::Vec3& p, float range) const;

private:
    void Measure() const;

    const std::vector<TeamMember*>& members_;
    mutable bool b_measured_ = false;
    mutable engine::Vec3 lo_{0.0f};
    mutable engine::Vec3 hi_{0.0f};
};
