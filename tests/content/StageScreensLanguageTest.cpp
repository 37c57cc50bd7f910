/*
 * Builds the stage's 2D banners once per system language, in a fresh scene, and checks which of
 * each title's two text nodes is active after one frame.
 */
#include <gtest/gtest.h>

#include "content/StageScreens.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "startup/ScenePaths.h"

using engine::SystemLanguage;

TEST(StageScreensLanguageTest, BannersShowTheSystemLanguagesTitle) {
    struct Case {
        SystemLanguage language;
        bool en, ja;
    };
    // OTHER expects the same pair as ENGLISH, so a language without its own titles falls back to
    // the English ones.
    const Case cases[] = {{SystemLanguage::ENGLISH, true, false},
                          {SystemLanguage::JAPANESE, false, true},
                          {SystemLanguage::OTHER, true, false}};
    const char* titles[] = {"READY_START/Ready", "READY_START/Go", "FAILED/Title", "COMPLETE/Title"};
    for (const Case& c : cases) {
        // Set before the banners are built, with a frame run before they are read, so both steps
        // see this case's language.
        engine::Language::Set(c.language);
        engine::Scene scene;
        engine::Node* effect = content::BuildEffect2D(scene.CreateNode(scene_path::kStageRootName));
        scene.Frame(1, 1 / 30.f);
        for (const char* title : titles) {
            engine::Node* node = effect->Find(std::string("Canvas/Area/") + title);
            ASSERT_NE(node, nullptr) << title;
            EXPECT_EQ(node->Find("Text-EN")->ActiveSelf(), c.en) << title;
            EXPECT_EQ(node->Find("Text-JP")->ActiveSelf(), c.ja) << title;
        }
    }
    // The language is global rather than part of the scene, so it is put back for tests that run
    // later in the process.
    engine::Language::Set(SystemLanguage::ENGLISH);
}
