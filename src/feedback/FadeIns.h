#pragma once
// Models switched on out in the fog come out of it over a few frames instead of popping up:
// their materials are fogged at least 1 - t / kLength, from fully hidden to as the fog has
// them, while a sign over them (an enemy's number) grows from nothing. Only the look
// changes; the switch itself is the actor's.
#include "engine/math/Types.h"
#include "feedback/ModelSlots.h"

class FadeIns {
public:
    static constexpr int kSlots = 48;
    static constexpr float kLength = 0.3f;   // seconds, about nine frames

    // `sign`: a node scaled up from nothing with the fade, or null.
    void Start(engine::Node* model, engine::Node* sign);
    void Update(float dt);
    void Clear();
    int Fading() const;
    // The least fog at `t` seconds into a fade.
    static float FogAtLeast(float t);

private:
    struct SLOT : ModelSlot {
        engine::Handle<engine::Node> sign;
        engine::Vec3 sign_scale{1.0f};
    };
    static void Pose(SLOT& slot, float fog_at_least);
    ModelSlots<SLOT, kSlots> slots_;
};
