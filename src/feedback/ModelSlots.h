#pragma once
// A fixed number of slots for effects on models that live elsewhere in the scene (a flash, a
// fade in). A model started again restarts its own slot; a new one takes a free slot, and
// when all are busy the one furthest along ends at once and gives way.
#include "engine/scene/Object.h"
#include "feedback/TimedSlots.h"

namespace engine {
class Node;
}

// What every slot carries; an effect's own slot type derives from it.
struct ModelSlot : TimedSlot {
    engine::Handle<engine::Node> model;
};

template <class SLOT, int N>
class ModelSlots : public TimedSlots<SLOT, N> {
    using TimedSlots<SLOT, N>::slots_;

public:
    // The slot of `model`, restarted at 0 seconds. `b_new`: taken afresh, its fields still to
    // be set. `finish(slot)` puts back what a slot that has to give way was doing.
    template <class F>
    SLOT& Take(const engine::Node* model, bool& b_new, F&& finish) {
        SLOT* pick = nullptr;
        for (SLOT& s : slots_)
            if (s.t >= 0 && s.model.Get() == model) pick = &s;
        b_new = !pick;
        if (!pick) {
            pick = this->FreeOrOldest([](const SLOT&) { return true; });
            if (pick->t >= 0) {
                finish(*pick);
                *pick = SLOT{};
            }
        }
        pick->t = 0.0f;
        return *pick;
    }

    // Ages every busy slot by `dt`; `go_on(slot)` poses it and says whether it goes on. One
    // that does not is freed.
    template <class F>
    void Age(float dt, F&& go_on) {
        for (SLOT& s : slots_) {
            if (s.t < 0) continue;
            s.t += dt;
            if (!go_on(s)) s = SLOT{};
        }
    }

    // Puts back every busy slot through `finish` and frees it.
    template <class F>
    void Clear(F&& finish) {
        for (SLOT& s : slots_) {
            if (s.t >= 0) finish(s);
            s = SLOT{};
        }
    }

    bool IsBusy(const engine::Node* model) const {
        for (const SLOT& s : slots_)
            if (s.t >= 0 && s.model.Get() == model) return true;
        return false;
    }
};
