/*
 * Checks how animation clips store keys and sample them at a given time. A clip is built by
 * chained calls that each add a track for a path and kind, or an event; FindTrack then returns the
 * track, whose Sample or SampleRotation blends the two keys around the time. Value tracks are
 * compared within a tolerance, while rotations are also compared bit for bit with a reference
 * blend written out here. The remaining tests cover stepping, ordering and replacement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/math/Trig.h"

using namespace engine;

namespace {

void ExpectNear(const Vec4& expected, const Vec4& actual) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-4f) << "component " << i;
}

// glm::slerp's steps on the engine's own trigonometry (the one every build shares).
Quat FullSlerp(const Quat& x, const Quat& y, float a) {
    // A quaternion and its negative are the same rotation, so a negative dot product means that
    // flipping one end gives the shorter arc.
    Quat z = y;
    float cos_theta = glm::dot(x, y);
    if (cos_theta < 0.0f) {
        z = -y;
        cos_theta = -cos_theta;
    }
    // Nearly equal ends make the sine of the angle almost zero, and the division below would break
    // down; a plain linear mix is used instead.
    if (cos_theta > 1.0f - glm::epsilon<float>())
        return Quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a));
    const float angle = Acos(cos_theta);
    return (Sin((1.0f - a) * angle) * x + Sin(a * angle) * z) / Sin(angle);
}

// The absolute value treats q and -q as equal, and the cap at 1 keeps rounding from pushing acos
// out of its domain into NaN.
float AngleBetween(const Quat& a, const Quat& b) { return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))))); }

}  // namespace

TEST(AnimationClipTest, LinearTracksInterpolateAndClampToTheirEndKeys) {
    AnimationClip clip("c", 2.0f, AnimationClip::ONCE);
    // The first key is at 0.5 s, so time 1.25 is (1.25 - 0.5) / 1.0 = 0.75 of the way, which gives
    // 1.5, 3, -4.5.
    clip.Position("a", {{0.5f, {0, 0, 0}}, {1.5f, {2, 4, -6}}})
        .Scale("", {{0, {1, 1, 1}}, {1, {3, 3, 3}}})
        .Color("b/c", {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}})
        .Alpha("b", {{0, 1.0f}, {2, 0.0f}});
    struct CASE {
        AnimationClip::TrackKind kind;
        const char* path;
        float time;
        // Every kind is sampled as four components: positions and scales leave the last one 0, and
        // alpha uses just the first. At 1.5 s of 2 s the alpha is 1 - 0.75 = 0.25.
        Vec4 expected;
    } cases[] = {
        {AnimationClip::TRACK_POSITION, "a", 0.0f, {0, 0, 0, 0}},    // before the first key
        {AnimationClip::TRACK_POSITION, "a", 1.0f, {1, 2, -3, 0}},   // halfway
        {AnimationClip::TRACK_POSITION, "a", 1.25f, {1.5f, 3, -4.5f, 0}},
        {AnimationClip::TRACK_POSITION, "a", 9.0f, {2, 4, -6, 0}},   // after the last key
        {AnimationClip::TRACK_SCALE, "", 0.25f, {1.5f, 1.5f, 1.5f, 0}},
        {AnimationClip::TRACK_COLOR, "b/c", 0.5f, {0.5f, 0, 0.5f, 0.5f}},
        {AnimationClip::TRACK_ALPHA, "b", 1.5f, {0.25f, 0, 0, 0}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " kind " << int(c.kind) << " at " << c.time);
        const AnimationClip::TRACK* track = clip.FindTrack(c.path, c.kind);
        ASSERT_NE(track, nullptr);
        ExpectNear(c.expected, track->Sample(c.time));
    }
    // A lookup needs both path and kind to match; "a" has a position track but no scale track.
    EXPECT_EQ(clip.FindTrack("a", AnimationClip::TRACK_SCALE), nullptr);
}

TEST(AnimationClipTest, RotationSlerpsAlongTheShorterArc) {
    const Quat start = glm::angleAxis(glm::radians(10.0f), Vec3(0, 1, 0));
    const Quat end = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    AnimationClip clip("c", 1.0f, AnimationClip::ONCE);
    // The same end orientation given with the opposite sign must not swing the long way.
    clip.Rotation("plain", {{0, start}, {1, end}}).Rotation("negated", {{0, start}, {1, -end}});
    // A quarter of the way: a normalised lerp would be off by over half a degree here.
    const Quat expected = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
    for (const char* path : {"plain", "negated"}) {
        SCOPED_TRACE(path);
        const Quat mid = clip.FindTrack(path, AnimationClip::TRACK_ROTATION)->SampleRotation(0.25f);
        EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
        // From 10 to 90 degrees a quarter of the way is 10 + 0.25 * 80 = 30. The long way round
        // would land far outside the tolerance.
        EXPECT_LT(AngleBetween(mid, expected), 0.1f);
    }
    // Euler keys are in degrees: 90 about y must match the end orientation built with
    // glm::radians.
    clip.RotationEuler("euler", {{0, {0, 0, 0}}, {1, {0, 90, 0}}});
    EXPECT_LT(AngleBetween(clip.FindTrack("euler", AnimationClip::TRACK_ROTATION)->SampleRotation(1.0f), end), 0.1f);
}

// Poses feed the stage's world transforms, so a sample must be the very bits of a full blend of
// its two keys: wide and narrow arcs, opposite signs, keys too close for an angle.
TEST(AnimationClipTest, RotationSamplesAreBitForBitAFullBlend) {
    std::vector<AnimationKey<Quat>> keys;
    const float degrees[] = {0, 170, -25, -25.0001f, 60, 61, 300, 300, 90};
    for (int i = 0; i < 9; ++i) {
        const Vec3 axis = glm::normalize(Vec3(0.3f * i - 1.0f, 1.0f, 0.7f - 0.2f * i));
        const Quat q = glm::angleAxis(glm::radians(degrees[i]), axis);
        // Keys 1, 4 and 7 are stored negated. Key 0 is the identity and key 1 has w = -cos(85°),
        // about -0.087, so their dot product is negative and the sign flip is exercised.
        keys.push_back({0.25f * i, i % 3 == 1 ? -q : q});
    }
    AnimationClip clip("c", 2.0f, AnimationClip::ONCE);
    clip.Rotation("", keys);
    const auto* track = clip.FindTrack("", AnimationClip::TRACK_ROTATION);
    for (int step = 0; step <= 2000; ++step) {
        const float t = step * 0.001f;
        // Finds the last key at or before t, stopping one short of the end so that i + 1 stays
        // valid. For t = 0.6 that is key 2 at 0.5 s, and u = 0.1 / 0.25 = 0.4.
        std::size_t i = 0;
        while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
        const float u = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
        // The ends are read back from the track, not from the local list, so the reference blend
        // starts from the values the clip really holds.
        const Quat from = AnimationClip::ToQuat(track->keys[i].value), to = AnimationClip::ToQuat(track->keys[i + 1].value);
        const Quat full = glm::normalize(FullSlerp(from, to, u));
        const Quat got = track->SampleRotation(t);
        if (t <= keys.front().time || t >= keys.back().time) continue;   // clamped: the key itself
        // A byte comparison is stricter than ==: it tells 0 from -0, and q from -q. Changing the
        // order of the arithmetic in the sampler or in FullSlerp can break it.
        ASSERT_EQ(std::memcmp(&got, &full, sizeof(Quat)), 0)
            << "t = " << t << " got " << got.w << " " << got.x << " " << got.y << " " << got.z << " full " << full.w << " "
            << full.x << " " << full.y << " " << full.z;
    }
}

TEST(AnimationClipTest, ActiveTrackStepsAndHoldsEachKeyUntilTheNext) {
    AnimationClip clip("c", 1.0f, AnimationClip::ONCE);
    clip.Active("x", {{0, false}, {0.5f, true}, {0.75f, false}});
    const AnimationClip::TRACK* track = clip.FindTrack("x", AnimationClip::TRACK_ACTIVE);
    // A key takes effect at its exact time: 0.49 still gives 0, while 0.5 already gives 1.
    const struct {
        float time;
        float expected;
    } cases[] = {{0, 0}, {0.49f, 0}, {0.5f, 1}, {0.74f, 1}, {0.75f, 0}, {5, 0}};
    for (const auto& c : cases) EXPECT_EQ(track->Sample(c.time).x, c.expected) << "at " << c.time;
}

TEST(AnimationClipTest, KeysAndEventsAreOrderedByTimeWhateverTheAuthoringOrder) {
    AnimationClip clip("c", 1.0f, AnimationClip::LOOP);
    clip.Position("", {{1, {1, 0, 0}}, {0, {0, 0, 0}}})
        .Event(0.8f, "Op", "late")
        .Event(0.2f, "Op", "first")
        .Event(0.2f, "Op", "second")   // equal times keep their authoring order
        .Event(0.0f, "Op", "zero");
    // The keys were given last first; without sorting, this sample could not land a quarter of the
    // way from 0 to 1.
    ExpectNear({0.25f, 0, 0, 0}, clip.FindTrack("", AnimationClip::TRACK_POSITION)->Sample(0.25f));
    std::vector<std::string> texts;
    for (const auto& e : clip.Events()) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"zero", "first", "second", "late"}));

    // Authoring the same path and kind again replaces the track.
    clip.Position("", {{0, {5, 5, 5}}});
    EXPECT_EQ(clip.Tracks().size(), 1u);
    // A track with a single key gives that key's value at other times too.
    ExpectNear({5, 5, 5, 0}, clip.Tracks()[0].Sample(0.5f));

    // Keys at the same time (a jump) keep their authoring order, wherever the others were given.
    clip.Position("", {{1, {4, 0, 0}}, {0.5f, {2, 0, 0}}, {0, {0, 0, 0}}, {0.5f, {3, 0, 0}}, {0.25f, {1, 0, 0}}});
    std::vector<float> xs;
    for (const auto& key : clip.Tracks()[0].keys) xs.push_back(key.value.x);
    // The x values number the expected order. Those at 0.5 s, 2 and 3, were given with another key
    // between them, so an unstable sort could swap them.
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(AnimationClipTest, NegativeLengthCountsAsZero) {
    EXPECT_EQ(AnimationClip("c", -1.0f, AnimationClip::ONCE).Length(), 0.0f);
}
