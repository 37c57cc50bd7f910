// A whole stage played by the built-in player, heard through --audio wave:FILE: the recording
// is not silent, the louder moments of the effects come with the trace's events (joins, a
// seizure, the win), the run never falls silent for 2 s (the music), and a muted game (--mute or the player's
// setting) records silence. The recording is rendered by the game's clock, sample-exact with
// the trace's steps, so the stage takes no real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>
#include "../support/FrozenMapData.h"

namespace {

constexpr int kWindowsPerSecond = 20;   // loudness is the peak of each 50 ms

std::string TempPath(const char* stem) {
    std::string path = std::string("/tmp/") + stem + "_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) close(fd);
    return path;
}

// Peak per window over all channels, read from the RIFF chunks (32-bit float or 16-bit samples).
std::vector<float> Loudness(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) { std::uint32_t v; std::memcpy(&v, &d[at], 4); return v; };
    auto u16 = [&](std::size_t at) { std::uint16_t v; std::memcpy(&v, &d[at], 2); return v; };
    int channels = 0, bits = 0;
    rate = 0;
    std::vector<float> windows;
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0) return windows;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(&d[at], "fmt ", 4) == 0) {
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(&d[at], "data", 4) == 0 && channels > 0 && rate > 0) {
            const std::size_t bytes = bits / 8;
            const std::size_t frames = std::min<std::size_t>(size, d.size() - body) / (bytes * channels);
            const std::size_t per_window = static_cast<std::size_t>(rate / kWindowsPerSecond);
            for (std::size_t f = 0; f < frames; ++f) {
                if (f % per_window == 0) windows.push_back(0.0f);
                for (int c = 0; c < channels; ++c) {
                    const std::size_t p = body + (f * channels + c) * bytes;
                    float v = 0.0f;
                    if (bits == 32) std::memcpy(&v, &d[p], 4);
                    else if (bits == 16) v = static_cast<std::int16_t>(u16(p)) / 32768.0f;
                    windows.back() = std::max(windows.back(), std::abs(v));
                }
            }
        }
        at = body + size + (size & 1);
    }
    return windows;
}

// The raw value of the top-level field `name` in a trace line (before the member list).
std::string Field(const std::string& line, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    std::size_t b = line.find(key);
    if (b == std::string::npos) return {};
    b += key.size();
    if (line[b] == '"') return line.substr(b + 1, line.find('"', b + 1) - b - 1);
    return line.substr(b, line.find_first_of(",}", b) - b);
}

// Every member's state in list order.
std::vector<std::string> MemberStates(const std::string& line) {
    std::vector<std::string> states;
    const std::size_t begin = line.find("\"members\":[");
    const std::size_t end = line.find(']', begin);
    for (std::size_t at = line.find("\"state\":\"", begin); at < end; at = line.find("\"state\":\"", at)) {
        at += 9;
        states.push_back(line.substr(at, line.find('"', at) - at));
    }
    return states;
}

struct MOMENT {
    const char* what;
    double seconds;
};

struct HEARD {
    std::vector<float> loudness;
    std::vector<MOMENT> moments;           // joins, seizures, the win
    double run_from = 0, run_to = 0;       // the run phase, seconds
    int exit_code = -1;
};

HEARD PlayAndListen(const std::string& extra) {
    const std::string wav = TempPath("stage_sound_wav");
    const std::string trace = TempPath("stage_sound_trace");
    HEARD h;
    const std::string cmd = std::string(SPEAR_GAME_BINARY) + " --headless --autoplay --map-data " SPEAR_FROZEN_MAP_DATA " --audio wave:" + wav +
                            " --trace " + trace + " " + extra + " > /dev/null";
    h.exit_code = std::system(cmd.c_str());
    int rate = 0;
    h.loudness = Loudness(wav, rate);
    std::ifstream in(trace);
    std::vector<std::string> before;
    std::string phase_before;
    for (std::string line; std::getline(in, line);) {
        const double t = std::atof(Field(line, "step").c_str()) / 60.0;
        const std::string phase = Field(line, "phase");
        if (phase == "RUN" && phase_before != "RUN" && h.run_from == 0) h.run_from = t;
        if (phase != "RUN" && phase_before == "RUN" && h.run_to == 0) h.run_to = t;
        if (phase == "BOSS_BATTLE_WIN" && phase_before != phase) h.moments.push_back({"win", t});
        const std::vector<std::string> states = MemberStates(line);
        for (std::size_t i = 0; i < states.size() && i < before.size(); ++i) {
            if (before[i] == "HOLD" && states[i] == "HOLD_OUT") h.moments.push_back({"join", t});
            if (before[i] != "TAKE_AWAY" && states[i] == "TAKE_AWAY") h.moments.push_back({"seizure", t});
        }
        before = states;
        phase_before = phase;
    }
    std::remove(wav.c_str());
    std::remove(trace.c_str());
    return h;
}

float PeakBetween(const std::vector<float>& loudness, double from, double to) {
    float peak = 0.0f;
    for (auto i = static_cast<std::size_t>(std::max(0.0, from) * kWindowsPerSecond);
         i < loudness.size() && i < static_cast<std::size_t>(to * kWindowsPerSecond); ++i)
        peak = std::max(peak, loudness[i]);
    return peak;
}

