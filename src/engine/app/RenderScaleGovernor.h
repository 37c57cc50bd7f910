#pragma once
// Adaptive render resolution: picks the drawing buffer's scale (buffer pixels per CSS pixel)
// from how late the rendered frames come. Filling pixels is what a phone's browser pays most
// for, so when frames miss their budget for a while the scale drops, at once as far as the
// lateness says (pixel cost goes with the scale squared), and after a long run within budget
// it climbs back one level to try. A climb that fails soon makes the next try wait twice as
// long, so a scale at the edge does not flicker. Plain arithmetic, no allocation.
namespace engine {

class RenderScaleGovernor {
public:
    static constexpr int kWindow = 8;                // frames judged together
    static constexpr int kMissesToDrop = 3;          // late frames in a window that step down
    static constexpr double kLateFactor = 1.22;      // a frame later than budget x this missed it
    static constexpr double kStallSeconds = 0.25;    // longer gaps (hidden page, a hitch) are not judged
    static constexpr double kFirstClimbWait = 3.0;   // seconds within budget before a climb
    static constexpr double kLongestClimbWait = 48.0;
    static constexpr float kLevelStep = 0.84f;       // each level down keeps this much of the scale

    // The scale stays within [lowest, highest] (levels highest x kLevelStep^k, the last one
    // `lowest`) and starts at `highest`.
    void SetRange(float lowest, float highest);
    void SetBudget(double frame_seconds) { budget_s_ = frame_seconds; }
    // A rendered frame came `interval_s` after the previous one. True when Scale() changed.
    bool AddFrame(double interval_s);
    float Scale() const { return ScaleOf(level_); }
    int Level() const { return level_; }
    int LowestLevel() const { return lowest_level_; }

private:
    float ScaleOf(int level) const;
    void StartWindow();   // the frames from here on are judged afresh
    void ChangeLevel(int level);

    float lowest_ = 1.0f;
    float highest_ = 1.0f;
    int lowest_level_ = 0;
    int level_ = 0;
    double budget_s_ = 1.0 / 30.0;
    int window_frames_ = 0;
    int window_misses_ = 0;
    double window_s_ = 0.0;
    double good_s_ = 0.0;                  // time at this level without a drop
    double since_climb_s_ = -1.0;          // since the last climb; < 0: it has held or none was made
    double climb_wait_s_ = kFirstClimbWait;
};

}  // namespace engine
