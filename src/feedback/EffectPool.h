#pragma once
// A fixed pool of prebuilt effect nodes (the children of one pool node), each shown for a
// while and then hidden again. Taking a slot picks an idle one, else the one shown longest.
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "feedback/TimedSlots.h"

// What every slot carries; an effect's own slot type derives from it.
struct EffectSlot : TimedSlot {
    engine::Handle<engine::Node> node;
};

template <class SLOT, int N>
class EffectPool : public TimedSlots<SLOT, N> {
    using TimedSlots<SLOT, N>::slots_;

public:
    // Takes the children of `pool` (up to N) as the slots' nodes and hides them.
    void Bind(engine::Node* pool) {
        slots_ = {};
        if (!pool) return;
        for (int i = 0; i < pool->ChildCount() && i < N; ++i) {
            engine::Node* n = pool->Child(i);
            slots_[static_cast<std::size_t>(i)].node = engine::Handle<engine::Node>(n);
            n->SetActive(false);
        }
    }

    // A slot restarted at age 0 (its node still to be placed and shown), or null when no slot
    // has a node.
    SLOT* Take() {
        SLOT* pick = this->FreeOrOldest([](const SLOT& s) { return s.node.Get() != nullptr; });
        if (pick) pick->t = 0.0f;
        return pick;
    }

    // Ages every shown slot by `dt`: one that reaches `length` seconds (or lost its node) is
    // hidden and idle again; each other one goes to `show(slot)` to be posed.
    template <class F>
    void Age(float dt, float length, F&& show) {
        for (SLOT& s : slots_) {
            if (s.t < 0) continue;
            engine::Node* n = s.node.Get();
            if (!n) {
                s.t = -1.0f;
                continue;
            }
            s.t += dt;
            if (s.t >= length) {
                n->SetActive(false);
                s.t = -1.0f;
                continue;
            }
            show(s);
        }
    }

    void Clear() {   // hides every slot
        for (SLOT& s : slots_) {
            if (engine::Node* n = s.node.Get()) n->SetActive(false);
            s.t = -1.0f;
        }
    }
};
