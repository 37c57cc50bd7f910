/*
 * Shows a moving "turn the phone" screen and pauses the game when a turnable screen goes sideways.
 * BuildRotateHint lays out the nodes with the canvas off and puts the component on the root. Its
 * LateUpdate then switches the canvas and passes the time shown so far to PhoneSize for the
 * phone's drawn size.
 */
#include "hud/RotateHint.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiComponentKind.h"
#include "engine/ui/UiImage.h"
#include "hud/UiBuilding.h"
#include "presentation/UILang.h"

namespace hud {

using engine::ColorRGBA;
using engine::Node;
using engine::Vec2;

constexpr int kSortOrder = 100;   // above every other screen

// Only the base is copied, so a clone looks up its own canvas and phone instead of driving the
// original's.
RotateHint::RotateHint(const RotateHint& other) : Cloneable(other) {}

Vec2 RotateHint::PhoneSize(float t) {
    // 0 lying, 1 standing; eased, holding a moment in each pose.
    const float c = 0.5f - 0.5f * std::cos(6.2831853f * t / kTurnTime);
    // Cutting off both ends makes the holds: c below 0.15 counts as lying, above 0.85 as standing.
    // At t = 0.3, c, u and k are all 0.5 and the size is 250 x 250.
    const float u = std::clamp((c - 0.15f) / 0.7f, 0.0f, 1.0f);
    const float k = u * u * (3.0f - 2.0f * u);
    return Vec2(kPhone.y + (kPhone.x - kPhone.y) * k, kPhone.x + (kPhone.y - kPhone.x) * k);
}

void RotateHint::LateUpdate() {
    if (!b_bound_) {
        canvas_ = engine::Handle<Node>(GetNode()->Find("Canvas"));
        phone_ = engine::Handle<Node>(GetNode()->Find("Canvas/Area/Phone"));
        b_bound_ = true;
    }
    Node* canvas = canvas_.Get();
    if (!canvas) return;
    const bool b_show = Wanted(engine::Screen::Turnable(), engine::Screen::GetOrientation());
    if (canvas->ActiveSelf() != b_show) {
        canvas->SetActive(b_show);
        // Pauses only on the change to shown and does not resume on hiding, so the game stays
        // paused afterwards.
        if (b_show) GetScene()->SetPaused(true);
    }
    if (!b_show) {
        t_ = 0.0f;
        return;
    }
    t_ += engine::Time::FrameDelta();
    if (Node* phone = phone_.Get())
        if (auto* rect = engine::FindUiComponent<engine::RectLayout>(*phone)) rect->SetSizeDelta(PhoneSize(t_));
}

Node* BuildRotateHint(Node* parent) {
    Node* root = parent->CreateChild("RotateHint");
    Node* canvas = ScreenCanvas(root, kSortOrder);
    Node* veil = Image(canvas, "Veil", ColorRGBA(0.02f, 0.03f, 0.08f, 0.82f));
    Layout(veil, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Node* area = FittedArea(canvas);

    Node* phone = Image(area, "Phone", ColorRGBA(0.92f, 0.94f, 1.0f, 1));
    Layout(phone, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 230}, Vec2(RotateHint::kPhone.y, RotateHint::kPhone.x));
    Node* glass = Image(phone, "Screen", ColorRGBA(0.1f, 0.35f, 0.9f, 1));
    Layout(glass, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-28, -28});

    // Both languages; UILang keeps the system's.
    Node* en = Text(area, "Label-EN", "TURN YOUR PHONE UPRIGHT", 64, ColorRGBA(1, 1, 1, 1));
    Layout(en, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -220}, {0, 120});
    Node* ja = Text(area, "Label-JP", "スマホをたてにしてください", 60, ColorRGBA(1, 1, 1, 1));
    Layout(ja, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -220}, {0, 120});

    // Only the canvas goes off: the root stays active so that LateUpdate can switch it on.
    canvas->SetActive(false);
    // Both run while paused: the hint comes and goes, in the language chosen, over the pause screen.
    root->AddComponent<RotateHint>()->SetRunsWhilePaused(true);
    root->AddComponent<UILang>()->SetRunsWhilePaused(true);
    return root;
}

}  // namespace hud
