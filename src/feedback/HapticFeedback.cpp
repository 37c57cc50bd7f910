/*
 * Turns logged stage events into vibrations: each Update reads the new events, keeps the
 * highest-ranked pattern and starts it unless a higher-ranked one still runs, judged by the
 * events' step numbers.
 */
#include "feedback/HapticFeedback.h"

#include "engine/platform/Haptics.h"
#include "engine/scene/Time.h"

namespace {

struct PATTERN {
    const int* ms;
    int count;
    int rank;   // the greater is felt
};

constexpr int kJoin[] = {12};
constexpr int kSeized[] = {60};
constexpr int kEaten[] = {90};
constexpr int kWin[] = {40, 60, 40, 60, 160};
constexpr int kFailure[] = {250, 120, 250};

template <int N>
constexpr PATTERN Of(const int (&ms)[N], int rank) {
    return PATTERN{ms, N, rank};
}

PATTERN PatternOf(StageEventKind kind) {
    switch (kind) {
        case StageEventKind::ALLY_JOIN: return Of(kJoin, 1);
        case StageEventKind::MEMBER_SEIZED: return Of(kSeized, 2);
        case StageEventKind::BOSS_BITE: return Of(kEaten, 2);
        case StageEventKind::WIN: return Of(kWin, 3);
        case StageEventKind::FAILURE: return Of(kFailure, 3);
        default: return PATTERN{nullptr, 0, 0};
    }
}

// Rounds down, then adds one, so the end is not put too early: at 50 steps a second, kWin's 360 ms
// would give 18 + 1 = 19.
std::uint64_t StepsOf(const PATTERN& p) {
    int ms = 0;
    for (int i = 0; i < p.count; ++i) ms += p.ms[i];
    return static_cast<std::uint64_t>(ms) * engine::Time::kFixedStepsPerSecond / 1000u + 1u;
}

}  // namespace

void HapticFeedback::Update(const StageEventLog* log) {
    // The old end step belongs to the former log and could otherwise silence the new one's first
    // events.
    if (log != log_) {
        log_ = log;
        cursor_ = 0;
        rank_ = 0;
        until_step_ = 0;
    }
    if (!log_) return;
    // The greatest of what came since the last call, the first of equals.
    PATTERN chosen{nullptr, 0, 0};
    std::uint64_t step = 0;
    log_->Read(cursor_, [&](const StageEvent& e) {
        const PATTERN p = PatternOf(e.kind);
        if (p.rank > chosen.rank) {
            chosen = p;
            step = e.step;
        }
    });
    if (!chosen.ms) return;
    // An equal rank passes and replaces the running pattern; rank_ outlives its pattern, but the
    // step test then lets lesser ones in.
    if (chosen.rank < rank_ && step < until_step_) return;   // a greater pattern still runs
    rank_ = chosen.rank;
    until_step_ = step + StepsOf(chosen);
    engine::Haptics::Vibrate(chosen.ms, chosen.count);
}
