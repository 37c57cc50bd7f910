/*
 * SetRange works out how many levels fit between the two scales and starts at the top one.
 * AddFrame then gathers frame intervals into short windows: enough late frames drop the level at
 * once, while a climb waits for a full window and a long enough good time. Both go through
 * ChangeLevel, which clears the window and the good time so that frames drawn at the old scale do
 * not count for the new one.
 */
#include "engine/app/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kMostLevels = 16;
constexpr float kSmallestScale = 0.05f;
}  // namespace

void RenderScaleGovernor::SetRange(float lowest, float highest) {
    lowest_ = std::max(lowest, kSmallestScale);
    highest_ = std::max(highest, lowest_);
    lowest_level_ = 0;
    // For 1.0 down to 0.5 the scales 1, 0.84, 0.706 and 0.593 are counted, so level 4 is the
    // lowest and ScaleOf gives exactly 0.5 there. The small factor keeps rounding from adding a
    // level almost equal to the lowest.
    for (float s = highest_; s > lowest_ * 1.0001f && lowest_level_ < kMostLevels; s *= kLevelStep) ++lowest_level_;
    climb_wait_s_ = kFirstClimbWait;
    since_climb_s_ = -1.0;
    ChangeLevel(0);
}

float RenderScaleGovernor::ScaleOf(int level) const {
    if (level >= lowest_level_) return lowest_;
    return highest_ * std::pow(kLevelStep, static_cast<float>(level));
}

void RenderScaleGovernor::StartWindow() {
    window_frames_ = 0;
    window_misses_ = 0;
    window_s_ = 0.0;
}

void RenderScaleGovernor::ChangeLevel(int level) {
    level_ = std::clamp(level, 0, lowest_level_);
    StartWindow();
    good_s_ = 0.0;
}

bool RenderScaleGovernor::AddFrame(double interval_s) {
    // Only the window is dropped; the good time and the climb timer keep their values.
    if (!(interval_s > 0.0) || interval_s > kStallSeconds) {   // not the renderer's doing: judge afresh
        StartWindow();
        return false;
    }
    ++window_frames_;
    window_s_ += interval_s;
    if (interval_s > budget_s_ * kLateFactor) ++window_misses_;
    good_s_ += interval_s;
    if (since_climb_s_ >= 0.0) {
        since_climb_s_ += interval_s;
        if (since_climb_s_ >= kFirstClimbWait) {   // the climb held
            since_climb_s_ = -1.0;
            climb_wait_s_ = kFirstClimbWait;
        }
    }

    if (window_misses_ >= kMissesToDrop) {
        // Nothing lower to go to, but the good time starts again, which puts off the next climb.
        if (level_ == lowest_level_) {
            ChangeLevel(level_);
            return false;
        }
        // As far down as the lateness asks, at least one level.
        const double mean_s = window_s_ / window_frames_;
        // Frames of twice the budget give a factor of 0.707: from scale 1, level 1 (0.84) is still
        // too large and level 2 (0.706) is taken.
        const float wanted = Scale() * static_cast<float>(std::sqrt(budget_s_ / mean_s));
        int level = level_ + 1;
        while (level < lowest_level_ && ScaleOf(level) > wanted) ++level;
        if (since_climb_s_ >= 0.0) {   // the last climb failed: the next waits longer
            // Repeated failures wait 6, 12, 24 and then 48 seconds.
            climb_wait_s_ = std::min(climb_wait_s_ * 2.0, kLongestClimbWait);
            since_climb_s_ = -1.0;
        }
        ChangeLevel(level);
        return true;
    }
    if (window_frames_ < kWindow) return false;
    // One late frame in the window is tolerated.
    const bool b_climb = level_ > 0 && good_s_ >= climb_wait_s_ && window_misses_ <= 1;
    StartWindow();
    if (!b_climb) return false;
    // Starts the trial: a drop before kFirstClimbWait has passed counts as a failed climb.
    since_climb_s_ = 0.0;
    ChangeLevel(level_ - 1);
    return true;
}

}  // namespace engine
