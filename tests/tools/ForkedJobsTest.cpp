#include <gtest/gtest.h>

#include <unistd.h>

#include "tools/ForkedJobs.h"

using tools::RunForked;

TEST(ForkedJobsTest, EveryResultComesBackInItsJobsPlace) {
    for (int workers : {1, 4, 40}) {
        SCOPED_TRACE(workers);
        const auto results = RunForked(23, workers, [](int j) {
            return "job " + std::to_string(j) + "\nsquared " + std::to_string(j * j);   // one line on the way
        });
        ASSERT_EQ(results.size(), 23u);
        for (int j = 0; j < 23; ++j)
            EXPECT_EQ(results[j], "job " + std::to_string(j) + " squared " + std::to_string(j * j));
    }
    EXPECT_TRUE(RunForked(0, 4, [](int) { return std::string("x"); }).empty());
}

// Each worker holds its own copy of the process: what a job changes stays in its worker.
TEST(ForkedJobsTest, JobsDoNotShareState) {
    static int counter = 0;
    const auto results = RunForked(8, 8, [](int) { return std::to_string(++counter); });
    for (const std::string& r : results) EXPECT_EQ(r, "1");
    EXPECT_EQ(counter, 0);
}

// A worker that dies loses its own jobs' results, never the others', and never hangs.
TEST(ForkedJobsTest, AWorkerThatDiesLeavesOnlyItsJobsEmpty) {
    const auto results = RunForked(12, 4, [](int j) {
        if (j == 5) _exit(3);
        return std::to_string(j);
    });
    // Worker 1 ran job 1, then died at job 5, before job 9.
    for (int j = 0; j < 12; ++j) {
        const bool b_lost = j == 5 || j == 9;
        EXPECT_EQ(results[j], b_lost ? "" : std::to_string(j)) << j;
    }
}
