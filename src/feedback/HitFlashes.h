#pragma once
// Hit flashes: a struck model shows white for a few frames while its number (if any) pops
// larger and back. A handful of slots; a model struck again restarts its own slot, and when
// all are busy the oldest is taken over. Presentation only: materials and a scale, never
// anything the game reads.
#include "engine/math/Types.h"
#include "feedback/ModelSlots.h"

class HitFlashes {
public:
    static constexpr int kSlots = 24;
    static constexpr float kFlashTime = 0.13f;   // about four frames at 30 per second
    static constexpr float kPopTime = 0.22f;
    static constexpr float kPopGrowth = 0.5f;     // the number's extra scale at the pop's peak

    // `model`: the subtree to whiten; `pop`: the node to scale, or null; `strength` 0..1.
    void Start(engine::Node* model, engine::Node* pop, float strength);
    void Update(float dt);
    // Puts every flashing model and popping number back as it was.
    void Clear();

    bool IsFlashing(const engine::Node* model) const;

private:
    struct SLOT : ModelSlot {
        engine::Handle<engine::Node> pop;
        engine::Vec3 pop_scale{1.0f};   // the number's own scale, restored at the end
        float strength = 1.0f;
    };
    static void Finish(SLOT& slot);
    ModelSlots<SLOT, kSlots> slots_;
};
