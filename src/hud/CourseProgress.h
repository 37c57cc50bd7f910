#pragma once
// The run's head-up display: the stage number and a bar that fills as the course centre
// nears the boss. It reads the stage controller above its node and shows its child "Canvas"
// only while the stage starts and runs (the boss bar takes the top of the screen later).
//
//   Hud [CourseProgress]
//     Canvas/Area/Progress           frame of the bar
//       Fill                         RectLayout: anchors and pivot left, size x = fill width
//       Runner                       the team's marker, riding on the fill's end
//       Goal                         the boss's marker at the right end
//     Canvas/Area/Stage/Text-EN      UiTexts "STAGE n" (Face, Shadow), "DAILY" on a daily stage
//     Canvas/Area/Stage/Text-JP      the same in Japanese; the Hud's UILang keeps one
//     Canvas/Area/Hint               how to steer (shown by SteerHint on the same node)
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadScene;

namespace engine {
class Node;
}

namespace hud {

class CourseProgress : public engine::Cloneable<CourseProgress> {
public:
    static constexpr float kBarWidth = 640.0f;
    static constexpr float kBarInset = 8.0f;     // frame to fill, each side
    static constexpr float kFillHeight = 22.0f;
    static constexpr int kLanguages = 2;
    static constexpr const char* kStageVariants[kLanguages] = {"Text-EN", "Text-JP"};
    static constexpr const char* kStageWords[kLanguages] = {"STAGE ", "ステージ "};
    static constexpr const char* kDailyWords[kLanguages] = {"DAILY", "デイリー"};
    // A daily stage is labelled as one, not by its index in the campaign.
    bool b_daily = false;
    void LateUpdate() override;

    // The bar's fill, 0 to 1, for a course position.
    static float Fraction(float center_t, float max_move_distance);

private:
    bool Bind();   // finds the stage and the nodes once

    engine::Handle<RoadScene> stage_;
    engine::Handle<engine::Node> canvas_, fill_, runner_;
    engine::Handle<engine::Node> stage_face_[kLanguages], stage_shadow_[kLanguages];
    float shown_ = -1;
    int shown_map_ = -1;
};

// Builds "Hud" with its canvas below `parent`.
engine::Node* BuildHud(engine::Node* parent);

}  // namespace hud
