#pragma once
// The stage hash: the run's fingerprint (RunHash) over the steps of one stage, with the steps
// counted from the stage's INIT (its first step is step 1). The same stage played from the same
// inputs gives the same value whether it was the first stage of a fresh process or a later one
// of a long run, which is what a replay is checked by.
#include <cstdint>

#include "app/RunHash.h"

class StageHash {
public:
    void Begin() { *this = StageHash{}; }   // the next step added is the stage's first
    void Add(const TraceSnapshot& snapshot) { hash_.Add(snapshot, ++steps_); }
    std::uint64_t Value() const { return hash_.Value(); }
    std::uint64_t Steps() const { return steps_; }

private:
    RunHash hash_;
    std::uint64_t steps_ = 0;
};
