#pragma once
// A fixed array of effect slots, each with its age: the one mechanism under EffectPool (slots
// that own a node of a pool) and ModelSlots (slots that follow a model elsewhere). A slot to
// take is a free one, else the one furthest along, so effects never wait and never grow.
#include <array>

// The age every slot carries (EffectSlot and ModelSlot add what they follow).
struct TimedSlot {
    float t = -1.0f;   // seconds since the start; negative: free
};

template <class SLOT, int N>
class TimedSlots {
public:
    int Count() const {   // slots in use
        int count = 0;
        for (const SLOT& s : slots_) count += s.t >= 0 ? 1 : 0;
        return count;
    }

protected:
    // The first free slot that `usable(slot)` accepts, else the first of those furthest along;
    // null when it accepts none.
    template <class F>
    SLOT* FreeOrOldest(F&& usable) {
        SLOT* pick = nullptr;
        for (SLOT& s : slots_) {
            if (!usable(s)) continue;
            if (s.t < 0) return &s;
            if (!pick || s.t > pick->t) pick = &s;
        }
        return pick;
    }

    std::array<SLOT, N> slots_{};
};
