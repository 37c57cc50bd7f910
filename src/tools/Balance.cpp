#include "tools/Balance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/CommonSheetData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextFile.h"
#include "engine/platform/Log.h"
#include "stage/MapDataReader.h"
#include "tools/BalancePlot.h"
#include "tools/GameJobs.h"

namespace tools {

namespace {

constexpr PLAYER kPlayers[kPlayerCount] = {PLAYER::IDLE, PLAYER::RANDOM, PLAYER::BUILT_IN};

std::string Percent(float rate) { return std::to_string(static_cast<int>(rate * 100.0f + 0.5f)) + "%"; }

std::string Number(float v) {
    char buf[32];
    if (v == static_cast<float>(static_cast<int>(v)))
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string Triple(const SPREAD& s) { return Number(s.min) + " / " + Number(s.median) + " / " + Number(s.max); }

}  // namespace

SPREAD Spread(std::vector<float> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const float median = n % 2 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
    return {values.front(), median, values.back()};
}

PLAYER_SUMMARY Summarize(const std::vector<STAGE_RESULT>& stages) {
    PLAYER_SUMMARY s;
    std::vector<float> alive, lost, seconds;
    for (const STAGE_RESULT& r : stages) {
        ++s.stages;
        s.wins += r.b_win;
        alive.push_back(static_cast<float>(r.live_at_boss));
        lost.push_back(static_cast<float>(r.lost_on_road));
        seconds.push_back(r.seconds);
    }
    s.alive_at_boss = Spread(alive);
    s.lost_on_road = Spread(lost);
    s.seconds = Spread(seconds);
    for (int bin = 0; bin < kCurveBins; ++bin) {
        std::vector<float> at;
        for (const STAGE_RESULT& r : stages) at.push_back(r.live_curve[bin]);
        s.median_curve[bin] = Spread(at).median;
    }
    return s;
}

BALANCE PlayBalance(int seeds, int workers) {
    BALANCE balance;
    balance.seeds = seeds;
    const int jobs = kBalanceMaps * kPlayerCount * seeds;
    auto setup_of = [seeds](int job) {
        SESSION_SETUP setup;
        setup.seed = static_cast<std::uint64_t>(job % seeds + 1);
        setup.player = kPlayers[(job / seeds) % kPlayerCount];
        setup.map_index = job / (seeds * kPlayerCount);
        return setup;
    };
    std::vector<STAGE_RESULT> results(static_cast<std::size_t>(jobs));
    RunGames(jobs, workers, [&](int job) {
        StageSession session(setup_of(job));
        STAGE_RESULT r;
        // A stage without an outcome counts as lost, with nothing alive.
        results[static_cast<std::size_t>(job)] = session.PlayToOutcome(r) ? r : STAGE_RESULT{};
    });
    std::vector<STAGE_RESULT> stages[kBalanceMaps][kPlayerCount];
    for (int job = 0; job < jobs; ++job) {
        const SESSION_SETUP setup = setup_of(job);
        stages[setup.map_index][static_cast<int>(setup.player)].push_back(results[static_cast<std::size_t>(job)]);
    }
    for (int map = 0; map < kBalanceMaps; ++map)
        for (int p = 0; p < kPlayerCount; ++p) balance.maps[map][p] = Summarize(stages[map][p]);
    return balance;
}

std::string FormatBalance(const BALANCE& balance) {
    std::string out;
    char line[256];
    for (int map = 0; map < kBalanceMaps; ++map) {
        std::snprintf(line, sizeof line, "map %d (%s), %d seeds\n", map, map % 2 ? "Sheet3" : "Sheet2", balance.seeds);
        out += line;
        std::snprintf(line, sizeof line, "  %-9s %5s   %-22s %-22s %s\n", "player", "wins", "alive at boss",
                      "lost on road", "stage seconds");
        out += line;
        for (int p = 0; p < kPlayerCount; ++p) {
            const PLAYER_SUMMARY& s = balance.maps[map][p];
            std::snprintf(line, sizeof line, "  %-9s %5s   %-22s %-22s %s\n", PlayerName(kPlayers[p]),
                          Percent(s.WinRate()).c_str(), Triple(s.alive_at_boss).c_str(),
                          Triple(s.lost_on_road).c_str(), Triple(s.seconds).c_str());
            out += line;
        }
    }
    out += "  (min / median / max)\nwin rates:";
    for (int map = 0; map < kBalanceMaps; ++map) {
        out += map ? "; map " : " map ";
        out += std::to_string(map);
        for (int p = 0; p < kPlayerCount; ++p)
            out += std::string(" ") + PlayerName(kPlayers[p]) + " " + Percent(balance.maps[map][p].WinRate());
    }
    return out + "\n";
}

int RunBalance(int seeds, const std::string& map_data_file, const std::string& plot_file) {
    if (!map_data_file.empty()) {
        std::string text, error;
        std::uint64_t too_large = 0;
        if (!engine::ReadTextFile(map_data_file, "map data", text, error, MapDataReader::kMaxTextBytes, &too_large) &&
            !too_large) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 2;
        }
        MapDataReader::UseFile(map_data_file);
        // The stages run with the log silenced: say here what the map reader would say.
        // A map that stops its stage would give a report of empty stages: its line, exit 1.
        CommonSheetData sheets;
        std::string problem;
        bool b_stopped = false;
        if (too_large) {
            std::fprintf(stderr, "spearsquad: map data %s: %s\n", map_data_file.c_str(),
                         MapDataReader::SizeProblem(too_large).c_str());
            b_stopped = true;
        } else if (!MapDataReader::ReadSheets(text, sheets, problem)) {
            std::fprintf(stderr, "spearsquad: map data %s: %s\n", map_data_file.c_str(), problem.c_str());
            b_stopped = true;
        } else {
            for (int map = 0; map < kBalanceMaps; ++map) {
                std::string map_problem;
                MapDataReader::FindMap(sheets, map, map_problem);
                if (!map_problem.empty())
                    std::fprintf(stderr, "spearsquad: map data %s: %s\n", map_data_file.c_str(), map_problem.c_str());
                b_stopped = b_stopped || !map_problem.empty();
            }
        }
        if (b_stopped) return 1;
    }
    const auto quiet = engine::SetLogSink([](std::string_view) {});   // the loader's lines, per stage
    const int workers = DefaultWorkerCount();
    const auto start = std::chrono::steady_clock::now();
    const BALANCE balance = PlayBalance(seeds, workers);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::SetLogSink(quiet);
    std::printf("balance: %d stages on %d workers in %.1f s\n", kBalanceMaps * kPlayerCount * seeds, workers, took);
    std::fputs(FormatBalance(balance).c_str(), stdout);
    if (!plot_file.empty()) {
        std::string error;
        if (!SaveBalancePlot(balance, plot_file, error)) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 1;
        }
        std::printf("balance plot: %s\n", plot_file.c_str());
    }
    return 0;
}

}  // namespace tools
