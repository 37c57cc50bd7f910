#pragma once
// A fixed ring of the latest stage events with ever-growing serial numbers. Each reader keeps
// its own cursor, so any number of readers (sound, haptics, effects) see every event once,
// whether they read after every step or once per frame. No allocation after construction.
#include <array>
#include <cstdint>

#include "feedback/StageEvent.h"

class StageEventLog {
public:
    static constexpr std::uint64_t kCapacity = 1024;

    void Push(const StageEvent& event) { ring_[end_++ % kCapacity] = event; }
    std::uint64_t End() const { return end_; }   // serial after the newest event

    // Calls fn(event) for each event from `cursor` on, oldest first, and moves the cursor to
    // End(). Events that were overwritten before the reader came back are skipped.
    template <class Fn>
    void Read(std::uint64_t& cursor, Fn&& fn) const {
        if (end_ - cursor > kCapacity || cursor > end_) cursor = end_ > kCapacity ? end_ - kCapacity : 0;
        for (; cursor < end_; ++cursor) fn(ring_[cursor % kCapacity]);
    }

private:
    std::array<StageEvent, kCapacity> ring_{};
    std::uint64_t end_ = 0;
};
