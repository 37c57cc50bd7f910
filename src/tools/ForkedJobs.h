#pragma once
// Runs independent jobs on all cores in worker processes: the game's engine keeps
// process-wide state (generator, pointer source, clocks), so stages cannot share a process,
// but a fork()ed worker gets a private copy of all of it. Each job returns its result as a
// line of text, sent back through a pipe. Where no worker can be started, the jobs run one
// after another in this process.
#include <functional>
#include <string>
#include <vector>

namespace tools {

// The worker count for this machine (its hardware threads, at least 1).
int DefaultWorkerCount();

// results[j] = run(j) for j in 0 .. job_count - 1; job j runs in worker j % workers. A job
// whose worker died leaves an empty result. `run` must not print to standard output.
std::vector<std::string> RunForked(int job_count, int workers, const std::function<std::string(int)>& run);

}  // namespace tools
