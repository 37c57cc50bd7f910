// Soak: plays many whole stages in a row headless in one scene, first with a player who never
// touches the screen (whose lost battles replay the same map again and again), then with the
// built-in player, and reports memory at the start and the end: the resident set and the bytes still
// allocated. Not part of ./test; run it by hand:
//     build/soak_stages [STAGES]      (each player, default 1000)
// Exits 1 when a stage ends in no outcome or memory at the end is more than 1 % above the start.
#define BENCH_COUNT_LIVE_BYTES 1
#include "support/AllocationCounter.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/Log.h"
#include "tools/StageSession.h"

namespace {

// Memory is measured when a stage's run begins (built, the previous stage gone), a point
// that is the same in every stage of a map; start and end are compared map by map. The start
// is taken after a warm-up: the first stages of each map grow the heap and the allocator's
// pools to their working size (the resident set settles within some tens of stages).
constexpr int kWarmUp = 100;
constexpr int kMaps = 2;

struct MEMORY {
    double resident_mb = 0, live_mb = 0;
};

MEMORY Measure() {
    MEMORY m;
    long pages_total = 0, pages_resident = 0;
    if (std::ifstream statm("/proc/self/statm"); statm >> pages_total >> pages_resident)
        m.resident_mb = static_cast<double>(pages_resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
    m.live_mb = static_cast<double>(bench::LiveBytes()) / 1e6;
    return m;
}

double Percent(double from, double to) { return from > 0 ? 100.0 * (to - from) / from : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    const int stages = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (stages < kWarmUp) {
        std::fprintf(stderr, "soak_stages: wants %d stages or more (the warm-up), not '%s'\n", kWarmUp, argv[1]);
        return 2;
    }
    engine::SetLogSink([](std::string_view) {});
    const auto t0 = std::chrono::steady_clock::now();
    tools::SESSION_SETUP setup;
    setup.seed = 1;
    setup.player = tools::PLAYER::IDLE;
    tools::StageSession session(setup);   // one scene: the game restarts its stages itself
    int played = 0;                        // stages ended so far
    MEMORY start[kMaps], end[kMaps], latest;
    bool b_started[kMaps] = {false, false};
    session.SetRunObserver([&](int map_index) {
        const int map = ((map_index % kMaps) + kMaps) % kMaps;
        latest = Measure();
        if (played >= kWarmUp && !b_started[map]) start[map] = latest, b_started[map] = true;
        end[map] = latest;
    });
    bool b_stuck = false;
    // The idle player first: the steered offset carries over from stage to stage, and after the
    // built-in player it would start each road in a lane of its own choosing.
    for (tools::PLAYER player : {tools::PLAYER::IDLE, tools::PLAYER::BUILT_IN}) {
        session.SetPlayer(player);
        int won = 0, lost = 0, on_road = 0;
        for (int i = 0; i < stages && !b_stuck; ++i) {
            tools::STAGE_RESULT r;
            if (!session.PlayToOutcome(r)) {
                b_stuck = true;
                break;
            }
            ++played;
            r.b_win ? ++won : ++lost;
            on_road += !r.b_reached_boss;
            if (played == 2 || played == kWarmUp || played % 250 == 0)
                std::printf("soak: stage %4d (%s): resident %.2f MB, live %.3f MB\n", played,
                            tools::PlayerName(player), latest.resident_mb, latest.live_mb);
        }
        std::printf("soak: %-8s %d stages: %d won, %d lost (%d of them on the road)%s\n", tools::PlayerName(player),
                    won + lost, won, lost, on_road, b_stuck ? ", then a stage without an outcome" : "");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak: %d stages in a row in %.0f s\n", played, seconds);
    bool b_flat = !b_stuck;
    for (int map = 0; map < kMaps; ++map) {
        if (!b_started[map]) continue;
        const double grew_resident = Percent(start[map].resident_mb, end[map].resident_mb);
        const double grew_live = Percent(start[map].live_mb, end[map].live_mb);
        std::printf("soak: map %d, from stage %d to the end: resident %.2f -> %.2f MB (%+.2f%%), live %.3f -> %.3f MB "
                    "(%+.2f%%)\n",
                    map, kWarmUp, start[map].resident_mb, end[map].resident_mb, grew_resident, start[map].live_mb,
                    end[map].live_mb, grew_live);
        b_flat = b_flat && grew_resident <= 1.0 && grew_live <= 1.0;
    }
    std::printf("soak: %s\n", b_flat ? "flat" : "NOT flat, or a stage without an outcome");
    return b_flat ? 0 : 1;
}
