/*
 * Animates the boss's hit-point bar. SetHp and ViewStartHpBar only move the target now_hp; each
 * Step then brings view_hp closer and turns it into a mask inset. UpdateBar runs first so that the
 * mask shows this frame's value.
 */
#include "presentation/BossUI.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiRectMask.h"

namespace {
// A sweep over the whole bar takes about 60 steps, whatever the frame rate.
constexpr float kFillPerFrame = 1.0f / 60.0f;
}

void BossUI::Init() { hp_bar = GetNode()->Find("Canvas/Area/hp_bar"); }

void BossUI::Step() {
    UpdateBar();
    ViewHpBar();
}

void BossUI::UpdateBar() {
    if (!hp_bar) return;
    if (now_hp == view_hp) return;
    if (now_hp > view_hp) {
        // The min and max return the target itself once it is within reach, so the equality test
        // above ends the motion without overshoot.
        view_hp = std::min(view_hp + kFillPerFrame, now_hp);
    } else {
        view_hp = std::max(view_hp - kFillPerFrame, now_hp);
    }
}

void BossUI::ViewHpBar() {
    engine::Node* bar_node = hp_bar ? hp_bar->Find("bar") : nullptr;
    if (!bar_node) return;
    if (!bar_rect) {
        bar_rect = bar_node->GetComponent<engine::RectLayout>();
        bar_mask = bar_node->GetComponent<engine::UiRectMask>();
    }
    engine::RectLayout* rect = bar_rect.Get();
    engine::UiRectMask* mask = bar_mask.Get();
    if (!rect || !mask) return;
    const float width = rect->SizeDelta().x;
    // The inset covers the empty part: a bar 200 wide at view_hp 0.25 is clipped by 150 from the
    // right.
    mask->SetRight(width * (1.0f - view_hp));
}

void BossUI::ViewStartHpBar() {
    if (engine::Node* bar = hp_bar.Get()) bar->SetActive(true);
    now_hp = 1;
    view_hp = 0;
    // Applied at once, so the fill left from an earlier use does not show until the next Step.
    ViewHpBar();
}

void BossUI::HideHpBar() {
    if (engine::Node* bar = hp_bar.Get()) bar->SetActive(false);
}

void BossUI::SetHp(float hp) {
    if (!(hp > 0.0f)) {
        now_hp = 0;
    } else if (hp > 1.0f) {
        now_hp = 1;
    } else {
        now_hp = hp;
    }
}

void BossUI::RemapClone(const engine::CloneMap& map) {
    hp_bar = map.Map(hp_bar);
    bar_rect = map.Map(bar_rect);
    bar_mask = map.Map(bar_mask);
}
