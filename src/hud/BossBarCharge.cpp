/*
 * Each frame, LateUpdate works out the filled share of the bar from its mask, compares it with the
 * last frame's and so decides between charging, flashing and resting. It then writes the colours
 * of fill, frame and glint from that state. OnEnable resets the comparison, so a bar shown again
 * is judged anew.
 */
#include "hud/BossBarCharge.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Time.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"

namespace hud {
namespace {

engine::ColorRGBA Mix(const engine::ColorRGBA& a, const engine::ColorRGBA& b, float t) {
    return engine::ColorRGBA(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// A null node or a missing component gives an empty handle, so optional pieces need no test when
// bound.
template <class T>
engine::Handle<T> Of(engine::Node* node) {
    return engine::Handle<T>(node ? node->GetComponent<T>() : nullptr);
}

}  // namespace

const engine::ColorRGBA BossBarCharge::kChargeColor{1.0f, 0.82f, 0.28f, 1.0f};

BossBarCharge::BossBarCharge(const BossBarCharge& other) : Cloneable(other) {}

// Fades from white to `red` over kFlashTime: at 0.175 of 0.35 seconds the colour is halfway. Times
// outside that span give plain `red`.
engine::ColorRGBA BossBarCharge::FlashColor(float flash_t, const engine::ColorRGBA& red) {
    if (flash_t < 0 || flash_t >= kFlashTime) return red;
    return Mix(engine::ColorRGBA(1, 1, 1, 1), red, flash_t / kFlashTime);
}

bool BossBarCharge::Bind() {
    if (bar_mask_.Get() && fill_.Get()) return true;
    engine::Node* bar = GetNode()->Find("bar");
    bar_rect_ = Of<engine::RectLayout>(bar);
    bar_mask_ = Of<engine::UiRectMask>(bar);
    fill_ = Of<engine::UiImage>(GetNode()->Find("bar/Fill"));
    frame_ = Of<engine::UiImage>(GetNode());
    engine::Node* glint = GetNode()->Find("Glint");
    glint_ = Of<engine::UiImage>(glint);
    glint_rect_ = Of<engine::RectLayout>(glint);
    if (!bar_mask_.Get() || !fill_.Get() || !bar_rect_.Get()) return false;
    // Taken before the first tint. Later colours are mixed from these stored ones, so tints do not
    // build up from frame to frame.
    fill_color_ = fill_.Get()->color;
    if (frame_.Get()) frame_color_ = frame_.Get()->color;
    return true;
}

// The mask's right inset is the empty part: a width of 400 with an inset of 100 gives 0.75. A
// width of zero counts as empty.
float BossBarCharge::Shown() const {
    const float width = bar_rect_.Get()->SizeDelta().x;
    return width > 0 ? std::clamp(1.0f - bar_mask_.Get()->Right() / width, 0.0f, 1.0f) : 0.0f;
}

void BossBarCharge::OnEnable() {
    last_ = -1.0f;   // the bar shows afresh: its first frame decides
    flash_t_ = -1.0f;
    b_charging_ = false;
}

void BossBarCharge::LateUpdate() {
    if (!Bind()) return;
    const float dt = engine::Time::FrameDelta();
    const float shown = Shown();
    // Rising is charging: hit points only ever fall.
    const bool b_rising = last_ >= 0 && shown > last_ + 1e-5f;
    // The first frame has nothing to compare with, so a bar under 2% counts as charging and one
    // already filled does not.
    const bool b_start = last_ < 0 && shown < 0.02f;
    // The first frame without a rise ends the charge and starts the flash.
    if (b_charging_ && !b_rising && !b_start) flash_t_ = 0.0f;
    b_charging_ = b_rising || b_start;
    last_ = shown;

    if (b_charging_) pulse_t_ += dt;
    // Swings between 0 and 1; its clock stands still outside a charge.
    const float pulse = 0.5f + 0.5f * std::sin(pulse_t_ * kPulsePerSecond * 6.2831853f);
    if (flash_t_ >= 0) {
        flash_t_ += dt;
        if (flash_t_ >= kFlashTime) flash_t_ = -1.0f;
    }
    engine::UiImage* fill = fill_.Get();
    fill->color = b_charging_ ? Mix(kChargeColor, engine::ColorRGBA(1, 0.95f, 0.7f, 1), 0.35f * pulse)
                              : FlashColor(flash_t_, fill_color_);
    if (engine::UiImage* frame = frame_.Get())
        frame->color = b_charging_ ? Mix(frame_color_, engine::ColorRGBA(1, 0.97f, 0.75f, 1), 0.6f * pulse) : frame_color_;
    if (engine::UiImage* glint = glint_.Get()) {
        engine::RectLayout* rect = glint_rect_.Get();
        const bool b_glint = b_charging_ && rect;
        glint->color.a = b_glint ? 0.65f + 0.35f * pulse : 0.0f;
        if (b_glint) {
            const engine::RectLayout* bar = bar_rect_.Get();
            // Puts the glint at the fill's edge: a bar at x 20, 400 wide and 0.75 full gives x
            // 320. Its height is left alone.
            rect->SetAnchoredPosition(engine::Vec2(bar->AnchoredPosition().x + bar->SizeDelta().x * shown, rect->AnchoredPosition().y));
        }
    }
}

}  // namespace hud
