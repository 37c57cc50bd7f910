#pragma once
// A replay: one stage's inputs from its INIT, never its results. Played again on any build of
// the same replay version it gives the same stage hash (the fingerprint of every step of the
// stage, counted from its INIT).
//
// What it holds: the replay version, the stage's map-data hash (the chapter's document) and
// map index, the random generator's whole state at the INIT, the language and text size, the
// screen size and its changes, and for every rendered frame the fixed steps it ran and what
// the game read of the pointer then: held or not (by a touch or a mouse), on which side of
// the steering press it lay (the stage compares with its press position +-0.01), and exact
// positions only for the frames that need them (a press or release on the UI).
//
// The file (all numbers little-endian; varints 7 bits a byte, low first):
//   "SR"  varint version  ... version-specific ...  u32 FNV-1a of every byte before it
// Version 1 between: u64 map-data hash, varint map index, 4 x u32 random state, u8 flags
// (bits 0-1 language, 2-3 text size, 4 steering press held at INIT, 5 pointer held in the
// frame before, 6 by a touch), with bit 4 the press's x (f32), varint screen sizes (each:
// varint frame delta, varint width * 2 + has a safe area, varint height, the safe area's
// x, y, width, height as f32), the carried stage state (6 x f32, 5 zigzag varints, in
// REPLAY_CARRY's order), varint frames, u64 stage hash, then the frames through an adaptive
// binary range coder (RangeCoder.h).
//
// The text form (links) is the file in base64url without padding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace session {

struct REPLAY_FRAME {
    std::uint8_t steps = 0;        // fixed steps run in the frame (0 .. kMaxStepsPerFrame)
    bool b_held = false;           // the primary pointer is down
    bool b_touch = false;          // held by a touch (touch count 1 at the position)
    std::int8_t side = 0;          // held: -1 left of the steering press, +1 right, 0 within
    bool b_exact = false;          // `x`, `y` are the exact position (screen pixels)
    float x = 0.0f, y = 0.0f;
};

struct REPLAY_SCREEN {
    std::uint32_t frame = 0;   // from this frame on (the first is frame 0)
    std::uint16_t width = 0, height = 0;
    bool b_safe_area = false;   // false: the whole screen is safe
    float safe_x = 0.0f, safe_y = 0.0f, safe_width = 0.0f, safe_height = 0.0f;   // pixels, origin lower left
};

// What a stage takes over from the stage before it: its INIT leaves these as they were.
struct REPLAY_CARRY {
    float points[3] = {};   // the steered point's local position ("Center/Points")
    float camera[3] = {};   // the camera rig easing after it ("Center/Camera")
    std::int32_t boss_hp = 100, boss_hp_max = 100, boss_step = 0, boss_step_sub = 0, wineff_next_cnt = 0;
};

struct Replay {
    static constexpr std::uint32_t kVersion = 2;   // 2: the simulation's own trigonometry (the same bits everywhere)
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr std::size_t kMaxFrames = std::size_t(1) << 20;   // hours of play at 60 Hz
    static constexpr std::size_t kMaxScreens = 4096;
    static constexpr std::uint16_t kMaxScreenSide = 16384;
    static constexpr std::size_t kMaxBytes = std::size_t(1) << 20;   // a file larger is no replay

    enum class LANGUAGE : std::uint8_t { ENGLISH = 0, JAPANESE = 1, OTHER = 2 };

    std::uint32_t version = kVersion;
    std::uint64_t map_data_hash = 0;
    std::int32_t map_index = 0;
    std::uint32_t random_state[4] = {};
    LANGUAGE language = LANGUAGE::ENGLISH;
    std::uint8_t text_size = 0;           // 0 normal, 1 larger (up to 3)
    bool b_press_at_init = false;         // the stage's steering press carried across its INIT
    float press_x_at_init = 0.0f;         // ... and where it was pressed (screen pixels)
    bool b_held_before = false;           // the pointer was held in the frame before the first
    bool b_touch_before = false;          // ... by a touch
    REPLAY_CARRY carry;
    std::vector<REPLAY_SCREEN> screens;   // at least one, frames increasing
    std::vector<REPLAY_FRAME> frames;
    std::uint64_t stage_hash = 0;

    std::uint64_t Steps() const;   // fixed steps of all frames
};

// The file's bytes. The replay must be valid (CheckReplay).
std::string EncodeReplay(const Replay& replay);
// False with one line in `error` ("the replay is truncated", "replay version 2; this game
// plays version 1", ...) for anything but a whole, valid replay of this version; `out.version`
// then holds the file's version when it could be read, else 0.
bool DecodeReplay(std::string_view bytes, Replay& out, std::string& error);
// What EncodeReplay and DecodeReplay hold a replay to; false with one line in `error`.
bool CheckReplay(const Replay& replay, std::string& error);

// base64url without padding, for links.
std::string ReplayToText(std::string_view bytes);
// False with one line in `error` for a character outside base64url or a bad length.
bool ReplayFromText(std::string_view text, std::string& bytes, std::string& error);

// The map data's fingerprint (FNV-1a, 64 bits, over its text).
std::uint64_t MapDataHash(std::string_view text);
// 16 lower-case hex digits, as the game prints them ("stage hash 0123456789abcdef").
std::string HashText(std::uint64_t hash);

}  // namespace session
