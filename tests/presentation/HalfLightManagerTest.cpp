/*
 * Checks when HalfLightManager sends its six shader globals and with which values. A
 * HalfLightParam below the manager supplies the values, a frame runs, and the growth of each
 * global's set counter shows whether it was sent. The manager's state is static and outlives a
 * scene, so the fixture puts it back before each test.
 */
#include <gtest/gtest.h>

#include "engine/render/ShaderGlobals.h"
#include "engine/scene/Scene.h"
#include "presentation/HalfLightManager.h"
#include "presentation/HalfLightParam.h"

using engine::ShaderGlobals;

namespace {

// FrameSets reports its counts in this order, and the expected vectors below have one entry for
// each name.
const char* const kGlobals[] = {"halflight_top",      "halflight_bot",      "halflight_side",
                                "halflight_fog_near", "halflight_fog_far", "halflight_fog_color"};

std::uint64_t SetCount(const char* name) { return ShaderGlobals::SetCount(name); }

class HalfLightManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Program-wide state: start every case from the initial values.
        HalfLightManager::State().wk_halflight_top = {1, 1, 1, 1};
        HalfLightManager::State().wk_halflight_bot = {1, 1, 1, 1};
        HalfLightManager::State().wk_halflight_side = {1, 1, 1, 1};
        HalfLightManager::State().wk_halflight_fog = {1000, 1000, 0, 0, 0, 1};
        // The last element is -1 here but 1 in the wk_ values, so no array starts out equal to its
        // partner. Without that difference the initial values could pass for already sent.
        HalfLightManager::State().halflight_top = {1, 1, 1, -1};
        HalfLightManager::State().halflight_bot = {1, 1, 1, -1};
        HalfLightManager::State().halflight_side = {1, 1, 1, -1};
        HalfLightManager::State().halflight_fog = {1000, 1000, 0, 0, 0, -1};
        engine::Node* node = scene.CreateNode("Center");
        param = node->CreateChild("HalfLightParam")->AddComponent<HalfLightParam>();
        param->halflight_fog_near = 10;
        param->halflight_fog_far = 60;
        node->AddComponent<HalfLightManager>();
    }
    // Set calls per global during one frame.
    std::vector<std::uint64_t> FrameSets() {
        // The counters run on across tests, so only the difference over one frame means anything.
        std::vector<std::uint64_t> before;
        for (const char* g : kGlobals) before.push_back(SetCount(g));
        scene.Frame(2, 1 / 30.f);
        std::vector<std::uint64_t> sets;
        for (std::size_t i = 0; i < std::size(kGlobals); ++i) sets.push_back(SetCount(kGlobals[i]) - before[i]);
        return sets;
    }
    engine::Scene scene;
    HalfLightParam* param = nullptr;
};

// Parentheses matter: this is six ones, while braces would make a vector of the two numbers 6 and
// 1.
const std::vector<std::uint64_t> kAllSetOnce(6, 1);
const std::vector<std::uint64_t> kNoneSet(6, 0);

}  // namespace

TEST_F(HalfLightManagerTest, FirstFrameSendsAllSixThenOnlyOnChange) {
    EXPECT_EQ(FrameSets(), kAllSetOnce);
    EXPECT_EQ(ShaderGlobals::GetFloat("halflight_fog_near"), 10.0f);
    EXPECT_EQ(ShaderGlobals::GetFloat("halflight_fog_far"), 60.0f);
    EXPECT_EQ(FrameSets(), kNoneSet);   // unchanged values pushed again: nothing sent
    param->halflight_fog_far = 61;
    EXPECT_EQ(FrameSets(), kAllSetOnce);   // one element changed: all six go out together
    EXPECT_EQ(ShaderGlobals::GetFloat("halflight_fog_far"), 61.0f);
}

TEST_F(HalfLightManagerTest, FirstFrameSendsEvenTheInitialValues) {
    // Only this scene is stepped; the fixture's own parameters never run, so the near distance
    // stays at the 1000 set in SetUp.
    engine::Scene bare;   // a manager without any HalfLightParam
    bare.CreateNode("m")->AddComponent<HalfLightManager>();
    const auto before = SetCount("halflight_fog_color");
    bare.Frame(1, 1 / 30.f);
    EXPECT_EQ(SetCount("halflight_fog_color") - before, 1u);
    EXPECT_EQ(ShaderGlobals::GetFloat("halflight_fog_near"), 1000.0f);
    EXPECT_EQ(ShaderGlobals::GetColor("halflight_fog_color"), engine::ColorRGBA(0, 0, 0, 1));
}

TEST_F(HalfLightManagerTest, SetFogTakesColourFirstAndStoresDistancesFirst) {
    // Arguments run red, green, blue, alpha, near, far; the stored array begins with near and far,
    // 10 and 60.
    HalfLightManager::SetFog(0.5f, 0.6f, 0.7f, 1, 10, 60);
    EXPECT_EQ(HalfLightManager::State().wk_halflight_fog, (std::array<float, 6>{10, 60, 0.5f, 0.6f, 0.7f, 1}));
    // A manager outside any scene is enough, because the values it sends sit in the static state.
    HalfLightManager manager;
    manager.SetShaderParam();
    EXPECT_EQ(ShaderGlobals::GetFloat("halflight_fog_near"), 10.0f);
    EXPECT_EQ(ShaderGlobals::GetFloat("halflight_fog_far"), 60.0f);
    EXPECT_EQ(ShaderGlobals::GetColor("halflight_fog_color"), engine::ColorRGBA(0.5f, 0.6f, 0.7f, 1));
}
