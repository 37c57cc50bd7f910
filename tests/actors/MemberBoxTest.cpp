/*
 * Tests MemberBox::OutOfReach, a quick test that may answer true only when no member is within
 * range of a point. The first test goes through chosen positions, including edges, corners and
 * NaN; the second compares the answer with the measured distance to each member for many random
 * points. A false answer promises nothing, so the second test checks only the true ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "EnemyFixture.h"
#include "actors/MemberBox.h"

using engine::Vec3;
using MSTATE = TeamMember::STATE;

namespace {

// The members are nodes in the fixture's scene, so `f` must outlive the returned list.
std::vector<TeamMember*> MembersAt(EnemyFixture& f, const std::vector<Vec3>& positions) {
    std::vector<TeamMember*> list;
    for (const Vec3& p : positions) list.push_back(f.AddMember(MSTATE::MOVE, p));
    return list;
}

}  // namespace

TEST(MemberBoxTest, OnlyAPointClearlyBeyondTheRangeOfEveryMemberIsOutOfReach) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Vec3> members;
        Vec3 point;
        float range;
        bool out_of_reach;
    };
    // Close calls must come out as false, and the margin is wider far from the origin: at z =
    // 10000 a point 30.5 away still counts as in reach for range 30, while one 35 away does not.
    // Across the corner, 0.6 on both axes is about 0.85, within 1; 1.5 on both is about 2.12,
    // beyond it.
    const Case cases[] = {
        {"no members", {}, Vec3(0, 0, 0), 30.0f, true},
        {"inside the box", {Vec3(-5, 0, 0), Vec3(5, 0, 10)}, Vec3(0, 0, 5), 1.0f, false},
        {"exactly at the range", {Vec3(0, 0, 0)}, Vec3(0, 0, 30), 30.0f, false},
        {"a hair beyond the range", {Vec3(0, 0, 0)}, Vec3(0, 0, 30.0001f), 30.0f, false},
        {"far beyond", {Vec3(0, 0, 0), Vec3(2, 0, 3)}, Vec3(0, 0, 45), 30.0f, true},
        {"within across a corner", {Vec3(0, 0, 0), Vec3(4, 0, 4)}, Vec3(4.6f, 0, 4.6f), 1.0f, false},
        {"beyond a corner", {Vec3(0, 0, 0), Vec3(4, 0, 4)}, Vec3(5.5f, 0, 5.5f), 1.0f, true},
        {"far down the road, near the range", {Vec3(0, 0, 10000)}, Vec3(0, 0, 10030.5f), 30.0f, false},
        {"far down the road, beyond", {Vec3(0, 0, 10000)}, Vec3(0, 0, 10035), 30.0f, true},
        {"a NaN point", {Vec3(0, 0, 0)}, Vec3(nan, 0, 100), 1.0f, false},
        {"a member at NaN apart", {Vec3(nan, 0, 0), Vec3(0, 0, 0)}, Vec3(0, 0, 50), 30.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyFixture f;
        const std::vector<TeamMember*> members = MembersAt(f, c.members);
        const MemberBox box(members);
        EXPECT_EQ(box.OutOfReach(c.point, c.range), c.out_of_reach);
    }
}

// What the enemies rely on: out of reach means no member measures within the range, as they
// measure it (glm::distance in floats), also for points a rounding away from the range.
TEST(MemberBoxTest, NoMemberOfABoxOutOfReachMeasuresWithinTheRange) {
    // The fixed seed gives the same points on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int out_of_reach = 0, tried = 0;
    // Floats grow coarser with size: near 5000 neighbouring values are about 0.0005 apart, so
    // rounding weighs more there than near 0.
    for (float base : {0.0f, 300.0f, 5000.0f}) {
        for (float range : {1.0f, 30.0f}) {
            EnemyFixture f;
            std::vector<Vec3> positions;
            for (int i = 0; i < 12; ++i) positions.push_back(Vec3(3 * unit(random), 0.2f * unit(random), base + 6 * unit(random)));
            const std::vector<TeamMember*> members = MembersAt(f, positions);
            const MemberBox box(members);
            for (int i = 0; i < 4000; ++i) {
                // A point at about the range from one member (every other one farther off),
                // off in any direction.
                const Vec3 from = positions[static_cast<std::size_t>(i) % positions.size()];
                Vec3 dir(unit(random), 0.3f * unit(random), unit(random));
                // A vector this short has no dependable direction to normalise, so it is skipped
                // and not counted in `tried`.
                if (glm::dot(dir, dir) < 1e-6f) continue;
                // Odd turns land within 2% of the range, 29.4 to 30.6 for range 30; even ones land
                // at one to three times the range.
                const float scale = i % 2 ? 1.0f + 0.02f * unit(random) : 2.0f + unit(random);
                const Vec3 p = from + glm::normalize(dir) * range * scale;
                ++tried;
                if (!box.OutOfReach(p, range)) continue;
                ++out_of_reach;
                for (const TeamMember* m : members)
                    ASSERT_GE(glm::distance(m->GetNode()->Position(), p), range) << "base " << base << " range " << range;
            }
        }
    }
    // Without this, a box that always answered false would pass. With close to 24,000 points
    // tried, more than about 1,200 must be out of reach.
    EXPECT_GT(out_of_reach, tried / 20);   // the box does pass members by
}