TEST(StageSoundTest, WholeStageIsHeardWithItsEventsAndNeverSilentInTheRun) {
    // 1350 frames: through the win and its fanfare. With the music, for its steady sound; the
    // effects alone (--no-music) for the events' (the music is mixed about as loud as the cues
    // and ducks under them, and the master's limiter caps every peak alike).
    const HEARD with_music = PlayAndListen("--frames 1350");
    ASSERT_EQ(with_music.exit_code, 0);
    ASSERT_GT(with_music.loudness.size(), 44u * kWindowsPerSecond) << "a recording as long as the run";
    ASSERT_GT(with_music.run_to, with_music.run_from + 10.0);
    std::vector<float> run(with_music.loudness.begin() + static_cast<long>(with_music.run_from * kWindowsPerSecond),
                           with_music.loudness.begin() + static_cast<long>(with_music.run_to * kWindowsPerSecond));
    std::vector<float> sorted = run;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(sorted[sorted.size() / 2], 0.03f) << "the run is heard";

    const HEARD h = PlayAndListen("--frames 1350 --no-music");
    ASSERT_EQ(h.exit_code, 0);
    ASSERT_EQ(h.moments.size(), with_music.moments.size()) << "the music changes nothing in the game";

    // Each event stands out from the second and a half before it: its loudest 50 ms right after
    // (the win's fanfare swells to its chord within 1.2 s) is well above the usual (median)
    // loudness just before. A sound starts at its event's step, which may fall late in a 50 ms
    // window: each event is looked for from one window before its step.
    constexpr double kSlack = 1.0 / kWindowsPerSecond;
    auto usual_before = [&](double t) {
        std::vector<float> w(h.loudness.begin() + static_cast<long>(std::max(0.0, t - 1.5 - kSlack) * kWindowsPerSecond),
                             h.loudness.begin() + static_cast<long>((t - kSlack) * kWindowsPerSecond));
        std::sort(w.begin(), w.end());
        return w.empty() ? 0.0f : w[w.size() / 2];
    };
    int joins = 0, seizures = 0, wins = 0;
    std::vector<bool> near_event(h.loudness.size(), false);
    float event_peaks = 0.0f;
    for (const MOMENT& m : h.moments) {
        SCOPED_TRACE(std::string(m.what) + " at " + std::to_string(m.seconds) + " s");
        const double within = std::string(m.what) == "win" ? 1.2 : 0.3;
        const float peak = PeakBetween(h.loudness, m.seconds - kSlack, m.seconds + within);
        EXPECT_GE(peak, 1.5f * usual_before(m.seconds));
        event_peaks += peak;
        for (auto i = static_cast<std::size_t>(std::max(0.0, m.seconds - 0.5) * kWindowsPerSecond);
             i < near_event.size() && i < static_cast<std::size_t>((m.seconds + within + 0.5) * kWindowsPerSecond); ++i)
            near_event[i] = true;
        joins += std::string(m.what) == "join";
        seizures += std::string(m.what) == "seizure";
        wins += std::string(m.what) == "win";
    }
    EXPECT_GT(joins, 0);
    EXPECT_GT(seizures, 0);
    EXPECT_EQ(wins, 1);
    // And the events are what is loud: right after them the recording is, on average, well
    // above the run's stretches away from any of them (same-length windows).
    float other_peaks = 0.0f;
    int others = 0;
    const auto first = static_cast<std::size_t>(h.run_from * kWindowsPerSecond);
    const auto last = static_cast<std::size_t>(h.run_to * kWindowsPerSecond);
    for (std::size_t i = first; i + 6 <= last; i += 6) {
        if (std::any_of(near_event.begin() + static_cast<long>(i), near_event.begin() + static_cast<long>(i + 6),
                        [](bool b) { return b; }))
            continue;
        other_peaks += *std::max_element(h.loudness.begin() + static_cast<long>(i), h.loudness.begin() + static_cast<long>(i + 6));
        ++others;
    }
    ASSERT_GT(others, 10);
    EXPECT_GT(event_peaks / static_cast<float>(h.moments.size()), 1.5f * other_peaks / static_cast<float>(others));

    // Never 2 s without sound in the run (quiet = below -46 dB).
    int quiet = 0, longest_quiet = 0;
    for (float v : run) {
        quiet = v < 0.005f ? quiet + 1 : 0;
        longest_quiet = std::max(longest_quiet, quiet);
    }
    EXPECT_LT(longest_quiet, 2 * kWindowsPerSecond);
}

TEST(StageSoundTest, MutedStageRecordsSilence) {
    // --mute, and the player's sound setting switched off in the saved progress.
    const std::string saved = TempPath("stage_sound_saved");
    std::ofstream(saved) << R"({"version":1,"map_index":0,"stage":1,"settings":{"sound":false,"haptics":true,"language":""}})";
    for (const std::string& flags : {std::string("--mute"), "--save " + saved}) {
        SCOPED_TRACE(flags);
        const HEARD h = PlayAndListen("--frames 120 " + flags);
        ASSERT_EQ(h.exit_code, 0);
        ASSERT_GT(h.loudness.size(), 3u * kWindowsPerSecond);
        EXPECT_EQ(PeakBetween(h.loudness, 0.0, 1e9), 0.0f);
    }
    std::remove(saved.c_str());
}

TEST(StageSoundTest, SameRunRecordsTheSameFile) {
    std::vector<std::vector<char>> files;
    for (int i = 0; i < 2; ++i) {
        const std::string wav = TempPath("stage_sound_same");
        const std::string cmd = std::string(SPEAR_GAME_BINARY) + " --headless --autoplay --map-data " SPEAR_FROZEN_MAP_DATA " --seed 7 --frames 300 --audio wave:" +
                                wav + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(wav, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(wav.c_str());
    }
    EXPECT_EQ(files[0].size(), 46u + 300u * 1470u * 8u) << "exactly the run's time";
    EXPECT_TRUE(files[0] == files[1]);
}

}  // namespace
