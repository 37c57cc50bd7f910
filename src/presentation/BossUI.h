#pragma once
// The boss's hit-point bar. The shown fill eases toward the target by at most 1/60 of the
// bar per rendered frame and stops exactly on it; the fill is shown by clipping the right
// part of the bar with its rect mask.
#include "engine/scene/Object.h"
#include "presentation/SimpleUIBase.h"

namespace engine {
class Node;
class RectLayout;
class UiRectMask;
}  // namespace engine

class BossUI : public engine::Cloneable<BossUI, SimpleUIBase> {
public:
    // Shows the bar empty at once; it then fills toward a full target over the next frames.
    void ViewStartHpBar();
    void HideHpBar();
    // Target fill, clamped to 0..1 (anything not above 0, NaN included, gives 0).
    void SetHp(float hp);

    float NowHp() const { return now_hp; }
    float ViewHp() const { return view_hp; }

    void RemapClone(const engine::CloneMap& map) override;

protected:
    void Init() override;
    void Step() override;

private:
    void UpdateBar();
    void ViewHpBar();

    engine::Handle<engine::Node> hp_bar;   // "Canvas/Area/hp_bar"
    float now_hp = 0;
    float view_hp = 0;
    engine::Handle<engine::RectLayout> bar_rect;   // of "bar" below hp_bar, cached on first use
    engine::Handle<engine::UiRectMask> bar_mask;
};
