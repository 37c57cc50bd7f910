/*
 * Turns logged stage events into vibration patterns, with the pattern's length taken from its
 * array type. Kinds without a pattern are read past, so the cursor still moves over them.
 */
#include "feedback/HapticFeedback.h"

#include "engine/platform/Haptics.h"

namespace {

template <int N>
void Vibrate(const int (&pattern)[N]) {
    engine::Haptics::Vibrate(pattern, N);
}

constexpr int kJoin[] = {12};
constexpr int kSeized[] = {60};
constexpr int kEaten[] = {90};
constexpr int kWin[] = {40, 60, 40, 60, 160};
constexpr int kFailure[] = {250, 120, 250};

}  // namespace

void HapticFeedback::Update(const StageEventLog* log) {
    // The cursor is a serial number within one log and means nothing in another, hence the reset
    // to 0.
    if (log != log_) {
        log_ = log;
        cursor_ = 0;
    }
    if (!log_) return;
    log_->Read(cursor_, [](const StageEvent& e) {
        switch (e.kind) {
            case StageEventKind::ALLY_JOIN: Vibrate(kJoin); break;
            case StageEventKind::MEMBER_SEIZED: Vibrate(kSeized); break;
            case StageEventKind::BOSS_BITE: Vibrate(kEaten); break;
            case StageEventKind::WIN: Vibrate(kWin); break;
            case StageEventKind::FAILURE: Vibrate(kFailure); break;
            default: break;
        }
    });
}
