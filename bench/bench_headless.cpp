// A whole stage headless as its own process, start-up and exit included: the game binary run
// with --headless and no --trace from launch to the end of the map's first stage (its win,
// loss or failure), idle and with the built-in player. The budget: at least 1000 times faster
// than real time, counting the child's CPU time (user + system).
//
// Each iteration runs every binary once in turn, so that an older build given beside this one
// meets the same machine load; the counters are each binary's median:
//   <name>_ms   CPU milliseconds of one whole process
//   <name>_x    game seconds of the stage per CPU second
//   ratio       this build's CPU time over the older one's (with BENCH_BASELINE)
// Environment: BENCH_BASELINE=/path/to/an/older/spearsquad, BENCH_MAP_DATA=file[:file...]
// (more maps beside the packaged one). Pin the program to one core (taskset): the children
// inherit it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <vector>

#include "support/Median.h"

namespace {

struct BINARY {
    std::string name;
    std::string path;
};

// The child's CPU seconds, or a negative value when it could not run or failed.
double ChildCpuSeconds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1.0;
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<std::string> GameArgs(const std::string& binary, const std::string& map, bool b_autoplay, long frames) {
    std::vector<std::string> args = {binary, "--headless", "--seed", "1", "--map-data", map, "--frames", std::to_string(frames)};
    if (b_autoplay) args.push_back("--autoplay");
    return args;
}

// The rendered frames until the first stage of the map ends (two fixed steps a frame), read
// from one traced run; 0 if it never ends within a long run.
long StageFrames(const std::string& binary, const std::string& map, bool b_autoplay) {
    char trace[] = "/tmp/bench_headless_XXXXXX";
    const int fd = mkstemp(trace);
    if (fd < 0) return 0;
    close(fd);
    std::vector<std::string> args = GameArgs(binary, map, b_autoplay, 20000);
    args.push_back("--trace");
    args.push_back(trace);
    long frames = 0;
    if (ChildCpuSeconds(args) >= 0.0) {
        std::ifstream in(trace);
        long step = 0;
        for (std::string line; std::getline(in, line);) {
            ++step;
            if (line.find("\"phase\":\"BOSS_BATTLE_WIN\"") != std::string::npos ||
                line.find("\"phase\":\"BOSS_BATTLE_LOSE\"") != std::string::npos ||
                line.find("\"phase\":\"FAIL\"") != std::string::npos) {
                frames = (step + 1) / 2;
                break;
            }
        }
    }
    std::remove(trace);
    return frames;
}

void WholeStage(benchmark::State& state, const std::vector<BINARY>& binaries, const std::string& map, bool b_autoplay) {
    const long frames = StageFrames(binaries.front().path, map, b_autoplay);
    if (frames <= 0) {
        state.SkipWithError("the stage did not end (or the game failed)");
        return;
    }
    std::vector<std::vector<double>> cpu(binaries.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < binaries.size(); ++i) {
            const double seconds = ChildCpuSeconds(GameArgs(binaries[i].path, map, b_autoplay, frames));
            if (seconds < 0.0) {
                state.SkipWithError(("the game failed: " + binaries[i].path).c_str());
                return;
            }
            cpu[i].push_back(seconds);
        }
    }
    const double game_seconds = static_cast<double>(frames) / 30.0;
    state.counters["frames"] = static_cast<double>(frames);
    std::vector<double> medians(binaries.size());
    for (std::size_t i = 0; i < binaries.size(); ++i) {
        medians[i] = bench::Median(cpu[i]);
        state.counters[binaries[i].name + "_ms"] = medians[i] * 1e3;
        state.counters[binaries[i].name + "_x"] = medians[i] > 0.0 ? game_seconds / medians[i] : 0.0;
    }
    if (binaries.size() > 1 && medians[1] > 0.0) state.counters["ratio"] = medians[0] / medians[1];
}

std::vector<std::string> Split(const char* text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = text; c && *c; ++c) {
        if (*c == ':') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += *c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string Stem(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
    static std::vector<BINARY> binaries = {{"this", SPEAR_GAME_BINARY}};
    if (const char* baseline = std::getenv("BENCH_BASELINE"); baseline && *baseline) binaries.push_back({"baseline", baseline});
    std::vector<std::pair<std::string, std::string>> maps = {{"packaged", SPEAR_SOURCE_DIR "/assets/mapdata/mapdata.json"}};
    int extra = 0;
    for (const std::string& file : Split(std::getenv("BENCH_MAP_DATA"))) maps.push_back({Stem(file) + std::to_string(++extra), file});
    for (const auto& [name, file] : maps)
        for (const bool b_autoplay : {false, true})
            benchmark::RegisterBenchmark(("BM_WholeStageProcess/" + name + (b_autoplay ? "/autoplay" : "/idle")).c_str(),
                                         [file = file, b_autoplay](benchmark::State& state) {
                                             WholeStage(state, binaries, file, b_autoplay);
                                         })
                ->Iterations(9)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
