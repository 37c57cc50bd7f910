/*
 * Stores named floats and colours through static calls and reads them back, by name or by slot
 * number. Since the store is shared by the whole process, the fixture empties it around each test.
 * The tests cover fallbacks for a missing name or the wrong kind, the counters that record sets,
 * and what survives a reset.
 */
#include <gtest/gtest.h>

#include "engine/render/ShaderGlobals.h"

using namespace engine;

namespace {
class ShaderGlobalsTest : public ::testing::Test {
protected:
    // Clears values and set counts left by tests that ran earlier in the same process.
    void SetUp() override { ShaderGlobals::Reset(); }
    void TearDown() override { ShaderGlobals::Reset(); }
};
}  // namespace

TEST_F(ShaderGlobalsTest, StoresValuesByNameAndKind) {
    EXPECT_FALSE(ShaderGlobals::Has("halflight_top"));
    EXPECT_EQ(ShaderGlobals::GetColor("halflight_top", ColorRGBA(1, 2, 3, 4)), ColorRGBA(1, 2, 3, 4));
    ShaderGlobals::SetColor("halflight_top", ColorRGBA(0.5f, 0.6f, 0.7f, 1));
    ShaderGlobals::SetFloat("halflight_fog_far", 60.0f);
    EXPECT_EQ(ShaderGlobals::GetColor("halflight_top"), ColorRGBA(0.5f, 0.6f, 0.7f, 1));
    EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("halflight_fog_far"), 60.0f);
    // asking for the other kind gives the fallback, not a reinterpretation
    EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("halflight_top", -1.0f), -1.0f);
    EXPECT_EQ(ShaderGlobals::GetColor("halflight_fog_far", ColorRGBA(0, 0, 0, 0)), ColorRGBA(0, 0, 0, 0));
    ShaderGlobals::SetFloat("halflight_fog_far", 61.0f);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("halflight_fog_far"), 61.0f);
}

TEST_F(ShaderGlobalsTest, CountsEverySetPerNameEvenWithTheSameValue) {
    // Compared as a difference, so the test does not depend on where the version stands after a
    // reset. Two sets of one name and one of another make +3.
    const auto version = ShaderGlobals::Version();
    ShaderGlobals::SetFloat("halflight_fog_near", 10.0f);
    ShaderGlobals::SetFloat("halflight_fog_near", 10.0f);
    ShaderGlobals::SetColor("halflight_bot", ColorRGBA());
    EXPECT_EQ(ShaderGlobals::SetCount("halflight_fog_near"), 2u);
    EXPECT_EQ(ShaderGlobals::SetCount("halflight_bot"), 1u);
    EXPECT_EQ(ShaderGlobals::SetCount("never_set"), 0u);
    EXPECT_EQ(ShaderGlobals::Version(), version + 3);
}

TEST_F(ShaderGlobalsTest, SlotsStayValidAcrossReset) {
    // Asking for a slot before any value is set already reserves it for the name.
    const int slot = ShaderGlobals::Slot("halflight_side");
    EXPECT_EQ(ShaderGlobals::Slot("halflight_side"), slot);
    ShaderGlobals::SetColor("halflight_side", ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(ShaderGlobals::SlotKind(slot), ShaderGlobals::Kind::COLOR);
    EXPECT_EQ(ShaderGlobals::SlotValue(slot), Vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_STREQ(ShaderGlobals::SlotName(slot), "halflight_side");
    // A reset takes the value, kind and count but keeps the name's slot, so code that holds on to
    // a slot number can go on using it.
    ShaderGlobals::Reset();
    EXPECT_EQ(ShaderGlobals::Slot("halflight_side"), slot);
    EXPECT_EQ(ShaderGlobals::SlotKind(slot), ShaderGlobals::Kind::NONE);
    EXPECT_EQ(ShaderGlobals::SetCount("halflight_side"), 0u);
    // An index beyond the known slots gives null instead of reading out of range.
    EXPECT_EQ(ShaderGlobals::SlotName(100000), nullptr);
}
