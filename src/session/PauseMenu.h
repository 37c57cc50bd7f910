#pragma once
// The pause button and the pause screen, on the root "PauseMenu" below "Game":
//
//   PauseMenu [PauseMenu]
//     Canvas                     drawn above every stage screen
//       Dim                      darkens the frozen game and keeps the pointer off it
//       Area/ButtonPause         top right corner, inside the safe area (the boss's bar keeps
//                                clear of it)
//       Area/Panel               the main page: title, ButtonResume, ButtonRestart, ButtonStages,
//                                ButtonSettings, ButtonHaptics, ButtonJapanese, ButtonEnglish,
//                                ButtonShare (the browser's); labels in "-EN" and "-JP"
//       Area/Stages              the Stages page: title, Grid/Stage1..Stage20 (number and
//                                stars), ButtonDaily (today's daily stage), ButtonBack
//       Area/Settings            the settings page: title, ButtonMusic, ButtonEffects (off, low,
//                                full in turn), ButtonShake, ButtonFlashes, ButtonLargeText,
//                                ButtonTapSteer, ButtonReset (where the app offers it), ButtonBack
//       Area/ConfirmReset        "Reset progress?": ButtonConfirm, ButtonBack
//
// The button pauses the scene (so does the window driver when the page is hidden or the
// window loses focus); while the scene is paused the screen shows one page and its buttons
// work, since everything in this subtree runs while paused. A page's Back returns to the page
// that opened it; resuming starts at the main page again. Settings changes apply at once and
// are saved through the scene's ProgressStore. The Stages page lists every stage reached (the
// save's furthest, or the stage in play if further) with its best stars; choosing one loads
// the scene again starting on it (StageChoice), which leaves the stage reached as it is.
#include <vector>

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
    void Restart();   // resumes and plays the stage in play again from its start
    void SetSettings(const GameSettings& settings);
    const GameSettings& Settings() const { return settings_; }
    // Pages: kPageNames[i] below "Canvas/Area". Open shows one above the current, Back returns.
    static constexpr int kPageMain = 0, kPageStages = 1, kPageSettings = 2, kPageConfirmReset = 3, kPageCount = 4;
    static constexpr const char* kPageNames[kPageCount] = {"Panel", "Stages", "Settings", "ConfirmReset"};
    static constexpr int kStageButtons = 20;   // the stages of one campaign cycle
    void OpenPage(int page);
    void Back();
    int Page() const { return page_stack_.empty() ? kPageMain : page_stack_.back(); }
    // Loads the scene again on stage `map_index` (a reached one), unpaused.
    void ChooseStage(int map_index);
    // Loads the scene again on today's daily stage (StageChoice::daily), unpaused.
    void ChooseDaily();
    // Hands the last stage's link to the page (ShareOutlet); the button shows once there is one.
    void Share();
    int StagesListed() const { return stages_listed_; }

private:
    void ShowState();   // the button while playing, the screen while paused
    void Refresh();     // the settings' labels and colours
    void Bind(const char* button, void (PauseMenu::*action)());
    void Change(void (*edit)(GameSettings&));
    void CycleMusic();
    void CycleEffects();
    void ToggleShake();
    void ToggleFlashes();
    void ToggleLargeText();
    void ToggleTapSteer();
    void ToggleHaptics();
    void OpenSettings();
    void AskReset();
    void ConfirmReset();
    void ChooseJapanese();
    void ChooseEnglish();
    void OpenStages();
    void ShowPage();
    void RefreshStages();

    GameSettings settings_;
    engine::Handle<engine::Node> stage_;
    int shown_state_ = -1;   // 0 playing, 1 paused, 2 nothing (before the stage shows)
    std::vector<int> page_stack_;   // pages opened above the main page
    int stages_listed_ = 0;
};

// Builds "PauseMenu" as a root of `scene`; its whole subtree runs while paused.
engine::Node* BuildPauseMenu(engine::Scene& scene);

}  // namespace content
