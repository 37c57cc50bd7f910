#pragma once
// The result of every stage, shown below the completion and failure banners while they play
// (it adds no wait and asks for no tap; the next stage's build hides it):
//
//   StageResult [StageResult, UILang]
//     Canvas/Area/Panel
//       Stars/Star0..Star2        a win: one to three stars, earned ones gold
//       Course/Label-EN|-JP, Value    a failure: how far along the course, "57%"
//       Boss/Label-EN|-JP, Value      a win or a lost battle: members alive at the boss
//       NewBest/Label-EN|-JP      a win above the stage's saved best
//     Canvas/Area/CampaignComplete/Label-EN|-JP   the win of the campaign's last stage
//     Canvas/Area/Daily/Label-EN|-JP   a daily stage's "DAILY 2027-01-02", win or not
//
// It reads the stage after each of its steps (on "Game" after the stage root) and never
// writes it. A win is one star; the members alive when the boss came on (the count at the
// road's end) earn two and three at the stage's thresholds. With `b_keep_bests` the win goes
// into the scene's ProgressStore as the stage's best.
#include <array>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadScene;

namespace engine {
class Node;
}

namespace content {

class StageResult : public engine::Cloneable<StageResult> {
public:
    static constexpr std::array<int, 2> kDefaultThresholds = {8, 11};   // two and three stars
    static constexpr int kStarPopSteps = 12;    // each star grows in over this
    static constexpr int kStarDelaySteps = 14;  // between stars, after the banner's ribbon is in

    void OnStart() override;
    void FixedUpdate() override;

    // Stars for `live` members at the boss of a won stage: 1, 2 at thresholds[0], 3 at
    // thresholds[1]; a threshold of 0 or less takes the default.
    static int Stars(int live, std::array<int, 2> thresholds);
    // Whole percent of the course behind the squad, 0 to 100.
    static int CoursePercent(float center_t, float max_move_distance);

    // The two- and three-star thresholds of a map (unset: kDefaultThresholds).
    std::function<std::array<int, 2>(int map_index)> thresholds;
    bool b_keep_bests = true;
    // A daily stage's day (DailyStage.h), else -1: its result names the date, and a win counts
    // towards the day's best instead of the stage's.
    int daily_day = -1;

    // What is shown, for tests: -1 for nothing of the kind.
    int ShownStars() const { return shown_stars_; }
    int ShownLive() const { return shown_live_; }
    int ShownPercent() const { return shown_percent_; }
    bool ShownNewBest() const { return b_new_best_; }
    // With `b_keep_bests` (the campaign), a win of the last stage of its cycle completes it.
    static bool CompletesCampaign(int map_index);

private:
    RoadScene* Stage();
    void Hide();
    void ShowWin(int map_index, int live);
    void ShowFailure(int percent, int live_at_boss);
    void ShowDaily();
    void SetValue(const char* row, int value, bool b_percent);
    void StepStars();

    engine::Handle<RoadScene> stage_;
    int phase_ = -1;
    int live_at_boss_ = -1;
    int shown_stars_ = -1, shown_live_ = -1, shown_percent_ = -1;
    bool b_new_best_ = false;
    int steps_shown_ = -1;   // steps since a win was shown (the stars' animation), -1 none
};

// Builds "StageResult" below `parent` (the scene root "Game", after the stage root).
StageResult* BuildStageResult(engine::Node* parent);

}  // namespace content
