/*
 * Builds the pause button and the pause pages as named nodes, then runs them. BuildPauseMenu lays
 * out the tree and OnStart finds its buttons by path, so the names in both places must agree.
 * ShowState derives what to show from the scene, and the page stack decides which page is open
 * while paused. Setting buttons go through SetSettings, which applies, stores and redisplays the
 * new value. Choosing a stage, the daily stage or a restart first resumes the scene, then starts
 * the stage.
 */
#include "session/PauseMenu.h"

#include <algorithm>
#include <string>

#include "session/InstallEntry.h"
#include "session/ProgressStore.h"
#include "session/ShareOutlet.h"
#include "session/StageChoice.h"
#include "hud/UiBuilding.h"
#include "core/NodeChecker.h"
#include "engine/platform/PageMessage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "startup/ScenePaths.h"

namespace content {

using engine::ColorRGBA;
using engine::Node;
using hud::FittedArea;
using hud::Image;
using hud::Layout;
using hud::ScreenCanvas;
using hud::Text;

namespace {

constexpr float kButtonMargin = 28;       // from the area's top right corner
constexpr float kPauseSize = 150;         // 50 CSS px on a 360 px wide screen
constexpr float kButtonHeight = 150;      // 50 px on a 360 x 640 screen, above the 48 a finger needs
constexpr float kPanelMargin = 40;        // above the title and below the last row
constexpr float kRowStep = 180;           // from one row of the main page to the next
constexpr int kGridColumns = 5;
constexpr float kStageCell = 176, kStageGap = 16;
const ColorRGBA kButtonColor{0.2f, 0.45f, 0.9f, 0.97f};
const ColorRGBA kOffColor{0.32f, 0.35f, 0.42f, 0.97f};
const ColorRGBA kChosenColor{0.95f, 0.6f, 0.15f, 0.97f};
const ColorRGBA kDailyColor{0.1f, 0.55f, 0.6f, 0.97f};
constexpr float kDailyRow = 180;          // the Daily button's row on the Stages page

// Hangs from the parent's top edge: y = -200 puts the button's top 200 below it, and x shifts the
// button's middle from the centre line.
Node* PanelButton(Node* parent, const char* name, float y, float x, float width, ColorRGBA color) {
    Node* button = parent->CreateChild(name);
    Layout(button, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, y}, {width, kButtonHeight});
    button->AddComponent<engine::UiImage>(color);
    button->AddComponent<engine::UiButton>();
    return button;
}

// One label per language below `button`.
void Labels(Node* button, const char* en, const char* ja, float size = 58) {
    Text(button, "Label-EN", en, size, ColorRGBA(1, 1, 1, 1));
    Text(button, "Label-JP", ja, size, ColorRGBA(1, 1, 1, 1));
}

// `variant` is the name of the child that holds the text, such as "Label-EN" or "Stars". A missing
// button, child or text component is skipped, and an unchanged text is not written again.
void SetLabel(Node* button, const char* variant, const std::string& text) {
    Node* label = button ? button->Find(variant) : nullptr;
    auto* t = label ? label->GetComponent<engine::UiText>() : nullptr;
    if (t && t->text != text) t->text = text;
}

void Tint(Node* button, ColorRGBA color) {
    if (auto* image = button ? button->GetComponent<engine::UiImage>() : nullptr) image->color = color;
}

// The Stages page: a grid of the campaign's stages (each its number and best stars; the
// pause screen shows the reached ones) and Back.
Node* BuildStagesPage(Node* area) {
    // Rounds up, so a part-filled last row still gets its height: 12 buttons would take (12 + 4) /
    // 5 = 3 rows.
    constexpr int rows = (PauseMenu::kStageButtons + kGridColumns - 1) / kGridColumns;
    // Gaps lie only between cells: 5 * 176 + 4 * 16 = 944.
    constexpr float grid_width = kGridColumns * kStageCell + (kGridColumns - 1) * kStageGap;
    constexpr float grid_height = rows * kStageCell + (rows - 1) * kStageGap;
    Node* page = area->CreateChild("Stages");
    // The height follows the rows below: the grid starts 200 down, Daily 50 below the grid, Back
    // one kDailyRow further, then Back's own height and the bottom margin.
    Layout(page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
           {grid_width + 80, grid_height + 250 + kDailyRow + kButtonHeight + kPanelMargin});
    page->AddComponent<engine::UiImage>(ColorRGBA(0.07f, 0.1f, 0.2f, 0.94f));
    Node* title = page->CreateChild("Title");
    Layout(title, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {grid_width, 130});
    Text(title, "Title-EN", "STAGES", 96, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    Text(title, "Title-JP", "ステージ", 96, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    Node* grid = page->CreateChild("Grid");
    Layout(grid, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -200}, {grid_width, grid_height});
    for (int i = 0; i < PauseMenu::kStageButtons; ++i) {
        // Names count from 1 while indices count from 0. OnStart finds the buttons by these names
        // but RefreshStages takes them by child order, so the grid may hold nothing else and must
        // stay in stage order.
        const std::string name = "Stage" + std::to_string(i + 1);
        Node* button = grid->CreateChild(name);
        // Index 7 is column 2 of row 1: x = 2 * 192 = 384 and y = 192, negated below because
        // offsets from the top edge run downwards.
        const float x = (i % kGridColumns) * (kStageCell + kStageGap), y = (i / kGridColumns) * (kStageCell + kStageGap);
        Layout(button, {0, 1}, {0, 1}, {0, 1}, {x, -y}, {kStageCell, kStageCell});
        button->AddComponent<engine::UiImage>(kButtonColor);
        button->AddComponent<engine::UiButton>();
        Node* number = Text(button, "Number", std::to_string(i + 1).c_str(), 76, ColorRGBA(1, 1, 1, 1));
        // The number takes the upper 60% of the cell and the stars the band from 5% to 40%, so the
        // two never overlap.
        number->GetComponent<engine::RectLayout>()->SetAnchors({0, 0.4f}, {1, 1});
        Node* stars = Text(button, "Stars", "☆☆☆", 44, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
        stars->GetComponent<engine::RectLayout>()->SetAnchors({0, 0.05f}, {1, 0.4f});
    }
    // Today's daily stage, the same for every player (a stage of the campaign and a seed).
    Labels(PanelButton(page, "ButtonDaily", -(250 + grid_height), 0, 700, kDailyColor), "DAILY", "デイリー", 66);
    Node* back = PanelButton(page, "ButtonBack", -(250 + kDailyRow + grid_height), 0, 700, kOffColor);
    Labels(back, "BACK", "戻る", 66);
    return page;
}

// A page like the main one: the panel's size and colour, a title.
Node* BuildPage(Node* area, const char* name, float height, const char* en, const char* ja) {
    Node* page = area->CreateChild(name);
    Layout(page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, height});
    page->AddComponent<engine::UiImage>(ColorRGBA(0.07f, 0.1f, 0.2f, 0.94f));
    Node* title = page->CreateChild("Title");
    Layout(title, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {800, 130});
    Text(title, "Title-EN", en, 96, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    Text(title, "Title-JP", ja, 96, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    return page;
}

constexpr float kRowPitch = 170;   // a settings button and the gap below it
constexpr int kSettingsRows = 7;   // above Back; the last is Reset
constexpr float kSettingsLabel = 54;
const ColorRGBA kResetColor{0.8f, 0.22f, 0.2f, 0.97f};

// The settings page: one button a row (labels set by Refresh), then Back.
Node* BuildSettingsPage(Node* area) {
    // OnStart binds these names and the order here is the order on screen. Reset has to stay last,
    // because Refresh moves Back into its place when it is not offered.
    constexpr const char* kRows[] = {"ButtonMusic", "ButtonEffects", "ButtonShake", "ButtonFlashes", "ButtonLargeText",
                                     "ButtonTapSteer", "ButtonReset"};
    constexpr int kRowCount = kSettingsRows;
    static_assert(sizeof(kRows) / sizeof(kRows[0]) == kRowCount);
    // Seven rows and Back: 200 + 8 * 170 + 40 = 1600. Back's top is at 200 + 7 * 170 = 1390, so it
    // ends at 1540 and leaves 60 below.
    Node* page = BuildPage(area, "Settings", 200 + (kRowCount + 1) * kRowPitch + 40, "SETTINGS", "設定");
    for (int i = 0; i < kRowCount; ++i) {
        const bool b_reset = i == kRowCount - 1;
        Node* button = PanelButton(page, kRows[i], -(200 + i * kRowPitch), 0, 760, b_reset ? kResetColor : kButtonColor);
        if (b_reset)
            Labels(button, "RESET PROGRESS", "ステージをリセット", kSettingsLabel);
        else
            Labels(button, "", "", kSettingsLabel);
    }
    Labels(PanelButton(page, "ButtonBack", -(200 + kRowCount * kRowPitch), 0, 760, kOffColor), "BACK", "戻る", 66);
    return page;
}

// Asks before forgetting the stages reached and their stars.
Node* BuildConfirmResetPage(Node* area) {
    Node* page = BuildPage(area, "ConfirmReset", 760, "RESET PROGRESS?", "リセット");
    Node* note = page->CreateChild("Note");
    Layout(note, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -200}, {780, 170});
    Text(note, "Label-EN", "Every stage reached and its\nstars are forgotten.", 50, ColorRGBA(0.85f, 0.9f, 1, 1));
    Text(note, "Label-JP", "ステージ1に戻る\n★をリセット", 50, ColorRGBA(0.85f, 0.9f, 1, 1));
    Labels(PanelButton(page, "ButtonConfirm", -400, 0, 700, kResetColor), "RESET", "リセット", 66);
    Labels(PanelButton(page, "ButtonBack", -580, 0, 700, kOffColor), "CANCEL", "戻る", 66);
    return page;
}

}  // namespace

// Loads the stored settings before anything uses them; without a store settings_ keeps its initial
// value. They are applied once here, which also picks the language variants of the menu's own
// labels, and Refresh then writes the texts that depend on them.
void PauseMenu::OnStart() {
    if (auto* store = GetScene()->FindSubsystem<ProgressStore>()) settings_ = store->Settings();
    Bind("Canvas/Area/ButtonPause", &PauseMenu::Pause);
    Bind("Canvas/Area/Panel/ButtonResume", &PauseMenu::Resume);
    Bind("Canvas/Area/Panel/ButtonRestart", &PauseMenu::Restart);
    Bind("Canvas/Area/Panel/ButtonSettings", &PauseMenu::OpenSettings);
    Bind("Canvas/Area/Settings/ButtonMusic", &PauseMenu::CycleMusic);
    Bind("Canvas/Area/Settings/ButtonEffects", &PauseMenu::CycleEffects);
    Bind("Canvas/Area/Settings/ButtonShake", &PauseMenu::ToggleShake);
    Bind("Canvas/Area/Settings/ButtonFlashes", &PauseMenu::ToggleFlashes);
    Bind("Canvas/Area/Settings/ButtonLargeText", &PauseMenu::ToggleLargeText);
    Bind("Canvas/Area/Settings/ButtonTapSteer", &PauseMenu::ToggleTapSteer);
    Bind("Canvas/Area/Settings/ButtonReset", &PauseMenu::AskReset);
    Bind("Canvas/Area/Settings/ButtonBack", &PauseMenu::Back);
    Bind("Canvas/Area/ConfirmReset/ButtonConfirm", &PauseMenu::ConfirmReset);
    Bind("Canvas/Area/ConfirmReset/ButtonBack", &PauseMenu::Back);
    Bind("Canvas/Area/Panel/ButtonHaptics", &PauseMenu::ToggleHaptics);
    Bind("Canvas/Area/Panel/ButtonJapanese", &PauseMenu::ChooseJapanese);
    Bind("Canvas/Area/Panel/ButtonEnglish", &PauseMenu::ChooseEnglish);
    Bind("Canvas/Area/Panel/ButtonStages", &PauseMenu::OpenStages);
    Bind("Canvas/Area/Stages/ButtonBack", &PauseMenu::Back);
    Bind("Canvas/Area/Stages/ButtonDaily", &PauseMenu::ChooseDaily);
    // Built only when there is a page to share from; otherwise Bind finds no node and does
    // nothing.
    Bind("Canvas/Area/Panel/ButtonShare", &PauseMenu::Share);
    for (int i = 0; i < kStageButtons; ++i) {
        Node* node = GetNode()->Find("Canvas/Area/Stages/Grid/Stage" + std::to_string(i + 1));
        // The index is captured by value, so "Stage1" goes on calling ChooseStage(0) after the
        // loop has moved on.
        if (auto* b = node ? node->GetComponent<engine::UiButton>() : nullptr) b->AddListener([this, i] { ChooseStage(i); });
    }
    ApplySettings(settings_, *GetScene());
    Refresh();
}

// A path that leads to no button is passed over silently, so a node renamed in a builder leaves
// its button without an action. The listener holds a plain `this`; the buttons sit below the
// menu's own node.
void PauseMenu::Bind(const char* button, void (PauseMenu::*action)()) {
    Node* node = GetNode()->Find(button);
    if (auto* b = node ? node->GetComponent<engine::UiButton>() : nullptr) b->AddListener([this, action] { (this->*action)(); });
}

// Checked on each update, so a pause or a stage change made outside this menu shows up too.
void PauseMenu::Update() { ShowState(); }

// Three states: 1 is paused, 0 is an active stage that is not paused, 2 is neither. Pausing wins
// over the other two. The pause button shows in 0 only, the dimming and the pages in 1 only, and
// nothing of the menu in 2.
void PauseMenu::ShowState() {
    engine::Scene* scene = GetScene();
    // Looked up again while the handle is empty, so a stage root created after this menu is still
    // found.
    if (!stage_.Get()) stage_ = engine::Handle<Node>(scene->Find(scene_path::kStageRoot));
    const Node* stage = stage_.Get();
    const int state = scene->Paused() ? 1 : stage && stage->ActiveInHierarchy() ? 0 : 2;
    Node* root = GetNode();
    // Past this line the state has changed, so the nodes are not searched and switched on every
    // update.
    if (state == shown_state_) return;
    // Tells the app only when the pause begins or ends; a change between 0 and 2 says nothing.
    if ((state == 1) != (shown_state_ == 1))
        if (auto* outlet = scene->FindSubsystem<SettingsOutlet>(); outlet && outlet->paused) outlet->paused(state == 1);
    shown_state_ = state;
    if (state != 1) page_stack_.clear();   // the next pause opens on the main page
    if (Node* button = root->Find("Canvas/Area/ButtonPause")) button->SetActive(state == 0);
    if (Node* dim = root->Find("Canvas/Dim")) dim->SetActive(state == 1);
    ShowPage();
}

// Shows at most one page: the current one while paused, none otherwise. It reads shown_state_ and
// the page stack, so both must be up to date before the call.
void PauseMenu::ShowPage() {
    Node* area = GetNode()->Find("Canvas/Area");
    if (!area) return;
    const bool b_paused = shown_state_ == 1;
    const ShareOutlet* outlet = GetScene()->FindSubsystem<ShareOutlet>();
    // Judged afresh each time a page is shown, since something to share may appear during play. It
    // needs the outlet, both of its functions and a yes from available().
    if (Node* share = area->Find("Panel/ButtonShare"))
        share->SetActive(outlet && outlet->share && outlet->available && outlet->available());
    // kPageNames gives the node below the area for each page number, so its entries must match the
    // names used by the builders.
    for (int page = 0; page < kPageCount; ++page)
        if (Node* n = area->Find(kPageNames[page])) n->SetActive(b_paused && page == Page());
}

// Refuses a number outside the table, and the page already open, which would otherwise be stacked
// twice and need two presses of Back.
void PauseMenu::OpenPage(int page) {
    if (page < 0 || page >= kPageCount || page == Page()) return;
    page_stack_.push_back(page);
    // The grid is filled on opening, before it becomes visible; stages_listed_ then holds until
    // the page is opened again.
    if (page == kPageStages) RefreshStages();
    ShowPage();
}

void PauseMenu::OpenStages() { OpenPage(kPageStages); }

// Goes back one page at a time: from the reset question to the settings, then to the main page.
// With an empty stack the main page just stays.
void PauseMenu::Back() {
    if (!page_stack_.empty()) page_stack_.pop_back();
    ShowPage();
}

void PauseMenu::RefreshStages() {
    const ProgressStore* store = GetScene()->FindSubsystem<ProgressStore>();
    const RoadScene* stage = RoadScene::Find(*GetScene());
    const RoadSceneBuilder* builder = stage ? stage->roadSceneBuilder.Get() : nullptr;
    // The stage being played counts as reached even if the store is absent or behind it: with 4
    // saved and 6 in play, reached is 6.
    const int reached = std::max(store ? store->Progress().map_index : 0, builder ? builder->map_index : 0);
    const bool b_choice = GetScene()->FindSubsystem<StageChoice>() && GetScene()->FindSubsystem<StageChoice>()->load;
    // Reached is an index, so 6 lists seven buttons, up to the number the grid has. With no way to
    // load a stage none is listed.
    stages_listed_ = b_choice ? std::min(reached + 1, kStageButtons) : 0;
    const StageChoice* choice = GetScene()->FindSubsystem<StageChoice>();
    if (Node* daily = GetNode()->Find("Canvas/Area/Stages/ButtonDaily")) daily->SetActive(choice && choice->daily);
    // -1 matches no button, so nothing is highlighted when there is no stage.
    const int playing = builder ? SavedProgress::BestSlot(builder->map_index) : -1;
    Node* grid = GetNode()->Find("Canvas/Area/Stages/Grid");
    for (int i = 0; grid && i < kStageButtons && i < grid->ChildCount(); ++i) {
        Node* button = grid->Child(i);
        button->SetActive(i < stages_listed_);
        // A hidden button keeps its old stars and colour; they are written again when it is next
        // listed.
        if (i >= stages_listed_) continue;
        const int stars = store ? store->Progress().bests[i].stars : 0;
        std::string shown;
        // Two stars give "★★☆"; three signs are always written, so a count outside 0 to 3 cannot
        // change the length.
        for (int s = 0; s < 3; ++s) shown += s < stars ? "★" : "☆";
        SetLabel(button, "Stars", shown);
        Tint(button, i == playing ? kChosenColor : kButtonColor);
    }
}

// Accepts only stages that the last RefreshStages listed. Resume comes before load, so the pages
// are closed and the app has heard that the pause is over by the time the scene starts to change.
void PauseMenu::ChooseStage(int map_index) {
    StageChoice* choice = GetScene()->FindSubsystem<StageChoice>();
    if (!choice || !choice->load || map_index < 0 || map_index >= stages_listed_) return;
    Resume();
    choice->load(map_index);
}

// Repeats the test made when the button was shown, because the answer may have changed since. The
// menu stays open and the scene paused.
void PauseMenu::Share() {
    const ShareOutlet* outlet = GetScene()->FindSubsystem<ShareOutlet>();
    if (outlet && outlet->share && outlet->available && outlet->available()) outlet->share();
}

// Keeps the order of ChooseStage: the pause ends first, then the outlet's function starts the
// day's stage.
void PauseMenu::ChooseDaily() {
    StageChoice* choice = GetScene()->FindSubsystem<StageChoice>();
    if (!choice || !choice->daily) return;
    Resume();
    choice->daily();
}

// Calls ShowState itself so that the menu opens with the press and does not wait for the next
// Update.
void PauseMenu::Pause() {
    GetScene()->SetPaused(true);
    ShowState();
}

// Ending the pause takes ShowState to 0 or 2, which also empties the page stack.
void PauseMenu::Resume() {
    GetScene()->SetPaused(false);
    ShowState();
}

void PauseMenu::Restart() {
    RoadScene* stage = RoadScene::Find(*GetScene());
    // With no stage to restart the scene stays paused and the menu open.
    if (!stage) return;
    Resume();
    stage->StartStage();   // as the debug menu's restart: back to INIT, the same stage again
}

// The common end of every settings button. settings_ is replaced first, because applying, storing
// and Refresh all read it; Refresh comes last so the labels show the value now in force.
void PauseMenu::SetSettings(const GameSettings& settings) {
    settings_ = settings;
    ApplySettings(settings_, *GetScene());
    GetScene()->Subsystem<ProgressStore>().SetSettings(settings_);
    Refresh();
}

// Edits a copy and passes it on whole, so settings_ changes only in SetSettings. `edit` is a plain
// function pointer, so the lambdas given to it cannot capture anything.
void PauseMenu::Change(void (*edit)(GameSettings&)) {
    GameSettings s = settings_;
    edit(s);
    SetSettings(s);
}

namespace {
// Steps down and wraps: full (2), low (1), off (0), then full again. A negative level also goes to
// full.
int NextVolume(int level) { return level <= GameSettings::kVolumeOff ? GameSettings::kVolumeFull : level - 1; }
}  // namespace

void PauseMenu::CycleMusic() { Change([](GameSettings& s) { s.music_volume = NextVolume(s.music_volume); }); }
void PauseMenu::CycleEffects() { Change([](GameSettings& s) { s.effects_volume = NextVolume(s.effects_volume); }); }
void PauseMenu::ToggleShake() { Change([](GameSettings& s) { s.b_shake = !s.b_shake; }); }
void PauseMenu::ToggleFlashes() { Change([](GameSettings& s) { s.b_flashes = !s.b_flashes; }); }
void PauseMenu::ToggleLargeText() { Change([](GameSettings& s) { s.b_large_text = !s.b_large_text; }); }
void PauseMenu::ToggleTapSteer() { Change([](GameSettings& s) { s.b_tap_steer = !s.b_tap_steer; }); }
void PauseMenu::ToggleHaptics() { Change([](GameSettings& s) { s.b_haptics = !s.b_haptics; }); }

void PauseMenu::OpenSettings() { OpenPage(kPageSettings); }

// Makes the same check that decides in Refresh whether the button is shown, so the question opens
// only where a reset is offered.
void PauseMenu::AskReset() {
    const SettingsOutlet* outlet = GetScene()->FindSubsystem<SettingsOutlet>();
    if (outlet && outlet->b_offer_reset) OpenPage(kPageConfirmReset);
}

// Forgets the progress (the settings stay) and starts again on stage 1.
void PauseMenu::ConfirmReset() {
    // Acts only while the question is the open page. Resume empties the page stack, so a second
    // press after a successful reset does nothing.
    if (Page() != kPageConfirmReset) return;
    auto* store = GetScene()->FindSubsystem<ProgressStore>();
    // A failed reset leaves the question open and the stage untouched. Without a store there is
    // nothing to forget, and the game still goes to the first stage.
    if (store && !store->Reset(true)) return;   // the store said why
    StageChoice* choice = GetScene()->FindSubsystem<StageChoice>();
    Resume();
    if (choice && choice->load) choice->load(0);
}

// Marks the language as chosen, so from here on ShownLanguage returns this one whatever the
// system's is.
void PauseMenu::ChooseJapanese() {
    GameSettings s = settings_;
    s.b_language_chosen = true;
    s.language = engine::SystemLanguage::JAPANESE;
    SetSettings(s);
}

void PauseMenu::ChooseEnglish() {
    GameSettings s = settings_;
    s.b_language_chosen = true;
    s.language = engine::SystemLanguage::ENGLISH;
    SetSettings(s);
}

namespace {

// A two-language label "NAME: VALUE" on `button`, tinted as on or off.
void ShowSetting(Node* button, const char* en, const char* ja, const char* value_en, const char* value_ja, bool b_on) {
    // Gives for example "MUSIC: LOW" and "BGM：小". Both variants are written each time;
    // ShowLanguageVariants decides which one is seen.
    SetLabel(button, "Label-EN", std::string(en) + ": " + value_en);
    SetLabel(button, "Label-JP", std::string(ja) + "：" + value_ja);
    Tint(button, b_on ? kButtonColor : kOffColor);
}

void ShowSwitch(Node* button, const char* en, const char* ja, bool b_on) {
    ShowSetting(button, en, ja, b_on ? "ON" : "OFF", b_on ? "オン" : "オフ", b_on);
}

void ShowVolume(Node* button, const char* en, const char* ja, int level) {
    constexpr const char* kEn[] = {"OFF", "LOW", "FULL"};
    constexpr const char* kJa[] = {"オフ", "小", "大"};
    // Keeps the index inside the two tables: a level of 5 reads FULL and -1 reads OFF, the same
    // reading VolumeGain gives them.
    const int i = std::clamp(level, GameSettings::kVolumeOff, GameSettings::kVolumeFull);
    ShowSetting(button, en, ja, kEn[i], kJa[i], i != GameSettings::kVolumeOff);
}

}  // namespace

// Writes the labels and colours that depend on settings_, and changes no setting. A missing panel
// ends it at once; a missing settings page still leaves the main page up to date.
void PauseMenu::Refresh() {
    Node* panel = GetNode()->Find("Canvas/Area/Panel");
    if (!panel) return;
    ShowSwitch(panel->Find("ButtonHaptics"), "VIBRATION", "バイブ", settings_.b_haptics);
    // Uses the language shown, not the one stored, so the right button is lit even before the
    // player has chosen.
    const bool b_ja = ShownLanguage(settings_) == engine::SystemLanguage::JAPANESE;
    Tint(panel->Find("ButtonJapanese"), b_ja ? kChosenColor : kOffColor);
    Tint(panel->Find("ButtonEnglish"), b_ja ? kOffColor : kChosenColor);
    Node* page = GetNode()->Find("Canvas/Area/Settings");
    if (!page) return;
    ShowVolume(page->Find("ButtonMusic"), "MUSIC", "BGM", settings_.music_volume);
    ShowVolume(page->Find("ButtonEffects"), "EFFECTS", "SE", settings_.effects_volume);
    ShowSwitch(page->Find("ButtonShake"), "SCREEN SHAKE", "ゆれ", settings_.b_shake);
    ShowSwitch(page->Find("ButtonFlashes"), "FLASHES", "点滅", settings_.b_flashes);
    ShowSwitch(page->Find("ButtonLargeText"), "LARGER TEXT", "大きい文字", settings_.b_large_text);
    ShowSwitch(page->Find("ButtonTapSteer"), "TAP TO STEER", "タップで移動", settings_.b_tap_steer);
    // Read at each Refresh, so a change of b_offer_reset shows at the next one. Back sits at -(200
    // + 7 * 170) = -1390 below Reset, or at -1220, Reset's own place, without it.
    const SettingsOutlet* outlet = GetScene()->FindSubsystem<SettingsOutlet>();
    const bool b_reset = outlet && outlet->b_offer_reset;
    if (Node* reset = page->Find("ButtonReset")) reset->SetActive(b_reset);
    // Back takes the place of a Reset not offered.
    if (Node* back = page->Find("ButtonBack"))
        if (auto* rect = back->GetComponent<engine::RectLayout>())
            rect->SetAnchoredPosition(engine::Vec2(0, -(200 + (b_reset ? kSettingsRows : kSettingsRows - 1) * kRowPitch)));
}

// Builds the whole menu hidden and returns its root. The order matters towards the end: nodes
// first, then the PauseMenu component that looks them up, then the walk that lets all of them run
// during a pause.
Node* BuildPauseMenu(engine::Scene& scene) {
    Node* root = scene.CreateNode(scene_path::kPauseMenu);
    Node* canvas = ScreenCanvas(root, 60);
    Node* dim = canvas->CreateChild("Dim");
    Layout(dim, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    dim->AddComponent<engine::UiImage>(ColorRGBA(0.02f, 0.04f, 0.1f, 0.6f));   // takes the pointer
    Node* area = FittedArea(canvas);

    // Two bars on a dark rounded-looking square: the usual pause sign.
    Node* pause = area->CreateChild("ButtonPause");
    Layout(pause, {1, 1}, {1, 1}, {1, 1}, {-kButtonMargin, -kButtonMargin}, {kPauseSize, kPauseSize});
    pause->AddComponent<engine::UiImage>(ColorRGBA(0.05f, 0.1f, 0.25f, 0.55f));
    pause->AddComponent<engine::UiButton>();
    // Bars 22 wide, centred 20 to either side, leave a gap of 18 between them.
    for (float x : {-20.0f, 20.0f}) {
        Node* bar = Image(pause, x < 0 ? "BarL" : "BarR", ColorRGBA(1, 1, 1, 0.95f));
        Layout(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {22, 66});
    }

    // The main page: its rows from the top, the panel exactly as tall as they need.
    Node* panel = area->CreateChild("Panel");
    const bool b_share = engine::HasPage();   // only a page can share a link
    panel->AddComponent<engine::UiImage>(ColorRGBA(0.07f, 0.1f, 0.2f, 0.94f));
    Node* title = panel->CreateChild("Title");
    Layout(title, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kPanelMargin}, {800, 130});
    Text(title, "Title-EN", "PAUSED", 96, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    Text(title, "Title-JP", "一時停止", 96, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    // y is the top of the next row, as an offset from the panel's top. The title ends at 40 + 130
    // = 170, which leaves 30 above the first row.
    float y = -200;
    // Each call places one button and moves y on by 180, a 150 high button and a gap of 30. After
    // the five rows below y is -1100.
    auto row = [&](const char* name, ColorRGBA color) {
        Node* button = PanelButton(panel, name, y, 0, 700, color);
        y -= kRowStep;
        return button;
    };
    Labels(row("ButtonResume", ColorRGBA(0.15f, 0.7f, 0.35f, 0.97f)), "RESUME", "再開", 72);
    Labels(row("ButtonRestart", kButtonColor), "RESTART", "リスタート");
    Labels(row("ButtonStages", kButtonColor), "STAGES", "ステージ");
    Labels(row("ButtonSettings", kButtonColor), "SETTINGS", "設定");
    Labels(row("ButtonHaptics", kButtonColor), "VIBRATION: ON", "バイブ：オン");
    Node* language = panel->CreateChild("Language");
    // The heading's top is at -1085 and its bottom at -1175; y then moves to -1205, 30 below it.
    Layout(language, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y + 15}, {700, 90});
    Text(language, "Label-EN", "LANGUAGE", 52, ColorRGBA(0.8f, 0.85f, 1, 1));
    Text(language, "Label-JP", "言語", 52, ColorRGBA(0.8f, 0.85f, 1, 1));
    y -= 90 + 15;
    // Two buttons 340 wide at -180 and 180 fill the 700 of a full row with a gap of 20. Their text
    // is named plain "Label", without a language ending, so both names stay readable in either
    // language.
    Text(PanelButton(panel, "ButtonJapanese", y, -180, 340, kOffColor), "Label", "日本語", 58, ColorRGBA(1, 1, 1, 1));
    Text(PanelButton(panel, "ButtonEnglish", y, 180, 340, kOffColor), "Label", "English", 58, ColorRGBA(1, 1, 1, 1));
    // The browser's: a link holding the last stage's replay (ShareOutlet), shown once there is one.
    if (b_share) {
        y -= kRowStep;
        Labels(PanelButton(panel, "ButtonShare", y, 0, 700, kDailyColor), "SHARE LAST STAGE", "最後のステージを共有", 54);
    }
    // Laid out last because the height needs the final y: 1205 + 150 + 40 = 1395, or 1575 with the
    // share row.
    Layout(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, -y + kButtonHeight + kPanelMargin});

    // A child of the panel, so it appears and goes with the main page.
    BuildInstallEntry(panel);
    Node* stages = BuildStagesPage(area);
    Node* settings = BuildSettingsPage(area);
    Node* confirm = BuildConfirmResetPage(area);
    dim->SetActive(false);
    for (Node* page : {panel, stages, settings, confirm}) page->SetActive(false);
    root->AddComponent<PauseMenu>();
    // Everything here keeps working while the rest of the scene is frozen.
    NodeChecker::run(root, -1, [](Node* node, Node*, int) {
        // Covers only the components present now, PauseMenu and InstallEntry among them. One added
        // to the menu later has to be given the flag separately.
        for (const auto& component : node->Components()) component->SetRunsWhilePaused(true);
        return true;
    });
    return root;
}

}  // namespace content
