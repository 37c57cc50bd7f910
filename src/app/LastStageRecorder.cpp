/*
 * Chains one recorder after another over the same scene. Frame calls go to the current recorder;
 * once it is done, its replay is handed out and a fresh one takes over. The end flag is set after
 * steps and read at that hand-over.
 */
#include "app/LastStageRecorder.h"

#include "stage/RoadScene.h"

LastStageRecorder::LastStageRecorder(engine::Scene& scene, std::function<void(session::Replay&, bool)> ended)
    : scene_(scene), ended_(std::move(ended)), recorder_(std::make_unique<session::ReplayRecorder>(scene)) {}

void LastStageRecorder::BeforeFrame(int steps) {
    recorder_->BeforeFrame(steps);
    if (!recorder_->Done()) return;
    ended_(recorder_->Result(), b_stage_ended_);
    b_stage_ended_ = false;
    recorder_ = std::make_unique<session::ReplayRecorder>(scene_);
    recorder_->BeforeFrame(steps);   // a stage beginning at this frame starts at once
}

void LastStageRecorder::AfterSteps(int steps) {
    recorder_->AfterSteps(steps);
    // Once set, the flag stays set until the hand-over, so a later phase cannot clear it.
    if (!recorder_->Recording() || b_stage_ended_) return;
    const RoadScene* stage = RoadScene::Find(scene_);
    using STATE = RoadScene::STATE;
    const auto phase = stage ? static_cast<STATE>(stage->stateMachine.CurrentState()) : STATE::NONE;
    b_stage_ended_ = phase == STATE::FAIL || phase == STATE::BOSS_BATTLE_WIN || phase == STATE::BOSS_BATTLE_LOSE;
}
