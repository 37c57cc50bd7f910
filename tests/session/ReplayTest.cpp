/*
 * Checks that a recorded stage survives being turned into bytes and into link text, and that
 * anything damaged or invalid is refused with a message. A Replay goes through CheckReplay and
 * EncodeReplay to bytes and through ReplayToText to text; ReplayFromText and DecodeReplay lead
 * back. Two builders supply the input: one imitates a finger and serves the size limits, the other
 * adds extreme values to it for the exact comparisons.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "session/Replay.h"

namespace {

using session::Replay;
using session::REPLAY_FRAME;

// A finger steering for `seconds`: presses of 0.3 to 3 s with gaps, the finger sliding towards
// a target with a tremor of about a pixel, read at a 30 Hz frame rate whose steps jitter
// (mostly 2, sometimes 1 or 3) as a real window's do.
Replay HumanLikeStage(unsigned seed, double seconds) {
    // The same seed gives the same stage on each run with one standard library. The distributions
    // may differ between libraries, so the size limits below need some slack.
    std::mt19937 rng(seed);
    std::normal_distribution<double> tremor(0.0, 0.8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Replay r;
    r.map_data_hash = 0x1234567890abcdefull;
    r.map_index = 3;
    r.random_state[0] = 0xdeadbeef;
    r.random_state[1] = 1;
    r.random_state[2] = 2;
    r.random_state[3] = 0x80000000u;
    // A replay needs a screen, and this one applies from frame 0; CheckReplay refuses a replay
    // with none.
    r.screens = {{0, 540, 960}};
    const int frames = static_cast<int>(seconds * 30);
    bool held = false;
    // The finger starts up and first comes down at frame 15, half a second in at 30 frames a
    // second.
    int until = 15;
    double finger = 270, target = 270, anchor = 270;
    for (int i = 0; i < frames; ++i) {
        if (i >= until) {
            held = !held;
            // In frames at 30 Hz: a press lasts 9 to 88 of them, about 0.3 to 2.9 s, and a gap 3
            // to 32, about 0.1 to 1.1 s.
            until = i + static_cast<int>(held ? 9 + unit(rng) * 80 : 3 + unit(rng) * 30);
            if (held) {
                anchor = finger;
                target = anchor + (unit(rng) - 0.5) * 200;
            }
        }
        // A chance of 0.05 per held frame picks a new target about every 20 frames, at most 100 to
        // either side of where the press began.
        if (held && unit(rng) < 0.05) target = anchor + (unit(rng) - 0.5) * 200;
        // Two touch moves a frame (60 Hz), the last one read.
        for (int k = 0; k < 2; ++k) finger += (target - finger) * 0.2 + tremor(rng);
        REPLAY_FRAME f;
        const double jitter = unit(rng);
        // One frame in ten gets 1 step, one in ten gets 3 and the rest 2, so the mean is 2, or 60
        // steps a second.
        f.steps = jitter < 0.1 ? 1 : jitter > 0.9 ? 3 : 2;
        f.b_held = held;
        f.b_touch = held;
        // The side is where the finger is relative to the start of the press, with 0.01 either way
        // counting as neither. It stays unset while the finger is up, since CheckReplay refuses a
        // side without a press.
        if (held) f.side = finger > anchor + 0.01 ? 1 : finger < anchor - 0.01 ? -1 : 0;
        r.frames.push_back(f);
    }
    return r;
}

// Every field and every kind of frame: fractions, negative and huge positions, all step counts.
Replay EveryKindOfFrame() {
    Replay r = HumanLikeStage(5, 20);
    r.map_index = 123456;
    r.language = Replay::LANGUAGE::JAPANESE;
    r.text_size = 1;
    r.b_press_at_init = true;
    r.press_x_at_init = 123.25f;
    r.b_held_before = true;
    r.b_touch_before = true;
    r.stage_hash = 0xfedcba9876543210ull;
    r.carry = {{5.8667f, 0, -1e-3f}, {5.5f, 1, 2}, 0, 2400, 3, -7, 2147483647};
    // The frames of the changes must rise and lie within the 600 frames of this stage. 100 and 101
    // put two changes directly after each other, the second with a safe area.
    r.screens = {{0, 540, 960}, {100, 960, 540}, {101, 1170, 2532, true, 0.0f, 102.5f, 1170.0f, 2300.0f}};
    const float positions[][2] = {{0, 0}, {12.5f, 3.25f}, {-4, 70000}, {65535, 1e-30f}, {-0.0f, 1}};
    for (std::size_t i = 0; i < r.frames.size(); i += 7) {
        REPLAY_FRAME& f = r.frames[i];
        // i moves in steps of 7, which shares no factor with 9 or 5, so all step counts from 0 to
        // 8 and all five positions come up. 8 is the highest count used, as 9 is refused.
        f.steps = static_cast<std::uint8_t>(i % 9);
        // A touch is set only on a held frame, and only for odd i, so held frames without a touch
        // occur as well.
        f.b_touch = f.b_held && i % 2;
        f.b_exact = true;
        f.x = positions[i % 5][0];
        f.y = positions[i % 5][1];
    }
    return r;
}

// Positions count only in frames marked exact; in the others x and y may differ unnoticed.
bool SameFrames(const Replay& a, const Replay& b) {
    if (a.frames.size() != b.frames.size()) return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const REPLAY_FRAME& x = a.frames[i];
        const REPLAY_FRAME& y = b.frames[i];
        if (x.steps != y.steps || x.b_held != y.b_held || x.b_touch != y.b_touch || x.side != y.side ||
            x.b_exact != y.b_exact)
            return false;
        // Compared as bytes, because == would take -0.0 and 0 for equal and miss a lost sign.
        if (x.b_exact && (std::memcmp(&x.x, &y.x, 4) != 0 || std::memcmp(&x.y, &y.y, 4) != 0)) return false;
    }
    return true;
}

TEST(ReplayTest, WhatIsWrittenIsReadBackBitForBit) {
    const Replay r = EveryKindOfFrame();
    std::string error;
    // Checked before encoding, so that a mistake in the builder is not taken for one in the
    // encoding.
    ASSERT_TRUE(session::CheckReplay(r, error)) << error;
    const std::string bytes = session::EncodeReplay(r);
    Replay back;
    ASSERT_TRUE(session::DecodeReplay(bytes, back, error)) << error;
    EXPECT_EQ(back.version, Replay::kVersion);
    EXPECT_EQ(back.map_data_hash, r.map_data_hash);
    EXPECT_EQ(back.map_index, r.map_index);
    EXPECT_EQ(0, std::memcmp(back.random_state, r.random_state, sizeof r.random_state));
    EXPECT_EQ(back.language, r.language);
    EXPECT_EQ(back.text_size, r.text_size);
    EXPECT_EQ(back.b_press_at_init, r.b_press_at_init);
    EXPECT_EQ(back.press_x_at_init, r.press_x_at_init);
    EXPECT_EQ(back.b_held_before, r.b_held_before);
    EXPECT_EQ(back.b_touch_before, r.b_touch_before);
    EXPECT_EQ(back.stage_hash, r.stage_hash);
    EXPECT_EQ(0, std::memcmp(&back.carry, &r.carry, sizeof r.carry));
    ASSERT_EQ(back.screens.size(), r.screens.size());
    for (std::size_t i = 0; i < r.screens.size(); ++i) {
        EXPECT_EQ(back.screens[i].frame, r.screens[i].frame);
        EXPECT_EQ(back.screens[i].width, r.screens[i].width);
        EXPECT_EQ(back.screens[i].height, r.screens[i].height);
        EXPECT_EQ(back.screens[i].b_safe_area, r.screens[i].b_safe_area);
        EXPECT_EQ(back.screens[i].safe_y, r.screens[i].safe_y);
        EXPECT_EQ(back.screens[i].safe_height, r.screens[i].safe_height);
    }
    EXPECT_TRUE(SameFrames(back, r));
    EXPECT_EQ(back.Steps(), r.Steps());
}

TEST(ReplayTest, AnEmptyStageAndALongOneRoundTrip) {
    // Zero frames is a valid replay. The 200000 equal frames must also encode to no more than
    // kMaxBytes, since the decoder refuses anything larger.
    for (const std::size_t frames : {std::size_t(0), std::size_t(1), std::size_t(200000)}) {
        Replay r;
        r.screens = {{0, 1, 1}};
        r.frames.resize(frames);
        for (auto& f : r.frames) f.steps = 1;
        Replay back;
        std::string error;
        ASSERT_TRUE(session::DecodeReplay(session::EncodeReplay(r), back, error)) << frames << ": " << error;
        EXPECT_TRUE(SameFrames(back, r)) << frames;
    }
}

// A lively minute of a finger fits a link: at most 1,400 bytes, 2,000 characters.
TEST(ReplayTest, AMinuteOfAHumanLikeFingerFitsALink) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::string bytes = session::EncodeReplay(HumanLikeStage(seed, 60));
        // Base64 turns 3 bytes into 4 characters, so 1400 bytes give 1867, below the 2000 allowed
        // for the text.
        EXPECT_LE(bytes.size(), 1400u) << "seed " << seed;
        EXPECT_LE(session::ReplayToText(bytes).size(), 2000u) << "seed " << seed;
    }
    // A display at 120 Hz: a step every other frame costs next to nothing more.
    Replay r = HumanLikeStage(1, 60);
    // Each frame becomes four, with 0, 1, 0 and 1 steps: 30 frames a second turn into 120, and a
    // usual frame of 2 steps still adds up to 2.
    std::vector<REPLAY_FRAME> doubled;
    for (const REPLAY_FRAME& f : r.frames)
        for (int k = 0; k < 4; ++k) {
            REPLAY_FRAME g = f;
            g.steps = k % 2;
            doubled.push_back(g);
        }
    const std::size_t at_30 = session::EncodeReplay(r).size();
    r.frames = doubled;
    EXPECT_LE(session::EncodeReplay(r).size(), at_30 + 200);
}

// Every way a file can be other than a whole replay of this version is one line, never a crash.
TEST(ReplayTest, DamagedFilesAreRefusedInOneLine) {
    const std::string good = session::EncodeReplay(EveryKindOfFrame());
    std::string newer = session::EncodeReplay(HumanLikeStage(2, 1));
    {
        // The version is the byte after the magic; the check at the end is made anew.
        newer = newer.substr(0, newer.size() - 4);
        // The magic takes bytes 0 and 1. Only the version is changed, so it is the one reason left
        // to refuse these bytes.
        newer[2] = static_cast<char>(Replay::kVersion + 1);
        // This is 32-bit FNV-1a over all the bytes before the check, stored lowest byte first. The
        // cast to an unsigned byte matters, as a negative char would otherwise set the upper bits
        // too. With the old check left on, the decoder would report corruption instead of the
        // version.
        std::uint32_t h = 0x811c9dc5u;
        for (const char c : newer) h = (h ^ static_cast<std::uint8_t>(c)) * 0x01000193u;
        for (int i = 0; i < 4; ++i) newer.push_back(static_cast<char>((h >> (8 * i)) & 0xFF));
    }
    // Kept in a named string because the table below stores only a pointer to its characters.
    const std::string version_line = "replay version " + std::to_string(Replay::kVersion + 1) +
                                     "; this game plays version " + std::to_string(Replay::kVersion);
    // The error here is a part that the message must contain. The oversized case does not start
    // with the magic either, yet expects the size message, so the size has to be checked first.
    struct CASE {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "not a replay"},
        {"garbage", "hello, world", "not a replay"},
        {"magic alone", "SR", "truncated"},
        {"cut in half", good.substr(0, good.size() / 2), "truncated or corrupt"},
        {"last byte gone", good.substr(0, good.size() - 1), "truncated or corrupt"},
        {"newer version", newer, version_line.c_str()},
        {"too large", std::string(Replay::kMaxBytes + 1, 'S'), "at most"},
    };
    for (const CASE& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(session::DecodeReplay(c.bytes, r, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
    // Every cut and every flipped byte.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Replay r;
        std::string error;
        EXPECT_FALSE(session::DecodeReplay(good.substr(0, n), r, error)) << "cut at " << n;
        std::string flipped = good;
        flipped[n] = static_cast<char>(flipped[n] ^ 0x10);
        EXPECT_FALSE(session::DecodeReplay(flipped, r, error)) << "flipped at " << n;
    }
}

TEST(ReplayTest, InvalidReplaysAreNotWritten) {
    // Each spoil function breaks one thing in a fresh, valid replay of 300 frames, so a refusal
    // can only come from that change. Frame 100000 is thus far past the end, and a second screen
    // at frame 0 breaks the rising order.
    struct CASE {
        const char* name;
        void (*spoil)(Replay&);
    } cases[] = {
        {"no screen", [](Replay& r) { r.screens.clear(); }},
        {"screen of no size", [](Replay& r) { r.screens[0].width = 0; }},
        {"screens out of order", [](Replay& r) { r.screens.push_back({0, 2, 2}); }},
        {"a change past the last frame", [](Replay& r) { r.screens.push_back({100000, 2, 2}); }},
        {"too many steps", [](Replay& r) { r.frames[3].steps = 9; }},
        {"a side while up", [](Replay& r) { r.frames[3] = REPLAY_FRAME{.steps = 2, .side = 1}; }},
        {"negative stage", [](Replay& r) { r.map_index = -1; }},
        {"carried position not a number", [](Replay& r) { r.carry.camera[1] = std::nanf(""); }},
        {"other version", [](Replay& r) { r.version = 7; }},
    };
    for (const CASE& c : cases) {
        Replay r = HumanLikeStage(3, 10);
        c.spoil(r);
        std::string error;
        EXPECT_FALSE(session::CheckReplay(r, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ReplayTest, TheTextFormIsBase64UrlWithoutPadding) {
    EXPECT_EQ(session::ReplayToText(""), "");
    EXPECT_EQ(session::ReplayToText("f"), "Zg");
    EXPECT_EQ(session::ReplayToText("fo"), "Zm8");
    EXPECT_EQ(session::ReplayToText("foo"), "Zm9v");
    // The bits of fb ff split into 62, 63 and 60, giving -, _ and 8; the first two are where this
    // alphabet differs from plain Base64.
    EXPECT_EQ(session::ReplayToText("\xfb\xff"), "-_8");
    const std::string bytes = session::EncodeReplay(EveryKindOfFrame());
    std::string back, error;
    ASSERT_TRUE(session::ReplayFromText(session::ReplayToText(bytes), back, error)) << error;
    EXPECT_EQ(back, bytes);
    // In turn: padding, a character of the plain alphabet, a lone character whose 6 bits make no
    // byte, the same after a full group, and leftover bits that are not zero. Zh would yield the
    // same byte as Zg, so accepting it would give one replay two texts.
    for (const char* bad : {"Zm9v=", "Zm+v", "Z", "Zm9vZ", "Zh"}) {
        EXPECT_FALSE(session::ReplayFromText(bad, back, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ReplayTest, HashesReadAsTheGamePrintsThem) {
    // The leading zero must stay: a hash is always sixteen lower-case digits.
    EXPECT_EQ(session::HashText(0x0123456789abcdefull), "0123456789abcdef");
    EXPECT_EQ(session::HashText(0), "0000000000000000");
    EXPECT_NE(session::MapDataHash("{\"a\":1}"), session::MapDataHash("{\"a\":2}"));
    EXPECT_EQ(session::MapDataHash(""), 0xcbf29ce484222325ull);
}

}  // namespace
