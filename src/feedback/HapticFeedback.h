#pragma once
// Vibrations for the moments that matter: a short tick when an ally joins, a stronger one when
// a member is seized or eaten, a pattern on the win and on a failure. A device has one motor and
// a new pattern replaces the running one, so a lesser pattern never cuts a greater one short:
// of the moments that come together the greatest is felt, and while it runs lesser ones are
// left out (a failure's pattern is not replaced by the buzz of the last member seized).
#include <cstdint>

#include "feedback/StageEventLog.h"

class HapticFeedback {
public:
    // Everything logged since the last call. A new log (a new scene) is read from its start.
    void Update(const StageEventLog* log);

private:
    const StageEventLog* log_ = nullptr;
    std::uint64_t cursor_ = 0;
    int rank_ = 0;                  // of the pattern last started
    std::uint64_t until_step_ = 0;  // when it is over
};
