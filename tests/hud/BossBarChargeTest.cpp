// The boss's bar as the battle begins: while it fills from empty it burns gold with its glint
// at the leading edge (charging, not a boss nearly beaten); once full it flashes white and
// settles into its red, and a later fall of the boss's hit points shows red without a glint.
#include <gtest/gtest.h>

#include "content/StageScreens.h"
#include "engine/app/FrameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiImage.h"
#include "hud/BossBarCharge.h"
#include "presentation/BossUI.h"

TEST(BossBarChargeTest, FillingReadsAsChargingThenTheBarFlashesAndTurnsRed) {
    engine::Scene scene;
    engine::Node* screen = nullptr;
    scene.Load([&](engine::Scene& s) { screen = content::BuildBossUI(s.CreateNode("Stage")); });
    engine::FrameLoop loop(scene);
    loop.RunFrame(0, 1 / 30.f);
    auto* boss_ui = screen->GetComponent<BossUI>();
    engine::UiImage* fill = screen->Find("Canvas/Area/hp_bar/bar/Fill")->GetComponent<engine::UiImage>();
    engine::UiImage* glint = screen->Find("Canvas/Area/hp_bar/Glint")->GetComponent<engine::UiImage>();
    const engine::ColorRGBA red = fill->color;
    auto gold = [](const engine::ColorRGBA& c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.6f; };

    boss_ui->ViewStartHpBar();
    for (int frame = 1; frame <= 55; ++frame) {
        loop.RunFrame(0, 1 / 30.f);
        ASSERT_TRUE(gold(fill->color)) << "frame " << frame;
        ASSERT_GT(glint->color.a, 0.5f) << "frame " << frame;
    }
    for (int frame = 0; frame < 12; ++frame) loop.RunFrame(0, 1 / 30.f);   // full by now, flashing
    EXPECT_EQ(glint->color.a, 0.0f);
    EXPECT_GT(fill->color.g, red.g) << "the flash whitens the red";
    for (int frame = 0; frame < 15; ++frame) loop.RunFrame(0, 1 / 30.f);
    EXPECT_EQ(fill->color, red);

    boss_ui->SetHp(0.4f);
    for (int frame = 0; frame < 10; ++frame) {
        loop.RunFrame(0, 1 / 30.f);
        EXPECT_EQ(fill->color, red) << "falling hit points are no charge";
        EXPECT_EQ(glint->color.a, 0.0f);
    }
}
