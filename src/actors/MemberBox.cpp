#include "actors/MemberBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "actors/TeamMember.h"
#include "engine/scene/Node.h"

void MemberBox::Measure() const {
    constexpr float INF = std::numeric_limits<float>::infinity();
    lo_ = engine::Vec3(INF);
    hi_ = engine::Vec3(-INF);
    for (const TeamMember* m : members_) {
        if (!m) continue;
        const engine::Vec3 p = m->GetNode()->Position();
        lo_ = glm::min(lo_, p);   // a NaN coordinate widens nothing: such a member is never in reach
        hi_ = glm::max(hi_, p);
    }
    b_measured_ = true;
}

bool MemberBox::OutOfReach(const engine::Vec3& p, float range) const {
    if (!b_measured_) Measure();
    const engine::Vec3 gap = glm::max(glm::max(lo_ - p, p - hi_), engine::Vec3(0.0f));
    // Far more than the float rounding of the differences, squares and roots near p; a NaN
    // anywhere compares false and leaves the search to decide.
    const float magnitude = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const float reach = range + 1e-4f * (range + magnitude) + 1e-3f;
    return glm::dot(gap, gap) > reach * reach;
}
