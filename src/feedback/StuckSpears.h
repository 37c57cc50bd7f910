#pragma once
// Spears that hit stay a moment where they struck, riding along with what they hit, and then
// fade. The game's own spear has ended its flight and gone back to its pool; what stays is a
// look-alike taken from a pool of prebuilt models (children of one pool node), the oldest
// taken over when all are in use.
#include "engine/math/Types.h"
#include "feedback/EffectPool.h"

class StuckSpears {
public:
    static constexpr int kMaxSpears = 24;
    static constexpr float kHold = 0.35f;   // seconds fully shown
    static constexpr float kFade = 0.3f;    // then fading out

    void Bind(engine::Node* pool);
    // A spear that struck `target` at the world pose (position, rotation).
    void Stick(const engine::Vec3& position, const engine::Quat& rotation, engine::Node* target);
    void Update(float dt);
    void Clear();
    int Shown() const;

private:
    struct STUCK : EffectSlot {
        engine::Handle<engine::Node> target;
        engine::Vec3 local_position{0.0f};   // in the target's space
        engine::Quat local_rotation{1, 0, 0, 0};
    };
    static void Place(STUCK& s);
    EffectPool<STUCK, kMaxSpears> spears_;
};
