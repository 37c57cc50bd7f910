#pragma once
// The pause button and the pause screen, on the root "PauseMenu" below "Game":
//
//   PauseMenu [PauseMenu]
//     Canvas                     drawn above every stage screen
//       Dim                      darkens the frozen game and keeps the pointer off it
//       Area/ButtonPause         top right corner, inside the safe area (below the boss's bar
//                                while that shows)
//       Area/Panel               title, ButtonResume, ButtonSound, ButtonHaptics,
//                                ButtonJapanese, ButtonEnglish; labels in "-EN" and "-JP"
//
// The button pauses the scene (so does the window driver when the page is hidden or the
// window loses focus); while the scene is paused the screen shows and its buttons work, since
// everything in this subtree runs while paused. Settings changes apply at once and are saved
// through the scene's ProgressStore.
#include "session/GameSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
class UiText;
}  // namespace engine

namespace content {

class PauseMenu : public engine::Cloneable<PauseMenu> {
public:
    void OnStart() override;
    void Update() override;

    // The buttons' work, also for tests.
    void Pause();
    void Resume();
    void SetSettings(const GameSettings& settings);
    const GameSettings& Settings() const { return settings_; }

private:
    void ShowState();   // the button while playing, the screen while paused
    void Refresh();     // the settings' labels and colours
    void Bind(const char* button, void (PauseMenu::*action)());
    void ToggleSound();
    void ToggleHaptics();
    void ChooseJapanese();
    void ChooseEnglish();

    GameSettings settings_;
    engine::Handle<engine::Node> stage_, boss_bar_;
    bool b_button_low_ = false;
    int shown_state_ = -1;   // 0 playing, 1 paused, 2 nothing (before the stage shows)
};

// Builds "PauseMenu" as a root of `scene`; its whole subtree runs while paused.
engine::Node* BuildPauseMenu(engine::Scene& scene);

}  // namespace content
