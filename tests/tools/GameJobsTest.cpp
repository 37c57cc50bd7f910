/*
 * Checks that RunGames isolates its jobs by having each one change context state and report what
 * it saw. The same 23 jobs run with 1, 3 and 8 workers, so the outcome must not depend on how they
 * are shared out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameContext.h"
#include "tools/GameJobs.h"

using tools::RunGames;

namespace {
// Each GameContext has its own int here, starting at 0.
const engine::ContextLocal<int> g_runs_here;
}  // namespace

// Every job runs once, in a fresh context of its own that starts with the caller's asset
// overrides; nothing a job changes reaches the caller's context or another job's.
TEST(GameJobsTest, EachJobPlaysInAFreshContextWithTheCallersOverrides) {
    engine::GameContext caller;
    engine::GameContext::Scope scope(caller);
    engine::Assets::SetOverride("mapdata/mapdata", "/tmp/designer.json");
    engine::Random::Seed(99);
    // The expected number is drawn in a throwaway context, leaving the caller's generator
    // unadvanced for the last check.
    const std::uint32_t caller_next = [] {
        engine::GameContext probe;
        engine::GameContext::Scope s(probe);
        engine::Random::Seed(99);
        return engine::Random::NextU32();
    }();
    for (int workers : {1, 3, 8}) {
        // Sized beforehand, so each job writes only its own element.
        std::vector<std::string> seen(23);
        RunGames(23, workers, [&](int job) {
            const auto& overrides = engine::Assets::Overrides();
            const auto it = overrides.find("mapdata/mapdata");
            // A context reused for a second job would report 2 here.
            ++*g_runs_here;
            engine::Random::Seed(static_cast<std::uint64_t>(job));
            seen[static_cast<std::size_t>(job)] = std::to_string(*g_runs_here) + " " +
                                                  (it == overrides.end() ? std::string("-") : it->second.file);
        });
        for (int j = 0; j < 23; ++j) EXPECT_EQ(seen[static_cast<std::size_t>(j)], "1 /tmp/designer.json") << j;
    }
    EXPECT_EQ(*g_runs_here, 0);
    EXPECT_EQ(engine::Random::NextU32(), caller_next);
    RunGames(0, 4, [](int) { FAIL() << "no jobs, no calls"; });
}
