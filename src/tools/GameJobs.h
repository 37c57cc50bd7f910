#pragma once
// Runs independent games on all cores, on threads of one process: each job gets a game
// context of its own (engine/scene/GameContext.h), so jobs share no game state, and starts
// with the asset overrides of the context that called (a --map-data file holds for every job).
// Jobs are handed out in order as threads come free.
#include <functional>

namespace tools {

// The worker count for this machine (its hardware threads, at least 1).
int DefaultWorkerCount();

// run(j) for j in 0 .. job_count - 1 on up to `workers` threads; returns when all are done.
// `run` must not print to standard output.
void RunGames(int job_count, int workers, const std::function<void(int job)>& run);

}  // namespace tools
