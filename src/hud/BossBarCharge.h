#pragma once
// Makes the boss's bar read as charging while it fills from empty at the battle's start, not
// as a boss nearly beaten: while the shown fill rises, the fill burns gold with a bright glint
// sweeping at its leading edge and the frame pulses; once it stops rising (full) the bar
// flashes white and settles into its red. It reads the fill from the bar's mask (what the
// boss screen shows) and only tints and places its own pieces. On the node "hp_bar":
// "bar" (the masked fill, child "Fill"), "Glint" (the leading edge's light).
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
class RectLayout;
class UiImage;
class UiRectMask;
}  // namespace engine

namespace hud {

class BossBarCharge : public engine::Cloneable<BossBarCharge> {
public:
    static constexpr float kFlashTime = 0.35f;      // seconds of the white flash when full
    static constexpr float kPulsePerSecond = 2.5f;  // of the frame and the glint while charging
    static const engine::ColorRGBA kChargeColor;

    BossBarCharge() = default;
    BossBarCharge(const BossBarCharge& other);   // a copy finds its pieces again
    void OnEnable() override;
    void LateUpdate() override;

    // The fill's colour `flash_t` seconds into the flash that ends the charge (negative: not
    // flashing), over the bar's own `red`.
    static engine::ColorRGBA FlashColor(float flash_t, const engine::ColorRGBA& red);

private:
    bool Bind();
    float Shown() const;   // the fill shown, 0..1

    engine::Handle<engine::RectLayout> bar_rect_, glint_rect_;
    engine::Handle<engine::UiRectMask> bar_mask_;
    engine::Handle<engine::UiImage> fill_, glint_, frame_;
    engine::ColorRGBA fill_color_{1, 1, 1, 1}, frame_color_{1, 1, 1, 1};
    float last_ = -1.0f;
    float flash_t_ = -1.0f;
    float pulse_t_ = 0.0f;
    bool b_charging_ = false;
};

}  // namespace hud
