#include "actors/MemberBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "actors/TeamMember.h"
#include "engine/scene/Node.h"

MemberBox MemberBox::Around(const std::vector<TeamMember*>& members) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    MemberBox box{engine::Vec3(INF), engine::Vec3(-INF)};
    for (const TeamMember* m : members) {
        if (!m) continue;
        const engine::Vec3 p = m->GetNode()->Position();
        box.lo = glm::min(box.lo, p);   // a NaN coordinate widens nothing: such a member is never in reach
        box.hi = glm::max(box.hi, p);
    }
    return box;
}

bool MemberBox::OutOfReach(const engine::Vec3& p, float range) const {
    const engine::Vec3 gap = glm::max(glm::max(lo - p, p - hi), engine::Vec3(0.0f));
    // Far more than the float rounding of the differences, squares and roots near p; a NaN
    // anywhere compares false and leaves the search to decide.
    const float magnitude = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const float reach = range + 1e-4f * (range + magnitude) + 1e-3f;
    return glm::dot(gap, gap) > reach * reach;
}
