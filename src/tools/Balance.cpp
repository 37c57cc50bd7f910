/*
 * Plays many headless stages and reduces them to a text report. RunBalance checks a given map file
 * first, then has PlayBalance run the games, where a single job number encodes seed, player and
 * map. Each job writes only its own element of a preallocated vector, and the results are grouped
 * by map and player after RunGames returns. Summarize turns each group into spreads and a median
 * curve, which FormatBalance prints and the optional picture reuses.
 */
#include "tools/Balance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "content/Campaign.h"
#include "core/CommonSheetData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextFile.h"
#include "engine/platform/Log.h"
#include "stage/MapDataReader.h"
#include "tools/BalancePlot.h"
#include "tools/GameJobs.h"

namespace tools {

namespace {

// The order must match the enumerators' integer values: PlayBalance files results under the enum
// value, while FormatBalance labels column p with kPlayers[p].
constexpr PLAYER kPlayers[kPlayerCount] = {PLAYER::IDLE, PLAYER::RANDOM, PLAYER::BUILT_IN};

// Adding 0.5 before the cut rounds to the nearest percent: 0.666 becomes 66.6, then 67.1, and
// prints as 67%.
std::string Percent(float rate) { return std::to_string(static_cast<int>(rate * 100.0f + 0.5f)) + "%"; }

// Whole values print without a decimal and others with one: 12 gives "12", 12.5 gives "12.5". The
// test sees the unrounded value, so 6.96 prints as "7.0". v must fit an int for the cast to be
// defined.
std::string Number(float v) {
    char buf[32];
    if (v == static_cast<float>(static_cast<int>(v)))
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string Triple(const SPREAD& s) { return Number(s.min) + " / " + Number(s.median) + " / " + Number(s.max); }

// The campaign's curve, a line a stage: the win rates, what the built-in player brings to the
// boss and how long its battle and stage take (medians), and the share of the road's enemies
// that random steering fells.
std::string CampaignCurve(const BALANCE& balance) {
    std::string out = "stage  idle random built-in  at boss  boss s  stage s  random fells\n";
    char line[160];
    float total = 0;
    for (std::size_t map = 0; map < balance.maps.size(); ++map) {
        const auto& m = balance.maps[map];
        const PLAYER_SUMMARY& built_in = m[static_cast<int>(PLAYER::BUILT_IN)];
        // The temporary strings behind the c_str() calls live until the whole call ends, so the
        // pointers hold while snprintf reads them. The column widths have to follow the heading
        // above.
        std::snprintf(line, sizeof line, "%5zu %5s %6s %8s %8s %7.1f %8.1f %13s\n", map + 1,
                      Percent(m[static_cast<int>(PLAYER::IDLE)].WinRate()).c_str(),
                      Percent(m[static_cast<int>(PLAYER::RANDOM)].WinRate()).c_str(), Percent(built_in.WinRate()).c_str(),
                      Number(built_in.alive_at_boss.median).c_str(), built_in.boss_seconds.median, built_in.seconds.median,
                      Percent(m[static_cast<int>(PLAYER::RANDOM)].felled_share.median).c_str());
        out += line;
        total += built_in.seconds.median;
    }
    // This adds up the medians of the single stages, which need not equal the median length of a
    // whole campaign run.
    std::snprintf(line, sizeof line, "the built-in player's median stage seconds summed: %.0f\n", total);
    return out + line;
}

}  // namespace

// Sorts its own copy, so the caller's order is untouched. An even count averages the two middle
// values: 4, 1, 10, 3 sorts to 1, 3, 4, 10 and gives min 1, median 3.5, max 10.
SPREAD Spread(std::vector<float> values) {
    // Without this return, front() and back() would read an empty vector and n / 2 - 1 would wrap
    // around.
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const float median = n % 2 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
    return {values.front(), median, values.back()};
}

// Gathers each measure into its own list and lets Spread reduce it, so the figures in one summary
// may come from different stages. An empty input leaves every figure at 0.
PLAYER_SUMMARY Summarize(const std::vector<STAGE_RESULT>& stages) {
    PLAYER_SUMMARY s;
    std::vector<float> alive, lost, seconds, boss, felled;
    for (const STAGE_RESULT& r : stages) {
        ++s.stages;
        s.wins += r.b_win;
        alive.push_back(static_cast<float>(r.live_at_boss));
        lost.push_back(static_cast<float>(r.lost_on_road));
        seconds.push_back(r.seconds);
        // Stages that ended before the boss are left out, since their times would distort the
        // median; if none reached it, the spread is all 0.
        if (r.b_reached_boss) boss.push_back(r.boss_seconds);
        // A road without enemies counts as a share of 0 instead of dividing by zero.
        felled.push_back(r.enemies ? static_cast<float>(r.felled_on_road) / static_cast<float>(r.enemies) : 0.0f);
    }
    s.alive_at_boss = Spread(alive);
    s.lost_on_road = Spread(lost);
    s.seconds = Spread(seconds);
    s.boss_seconds = Spread(boss);
    s.felled_share = Spread(felled);
    // Each bin takes its median across the stages on its own, so the resulting curve need not
    // match any single stage played.
    for (int bin = 0; bin < kCurveBins; ++bin) {
        std::vector<float> at;
        for (const STAGE_RESULT& r : stages) at.push_back(r.live_curve[bin]);
        s.median_curve[bin] = Spread(at).median;
    }
    return s;
}

BALANCE PlayBalance(int seeds, int workers, int map_count, bool b_campaign) {
    BALANCE balance;
    balance.seeds = seeds;
    balance.b_campaign = b_campaign;
    balance.maps.resize(static_cast<std::size_t>(map_count));
    const int jobs = map_count * kPlayerCount * seeds;
    // Decodes a job number, with the seed changing fastest, then the player, then the map. With 5
    // seeds and 3 players, job 23 gets seed 23 % 5 + 1 = 4, player (23 / 5) % 3 = 1, which is
    // RANDOM, and map 23 / 15 = 1.
    auto setup_of = [seeds, b_campaign](int job) {
        SESSION_SETUP setup;
        setup.seed = static_cast<std::uint64_t>(job % seeds + 1);
        setup.player = kPlayers[(job / seeds) % kPlayerCount];
        setup.map_index = job / (seeds * kPlayerCount);
        setup.b_campaign = b_campaign;
        return setup;
    };
    // Sized in full before the jobs start, so no element moves while workers write theirs.
    std::vector<STAGE_RESULT> results(static_cast<std::size_t>(jobs));
    RunGames(jobs, workers, [&](int job) {
        StageSession session(setup_of(job));
        STAGE_RESULT r;
        // A stage without an outcome counts as lost, with nothing alive.
        results[static_cast<std::size_t>(job)] = session.PlayToOutcome(r) ? r : STAGE_RESULT{};
    });
    std::vector<std::array<std::vector<STAGE_RESULT>, kPlayerCount>> stages(static_cast<std::size_t>(map_count));
    // Decoding with the same setup_of keeps the grouping in step with what was played. Going
    // through the jobs in number order also makes each group's seed order independent of which
    // worker finished first.
    for (int job = 0; job < jobs; ++job) {
        const SESSION_SETUP setup = setup_of(job);
        stages[static_cast<std::size_t>(setup.map_index)][static_cast<int>(setup.player)].push_back(
            results[static_cast<std::size_t>(job)]);
    }
    for (int map = 0; map < map_count; ++map)
        for (int p = 0; p < kPlayerCount; ++p)
            balance.maps[static_cast<std::size_t>(map)][p] = Summarize(stages[static_cast<std::size_t>(map)][p]);
    return balance;
}

std::string FormatBalance(const BALANCE& balance) {
    std::string out;
    char line[256];
    const int map_count = static_cast<int>(balance.maps.size());
    for (int map = 0; map < map_count; ++map) {
        // Even map numbers are labelled Sheet2 and odd ones Sheet3; in a campaign, map 3 prints as
        // stage 4 on Sheet3.
        if (balance.b_campaign)
            std::snprintf(line, sizeof line, "stage %d (chapter %d, %s), %d seeds\n", map + 1,
                          content::ChapterOfMap(map) + 1, map % 2 ? "Sheet3" : "Sheet2", balance.seeds);
        else
            std::snprintf(line, sizeof line, "map %d (%s), %d seeds\n", map, map % 2 ? "Sheet3" : "Sheet2", balance.seeds);
        out += line;
        // Uses the same format as the player rows below; change both together or the columns drift
        // apart.
        std::snprintf(line, sizeof line, "  %-9s %5s   %-22s %-22s %-22s %s\n", "player", "wins", "alive at boss",
                      "lost on road", "stage seconds", "felled");
        out += line;
        for (int p = 0; p < kPlayerCount; ++p) {
            const PLAYER_SUMMARY& s = balance.maps[map][p];
            std::snprintf(line, sizeof line, "  %-9s %5s   %-22s %-22s %-22s %s\n", PlayerName(kPlayers[p]),
                          Percent(s.WinRate()).c_str(), Triple(s.alive_at_boss).c_str(),
                          Triple(s.lost_on_road).c_str(), Triple(s.seconds).c_str(),
                          Percent(s.felled_share.median).c_str());
            out += line;
        }
    }
    out += "  (min / median / max)\n";
    if (balance.b_campaign) out += CampaignCurve(balance);
    out += "win rates:";
    const char* unit = balance.b_campaign ? "stage" : "map";
    for (int map = 0; map < map_count; ++map) {
        // Campaign stages are counted from 1 and plain maps from 0, as in the blocks above; the
        // semicolon goes before every entry but the first.
        out += std::string(map ? "; " : " ") + unit + " " + std::to_string(balance.b_campaign ? map + 1 : map);
        for (int p = 0; p < kPlayerCount; ++p)
            out += std::string(" ") + PlayerName(kPlayers[p]) + " " +
                   Percent(balance.maps[static_cast<std::size_t>(map)][p].WinRate());
    }
    return out + "\n";
}

int RunBalance(int seeds, const std::string& map_data_file, const std::string& plot_file) {
    if (!map_data_file.empty()) {
        std::string text, error;
        std::uint64_t too_large = 0;
        // An oversized file passes this test on purpose: too_large is then set, and the problem is
        // reported below with exit code 1. Other read failures end here with 2.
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
            // Goes through all the maps without stopping at the first problem, so one run reports
            // what is wrong with each.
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
    // Despite its name, quiet holds what SetLogSink returned, which is handed back once the games
    // are over. The returns above come before the swap and those below after the restore.
    const auto quiet = engine::SetLogSink([](std::string_view) {});   // the loader's lines, per stage
    const int workers = DefaultWorkerCount();
    const auto start = std::chrono::steady_clock::now();
    const bool b_campaign = map_data_file.empty();
    // A chapter has two stages, so five chapters would make ten maps, numbered 0 to 9.
    const int map_count = b_campaign ? 2 * content::kChapterCount : kBalanceMaps;
    const BALANCE balance = PlayBalance(seeds, workers, map_count, b_campaign);
    // Taken before formatting and plotting, so the time covers playing and summarising only.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::SetLogSink(quiet);
    std::printf("balance: %d stages on %d workers in %.1f s\n", map_count * kPlayerCount * seeds, workers, took);
    std::fputs(FormatBalance(balance).c_str(), stdout);
    // The report is already printed at this point, so a picture that cannot be saved changes the
    // exit code but loses no figures.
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
