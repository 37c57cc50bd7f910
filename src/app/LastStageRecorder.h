#pragma once
// The page keeps the replay of the last stage played to its end (a win, a loss or a road
// failure), for "Share last stage": a ReplayRecorder for each stage in turn, the next one
// starting at the very INIT where the one before ends. A stage left early (a scene load) is
// not kept.
#include <functional>
#include <memory>

#include "engine/app/FrameLoop.h"
#include "session/ReplayRecorder.h"

class LastStageRecorder final : public engine::FrameObserver {
public:
    // `ended` is called before the first frame of the next stage with the stage's replay (its
    // stage hash still to be set) and whether the stage reached its end.
    LastStageRecorder(engine::Scene& scene, std::function<void(session::Replay&, bool b_ended)> ended);

    void BeforeFrame(int steps) override;
    void AfterSteps(int steps) override;
    void AfterUpdate() override { recorder_->AfterUpdate(); }

    bool Recording() const { return recorder_->Recording(); }

private:
    engine::Scene& scene_;
    std::function<void(session::Replay&, bool)> ended_;
    std::unique_ptr<session::ReplayRecorder> recorder_;
    bool b_stage_ended_ = false;
};
