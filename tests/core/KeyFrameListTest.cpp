/*
 * Checks that a list of positions becomes key frames keyed by the distance travelled, and that a
 * distance is turned back into an index and an interpolated position. The tests on a longer path
 * share one four-point list that is built once and then only read. FindIndex picks the key, and
 * LerpKeyFrame blends with the lerp function it is handed. Single-point and empty lists get their
 * own cases.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/KeyFrameList.h"

using engine::Vec3;

namespace {

// (0,0,0) -> (3,4,0) twice -> (3,4,10): keys 0, 5, 5, 15.
const KeyFrameList::List& Path() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid in
    // every test.
    static const KeyFrameList::List list =
        KeyFrameList::CreateFromPosList({Vec3(0, 0, 0), Vec3(3, 4, 0), Vec3(3, 4, 0), Vec3(3, 4, 10)});
    return list;
}

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

TEST(KeyFrameListTest, KeysAreRunningPolylineLengths) {
    const auto& list = Path();
    ASSERT_EQ(list.size(), 4u);
    const float keys[] = {0, 5, 5, 15};
    // The first leg is sqrt(9 + 16) = 5 long, the repeated point adds 0 and the last leg adds 10.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(list[i].keyframe, keys[i]);
    ExpectNear(list[3].pos, Vec3(3, 4, 10));
}

TEST(KeyFrameListTest, LerpAndIndexAlongThePath) {
    struct Case {
        float t;
        int index;
        Vec3 pos;
    };
    // At t = 2.5 the first segment is half done, giving (1.5, 2, 0). At t = 10 the fraction is (10
    // - 5) / (15 - 5) = 0.5, so z is 5.
    const Case cases[] = {
        {0.0f, 0, {0, 0, 0}},   {2.5f, 0, {1.5f, 2, 0}}, {5.0f, 2, {3, 4, 0}},    // the later of equal keys
        {10.0f, 2, {3, 4, 5}},  {15.0f, 3, {3, 4, 10}},  {100.0f, 3, {3, 4, 10}},
        {-1.0f, -1, {0, 0, 0}},   // before the start: clamped to the first point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(KeyFrameList::FindIndex(c.t, Path()), c.index);
        ExpectNear(KeyFrameList::LerpKeyFrame(c.t, Path(), KeyFrameList::DefaultLerpFunc), c.pos);
    }
}

TEST(KeyFrameListTest, SinglePointListHoldsThatPoint) {
    const auto list = KeyFrameList::CreateFromPosList({Vec3(1, 2, 3)});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].keyframe, 0.0f);
    for (float t : {0.0f, 0.5f, 42.0f}) ExpectNear(KeyFrameList::LerpKeyFrame(t, list, KeyFrameList::DefaultLerpFunc), Vec3(1, 2, 3));
}

TEST(KeyFrameListTest, EmptyListsAreRefused) {
    const KeyFrameList::List empty;
    EXPECT_EQ(KeyFrameList::FindIndex(3.0f, empty), -1);
    EXPECT_THROW(KeyFrameList::CreateFromPosList({}), std::invalid_argument);
    EXPECT_THROW(KeyFrameList::DefaultLerpFunc(0.0f, empty, -1), std::invalid_argument);
    EXPECT_THROW(KeyFrameList::LerpKeyFrame(0.0f, empty, KeyFrameList::DefaultLerpFunc), std::invalid_argument);
}

TEST(KeyFrameListTest, LerpFractionIsClampedForForeignIndices) {
    // An index given by other means than FindIndex: t outside the segment stays at its ends.
    ExpectNear(KeyFrameList::DefaultLerpFunc(14.0f, Path(), 0), Vec3(3, 4, 0));
    // The raw fraction would be (-3 - 5) / 10 = -0.8; clamped to 0 it gives the start of segment
    // 2.
    ExpectNear(KeyFrameList::DefaultLerpFunc(-3.0f, Path(), 2), Vec3(3, 4, 0));
}
