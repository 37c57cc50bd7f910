/*
 * Shows how a stage ended: stars and survivors after a win, the share of the course covered after
 * a failure. BuildStageResult creates the nodes, hidden, and the component that later finds them
 * by name, so a renamed node must be renamed in both places. FixedUpdate watches the stage's state
 * machine and acts when the phase changes: it notes the live count as the boss battle starts, then
 * calls ShowWin or ShowFailure, and hides the panel when a stage begins. ShowWin also records the
 * result in the ProgressStore and starts the star animation, which StepStars advances on the
 * following steps.
 */
#include "session/StageResult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "session/DailyStage.h"
#include "session/ProgressStore.h"
#include "session/SavedProgress.h"
#include "hud/UiBuilding.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "presentation/UILang.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "engine/math/Trig.h"

namespace content {

using engine::ColorRGBA;
using engine::Node;
using engine::Vec3;
using hud::Layout;
using hud::Text;
using STATE = RoadScene::STATE;

namespace {

constexpr int kSortOrder = 21;   // just above the banners, below the pause screen
const ColorRGBA kGold{1.0f, 0.84f, 0.2f, 1};
const ColorRGBA kUnearned{0.35f, 0.33f, 0.42f, 0.9f};
const ColorRGBA kLabelColor{0.85f, 0.9f, 1.0f, 1};

// One row of the panel: the label on the left in both languages, the number on the right.
Node* Row(Node* panel, const char* name, float y, const char* en, const char* ja) {
    Node* row = panel->CreateChild(name);
    Layout(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {740, 110});
    for (Node* label : {Text(row, "Label-EN", en, 64, kLabelColor), Text(row, "Label-JP", ja, 64, kLabelColor)})
        label->GetComponent<engine::UiText>()->h_align = engine::UiText::HAlign::LEFT;
    Text(row, "Value", "0", 96, kGold)->GetComponent<engine::UiText>()->h_align = engine::UiText::HAlign::RIGHT;
    return row;
}

// A null parent or a path that is not found does nothing, so callers can pass the result of a Find
// straight in.
void Show(Node* parent, const char* path, bool b_show) {
    if (Node* node = parent ? parent->Find(path) : nullptr)
        if (node->ActiveSelf() != b_show) node->SetActive(b_show);
}

}  // namespace

// Each threshold that is 0 or less falls back to its own default. With {10, 20}, 9 members give 1
// star, 15 give 2 and 20 give 3; a win is worth at least one star, even with 0 members.
int StageResult::Stars(int live, std::array<int, 2> thresholds) {
    const int two = thresholds[0] > 0 ? thresholds[0] : kDefaultThresholds[0];
    const int three = thresholds[1] > 0 ? thresholds[1] : kDefaultThresholds[1];
    return live >= three ? 3 : live >= two ? 2 : 1;
}

int StageResult::CoursePercent(float center_t, float max_move_distance) {
    // Written as a negation so that a NaN length is caught along with 0 and negative ones, before
    // the division.
    if (!(max_move_distance > 0)) return 0;
    const float share = std::clamp(center_t / max_move_distance, 0.0f, 1.0f);
    // Rounded down, so a near miss does not read as complete: 149.5 of 150 shows 99.
    return static_cast<int>(std::floor(share * 100.0f));
}

// True for the last stage of every cycle: with 20 stages, map_index 19 and 39 but not 20.
bool StageResult::CompletesCampaign(int map_index) {
    return map_index >= 0 && SavedProgress::BestSlot(map_index) == SavedProgress::kBestStages - 1;
}

RoadScene* StageResult::Stage() {
    // The handle saves a search on each step. When it no longer yields a stage the scene is
    // searched again, and the result may be null.
    if (RoadScene* stage = stage_.Get()) return stage;
    RoadScene* stage = RoadScene::Find(*GetScene());
    stage_ = engine::Handle<RoadScene>(stage);
    return stage;
}

void StageResult::FixedUpdate() {
    // Runs before the phase is looked at, so the stars of a win shown in this step begin to grow
    // in the next one, and they go on growing while the phase stays the same.
    StepStars();
    RoadScene* stage = Stage();
    if (!stage) return;
    const int phase = stage->stateMachine.CurrentState();
    // Each phase is handled once, on the step it is first seen; without this a win would be
    // recorded again on every step.
    if (phase == phase_) return;
    phase_ = phase;
    switch (static_cast<STATE>(phase)) {
        case STATE::INIT:
        case STATE::START:
            // -1 means the boss has not been reached, which keeps a count from the previous try
            // out of the next result.
            live_at_boss_ = -1;
            Hide();
            break;
        case STATE::BOSS_BATTLE_START:
            // Kept from this moment, so both outcomes of the battle report the members who arrived
            // and not those left at its end.
            live_at_boss_ = stage->GetLiveCount();
            break;
        case STATE::FAIL:
            ShowFailure(CoursePercent(stage->center_t, stage->max_move_distance), -1);
            break;
        case STATE::BOSS_BATTLE_LOSE:
            // Reaching the boss means the whole course is done, hence 100 without a calculation.
            ShowFailure(100, live_at_boss_);
            break;
        case STATE::BOSS_BATTLE_WIN: {
            const RoadSceneBuilder* builder = stage->roadSceneBuilder.Get();
            // A count still at -1 becomes 0, since a win shows the boss row in any case.
            ShowWin(builder ? builder->map_index : 0, std::max(live_at_boss_, 0));
            break;
        }
        default:
            break;
    }
}

// Also the first step of ShowWin and ShowFailure, so nothing of an earlier result remains: the
// shown values go back to -1, a running star animation stops and both banners go off. The panel's
// own rows are left to those two methods.
void StageResult::Hide() {
    shown_stars_ = shown_live_ = shown_percent_ = -1;
    b_new_best_ = false;
    steps_shown_ = -1;
    Show(GetNode(), "Canvas", false);
    Show(GetNode(), "Canvas/Area/CampaignComplete", false);
    Show(GetNode(), "Canvas/Area/Daily", false);
}

// The date's labels are written once, before the stage plays: showing them allocates nothing.
void StageResult::OnStart() {
    // A negative daily_day means an ordinary stage. The day has to be set before this runs, or the
    // banner keeps the plain text it was built with.
    Node* daily = daily_day >= 0 ? GetNode()->Find("Canvas/Area/Daily") : nullptr;
    if (!daily) return;
    const std::string date = DailyDateText(daily_day);
    for (const auto& [variant, word] : {std::pair{"Label-EN", "DAILY "}, std::pair{"Label-JP", "デイリー "}}) {
        Node* label = daily->Find(variant);
        if (auto* text = label ? label->GetComponent<engine::UiText>() : nullptr) text->text = word + date;
    }
}

void StageResult::ShowDaily() { Show(GetNode(), "Canvas/Area/Daily", daily_day >= 0); }

void StageResult::SetValue(const char* row, int value, bool b_percent) {
    Node* node = GetNode()->Find(row);
    auto* text = node ? node->GetComponent<engine::UiText>() : nullptr;
    if (!text) return;
    // Room for any int: the longest, -2147483648 with a percent sign, takes 12 characters and the
    // terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, b_percent ? "%d%%" : "%d", value);
    text->text = digits;   // short enough to stay inside the string, no allocation
}

void StageResult::ShowWin(int map_index, int live) {
    Hide();
    shown_live_ = live;
    // Worked out before the store is asked, because RecordWin takes the stars as well.
    shown_stars_ = Stars(live, thresholds ? thresholds(map_index) : kDefaultThresholds);
    if (ProgressStore* store = GetScene()->FindSubsystem<ProgressStore>()) {
        // A daily win goes to the daily record only and leaves the campaign's bests alone;
        // b_keep_bests is not consulted for it. Without a store, or with bests switched off on an
        // ordinary stage, b_new_best_ stays false from Hide.
        if (daily_day >= 0) {
            b_new_best_ = store->RecordDailyWin(daily_day, live);
        } else if (b_keep_bests) {
            b_new_best_ = store->RecordWin(map_index, live, shown_stars_);
        }
    }
    Node* panel = GetNode()->Find("Canvas/Area/Panel");
    Show(panel, "Stars", true);
    Show(panel, "Course", false);
    Show(panel, "Boss", true);
    Show(panel, "NewBest", b_new_best_);
    SetValue("Canvas/Area/Panel/Boss/Value", live, false);
    static const char* const kStars[3] = {"Stars/Star0", "Stars/Star1", "Stars/Star2"};
    for (int i = 0; i < 3; ++i) {
        Node* star = panel ? panel->Find(kStars[i]) : nullptr;
        // All three stars appear, the unearned ones in the dull colour: with 2 stars, indices 0
        // and 1 are gold.
        if (auto* text = star ? star->GetComponent<engine::UiText>() : nullptr) text->color = i < shown_stars_ ? kGold : kUnearned;
        // Scaled to nothing here, so that no star flashes up at full size before StepStars has set
        // its first scale.
        if (star) star->SetLocalScale(Vec3(0, 0, 1));
    }
    steps_shown_ = 0;
    // Needs daily_day below 0 while ShowDaily needs it at 0 or more, so the two banners, which
    // share one place, never show together.
    Show(GetNode(), "Canvas/Area/CampaignComplete", b_keep_bests && daily_day < 0 && CompletesCampaign(map_index));
    ShowDaily();
    Show(GetNode(), "Canvas", true);
}

void StageResult::ShowFailure(int percent, int live_at_boss) {
    Hide();
    shown_percent_ = percent;
    shown_live_ = live_at_boss;
    Node* panel = GetNode()->Find("Canvas/Area/Panel");
    Show(panel, "Stars", false);
    Show(panel, "Course", true);
    // A negative count means the boss was not reached, and its row is then hidden and its value
    // left alone.
    Show(panel, "Boss", live_at_boss >= 0);
    // The course's row alone sits in the middle; above the boss's row when that shows too.
    if (Node* course = panel ? panel->Find("Course") : nullptr)
        if (auto* rect = course->GetComponent<engine::RectLayout>())
            rect->SetAnchoredPosition(engine::Vec2(0, live_at_boss >= 0 ? 60.0f : 0.0f));
    Show(panel, "NewBest", false);
    SetValue("Canvas/Area/Panel/Course/Value", percent, true);
    if (live_at_boss >= 0) SetValue("Canvas/Area/Panel/Boss/Value", live_at_boss, false);
    ShowDaily();
    Show(GetNode(), "Canvas", true);
}

// The stars grow in one after another (overshooting a little) while the banner settles.
void StageResult::StepStars() {
    // -1 means no animation is running; ShowWin sets 0 to start one.
    if (steps_shown_ < 0) return;
    ++steps_shown_;
    Node* stars = GetNode()->Find("Canvas/Area/Panel/Stars");
    if (!stars) return;
    bool b_done = true;
    for (int i = 0; i < stars->ChildCount() && i < 3; ++i) {
        // Star i waits kStarDelaySteps * (i + 1) steps. Until then t is negative and the clamp
        // below holds its scale at 0.
        const int t = steps_shown_ - kStarDelaySteps * (i + 1);
        const float f = std::clamp(static_cast<float>(t) / kStarPopSteps, 0.0f, 1.0f);
        const float s = f < 1 ? f * (1.0f + 0.3f * engine::Sin(f * 3.14159265f)) : 1.0f;
        stars->Child(i)->SetLocalScale(Vec3(s, s, 1));
        b_done = b_done && f >= 1;
    }
    // Stops once the last star is at full size; that final scale has been written in this same
    // pass.
    if (b_done) steps_shown_ = -1;
}

// The component sits on the root and not on the canvas, because its paths start with "Canvas" and
// hiding the canvas must leave its own node active. The caller gets it back to set its options.
StageResult* BuildStageResult(Node* parent) {
    Node* root = parent->CreateChild("StageResult");
    Node* canvas = hud::ScreenCanvas(root, kSortOrder);
    Node* area = hud::FittedArea(canvas);
    // Below the banners' ribbon (centred 120 above the middle, 300 high).
    Node* panel = area->CreateChild("Panel");
    // Centred at -300 and 440 high, it reaches from -520 to -80, which leaves 50 below the
    // ribbon's lower edge at -30.
    Layout(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {860, 440});
    panel->AddComponent<engine::UiImage>(ColorRGBA(0.05f, 0.07f, 0.16f, 0.9f))->raycast_target = false;

    Node* stars = panel->CreateChild("Stars");
    Layout(stars, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {600, 180});
    const char* names[3] = {"Star0", "Star1", "Star2"};
    // The order matters: StepStars goes by child index and ShowWin by name, so both must mean the
    // same star. The offsets come to -200, 0 and 200, with the middle one raised by 14.
    for (int i = 0; i < 3; ++i) {
        Node* star = stars->CreateChild(names[i]);
        Layout(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>((i - 1) * 200), i == 1 ? 14.0f : 0.0f},
               {200, 200});
        auto* text = star->AddComponent<engine::UiText>("★", 190);
        text->color = kGold;
        text->raycast_target = false;
    }
    // This row lies over the area of the stars, which works because ShowWin and ShowFailure each
    // show one and hide the other.
    Row(panel, "Course", 60, "COURSE", "コース");
    Row(panel, "Boss", -60, "AT THE BOSS", "ボス到達");
    Node* best = panel->CreateChild("NewBest");
    Layout(best, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -165}, {740, 80});
    Text(best, "Label-EN", "NEW BEST!", 66, ColorRGBA(1.0f, 0.55f, 0.25f, 1));
    Text(best, "Label-JP", "ベスト更新！", 66, ColorRGBA(1.0f, 0.55f, 0.25f, 1));

    // Below the panel: the whole campaign won (the next stage starts it over).
    Node* complete = area->CreateChild("CampaignComplete");
    // Centred at -610 and 150 high, its top is at -535, 15 below the panel's lower edge.
    Layout(complete, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -610}, {0, 150});
    complete->AddComponent<engine::UiImage>(ColorRGBA(0.55f, 0.12f, 0.5f, 0.92f))->raycast_target = false;
    Text(complete, "Label-EN", "CAMPAIGN COMPLETE!", 84, kGold);
    Text(complete, "Label-JP", "全ステージクリア！", 84, kGold);
    complete->SetActive(false);

    // In its place on a daily stage (which never completes the campaign): the day's date.
    Node* daily = area->CreateChild("Daily");
    Layout(daily, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -610}, {0, 130});
    daily->AddComponent<engine::UiImage>(ColorRGBA(0.1f, 0.35f, 0.55f, 0.92f))->raycast_target = false;
    Text(daily, "Label-EN", "DAILY", 76, kGold);
    Text(daily, "Label-JP", "デイリー", 76, kGold);
    daily->SetActive(false);

    // Hidden until a result is shown, so the "0" placeholders in the rows are not seen.
    canvas->SetActive(false);
    root->AddComponent<UILang>();
    return root->AddComponent<StageResult>();
}

}  // namespace content
