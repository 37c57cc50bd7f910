#pragma once
// Vibrations for the moments that matter: a short tick when an ally joins, a stronger one when
// a member is seized or eaten, a pattern on the win and on a failure.
#include <cstdint>

#include "feedback/StageEventLog.h"

class HapticFeedback {
public:
    // Everything logged since the last call. A new log (a new scene) is read from its start.
    void Update(const StageEventLog* log);

private:
    const StageEventLog* log_ = nullptr;
    std::uint64_t cursor_ = 0;
};
