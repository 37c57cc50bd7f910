/*
 * BuildHud creates the HUD's node tree, and CourseProgress, sitting on its root, keeps the stage
 * label and the progress bar in step with the RoadScene above it. Bind finds the pieces by path,
 * so the node names given in BuildHud have to match the paths there. LateUpdate shows or hides the
 * canvas by the stage's state and rewrites the bar and the label only when their values change.
 */
#include "hud/CourseProgress.h"
#include "hud/UiBuilding.h"
#include "hud/PointerHand.h"
#include "hud/SteerHint.h"
#include "presentation/UILang.h"

#include <algorithm>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiComponentKind.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"

namespace hud {

using engine::ColorRGBA;
using engine::Node;
using engine::Vec2;

// The share of the course covered, held to 0..1. 30 of 120 gives 0.25 and 130 of 120 gives 1; a
// course length of zero or less gives 0 instead of dividing by it.
float CourseProgress::Fraction(float center_t, float max_move_distance) {
    if (max_move_distance <= 0) return 0;
    return std::clamp(center_t / max_move_distance, 0.0f, 1.0f);
}

// Climbs from the parent to the nearest node that carries a RoadScene, so the HUD has to hang
// somewhere below it. Fails without a stage or a canvas and is tried again next frame. The fill,
// the runner and the labels may be absent; LateUpdate tests each before use.
bool CourseProgress::Bind() {
    if (stage_.Get()) return true;
    RoadScene* stage = nullptr;
    for (Node* n = GetNode()->Parent(); n && !stage; n = n->Parent()) stage = n->GetComponent<RoadScene>();
    Node* canvas = GetNode()->Find("Canvas");
    if (!stage || !canvas) return false;
    stage_ = engine::Handle<RoadScene>(stage);
    canvas_ = engine::Handle<Node>(canvas);
    fill_ = engine::Handle<Node>(canvas->Find("Area/Progress/Fill"));
    runner_ = engine::Handle<Node>(canvas->Find("Area/Progress/Runner"));
    // Each language has its own node with a face and a shadow text. All of them are bound and kept
    // up to date, whichever is showing.
    for (int lang = 0; lang < kLanguages; ++lang) {
        const std::string base = std::string("Area/Stage/") + kStageVariants[lang];
        stage_face_[lang] = engine::Handle<Node>(canvas->Find(base + "/Face"));
        stage_shadow_[lang] = engine::Handle<Node>(canvas->Find(base + "/Shadow"));
    }
    return true;
}

void CourseProgress::LateUpdate() {
    if (!Bind()) return;
    RoadScene* stage = stage_.Get();
    Node* canvas = canvas_.Get();
    if (!canvas) return;
    const auto state = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
    const bool b_show = state == RoadScene::STATE::START || state == RoadScene::STATE::RUN ||
                        state == RoadScene::STATE::FAIL;
    // Only the canvas below is switched, not the node this component sits on, so LateUpdate goes
    // on running and can show it again.
    if (canvas->ActiveSelf() != b_show) canvas->SetActive(b_show);
    if (!b_show) return;

    const float f = Fraction(stage->center_t, stage->max_move_distance);
    // The layout is touched only when the share has changed. Fill and runner use the same
    // kBarWidth * f, and the runner adds kBarInset because the fill starts that far in; its centre
    // thus rides on the fill's right edge.
    if (f != shown_) {
        shown_ = f;
        if (Node* fill = fill_.Get())
            if (auto* rect = engine::FindUiComponent<engine::RectLayout>(*fill)) rect->SetSizeDelta(Vec2(kBarWidth * f, kFillHeight));
        if (Node* runner = runner_.Get())
            if (auto* rect = engine::FindUiComponent<engine::RectLayout>(*runner))
                rect->SetAnchoredPosition(Vec2(kBarInset + kBarWidth * f, 0));
    }
    const auto* builder = stage->roadSceneBuilder.Get();
    // Without a builder the map counts as 0, which reads as stage 1 because the label shows the
    // index plus one.
    const int map = builder ? builder->map_index : 0;
    // b_daily is read only when the map number changes, so switching it alone does not rewrite a
    // label already shown.
    if (map != shown_map_) {
        shown_map_ = map;
        for (int lang = 0; lang < kLanguages; ++lang) {
            const std::string label =
                b_daily ? kDailyWords[lang] : kStageWords[lang] + std::to_string(static_cast<long long>(map) + 1);
            // Face and shadow take the same text, or the shadow would show another label behind
            // the face.
            for (Node* n : {stage_face_[lang].Get(), stage_shadow_[lang].Get()})
                if (auto* text = n ? n->GetComponent<engine::UiText>() : nullptr) text->text = label;
        }
    }
}

namespace {

}  // namespace

// Builds the tree under `parent` and returns its root. `parent` has to be the stage's node or one
// below it, since Bind looks for the RoadScene upwards from there.
Node* BuildHud(Node* parent) {
    Node* hud = parent->CreateChild("Hud");
    hud->AddComponent<CourseProgress>();
    hud->AddComponent<UILang>();
    Node* canvas = ScreenCanvas(hud, 5);
    canvas->SetActive(false);   // CourseProgress shows it once the stage starts, with its number
    Node* area = FittedArea(canvas);

    Node* stage = area->CreateChild("Stage");
    Layout(stage, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -36}, {600, 80});
    for (int lang = 0; lang < CourseProgress::kLanguages; ++lang) {
        Node* variant = stage->CreateChild(CourseProgress::kStageVariants[lang]);
        Layout(variant, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Stage 1 is only a first text; LateUpdate writes the real label once it sees the map.
        const std::string label = std::string(CourseProgress::kStageWords[lang]) + "1";
        Node* shadow = Text(variant, "Shadow", label.c_str(), 64, ColorRGBA(0.05f, 0.1f, 0.3f, 0.6f));
        shadow->SetLocalPosition(engine::Vec3(3, -5, 0));
        Text(variant, "Face", label.c_str(), 64, ColorRGBA(1, 1, 1, 1));
    }

    const float w = CourseProgress::kBarWidth;
    const float kBarInset = CourseProgress::kBarInset, kFillHeight = CourseProgress::kFillHeight;
    Node* frame = Image(area, "Progress", ColorRGBA(1, 1, 1, 0.95f));
    // Wider than the bar by one inset on each side, so a full fill ends as far from the right edge
    // as it starts from the left.
    Layout(frame, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -128}, {w + 2 * kBarInset, 40});
    Node* track = Image(frame, "Track", ColorRGBA(0.12f, 0.16f, 0.3f, 0.85f));
    Layout(track, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10});
    Node* fill = Image(frame, "Fill", ColorRGBA(0.2f, 0.6f, 1.0f, 1));
    // Starts with no width and is held at its left middle, so the widths set by LateUpdate make it
    // grow to the right only.
    Layout(fill, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kBarInset, 0}, {0, kFillHeight});
    Node* runner = Image(frame, "Runner", ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    // Starts at the fill's left end but is held by its centre, which LateUpdate's positions rely
    // on.
    Layout(runner, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {kBarInset, 0}, {34, 34});
    Node* goal = Image(frame, "Goal", ColorRGBA(0.85f, 0.15f, 0.2f, 1));
    Layout(goal, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
    Text(goal, "Skull", "!", 52, ColorRGBA(1, 1, 1, 1));
    // The steering hint (SteerHint shows and fades it): a dark plate with a light rim, the
    // words, the arrows and a hand sliding above the plate.
    Node* hint = area->CreateChild("Hint");
    Layout(hint, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {900, 130});
    // The hint and its hand are no raycast targets, so they do not catch the pointer that is meant
    // to steer.
    hint->AddComponent<engine::UiImage>(ColorRGBA(0.95f, 0.95f, 1.0f, 0.9f))->raycast_target = false;
    Node* plate = Image(hint, "Plate", ColorRGBA(0.06f, 0.08f, 0.16f, 0.85f));
    Layout(plate, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
    // Both languages are built; UILang switches off the one the system does not speak.
    Text(hint, "Label-EN", "HOLD & SLIDE TO STEER", 58, ColorRGBA(1, 1, 1, 1));
    Text(hint, "Label-JP", "長押ししてスライド", 58, ColorRGBA(1, 1, 1, 1));
    Node* left = Text(hint, "ArrowL", "<", 80, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    // Anchored along the whole left edge, so the arrow is 70 wide and as tall as the hint; the
    // right arrow mirrors it.
    left->GetComponent<engine::RectLayout>()->SetAnchors({0, 0}, {0, 1});
    left->GetComponent<engine::RectLayout>()->SetSizeDelta({70, 0});
    Node* right = Text(hint, "ArrowR", ">", 80, ColorRGBA(1.0f, 0.85f, 0.25f, 1));
    right->GetComponent<engine::RectLayout>()->SetAnchors({1, 0}, {1, 1});
    right->GetComponent<engine::RectLayout>()->SetSizeDelta({70, 0});
    Node* hand = hint->CreateChild("Hand");
    Layout(hand, {0.5f, 0}, {0.5f, 0}, {0.4f, 1}, {0, 46}, {150, 150});   // fingertip on the plate
    hand->AddComponent<engine::UiImage>(ColorRGBA(1, 1, 1, 1), PointerHandTexture())->raycast_target = false;
    hud->AddComponent<SteerHint>();
    return hud;
}

}  // namespace hud
