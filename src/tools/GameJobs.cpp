#include "tools/GameJobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/assets/Assets.h"
#include "engine/scene/GameContext.h"

namespace tools {

int DefaultWorkerCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

void RunGames(int job_count, int workers, const std::function<void(int job)>& run) {
    if (job_count <= 0) return;
    const engine::Assets::OverrideMap overrides = engine::Assets::Overrides();
    std::atomic<int> next{0};
    auto work = [&] {
        for (int job = next.fetch_add(1); job < job_count; job = next.fetch_add(1)) {
            engine::GameContext context;
            engine::GameContext::Scope scope(context);
            for (const auto& [path, to] : overrides) engine::Assets::SetOverride(path, to.file, to.max_bytes);
            run(job);
        }
    };
    workers = std::clamp(workers, 1, job_count);
#if defined(__GLIBC__)
    // Each thread's malloc arena grows its heap by the top pad (128 KiB by default) at a time,
    // with one mprotect per step, and each mprotect takes the address-space lock every other
    // thread's page faults wait for: stages built on 15 threads made some 11,000 of them.
    // Steps of 16 MiB make a few dozen, and the threads no longer queue for the lock.
    if (workers > 1) mallopt(M_TOP_PAD, 16 << 20);
#endif
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int i = 1; i < workers; ++i) threads.emplace_back(work);
    work();   // the calling thread takes its share
    for (std::thread& t : threads) t.join();
}

}  // namespace tools
