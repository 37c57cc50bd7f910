/*
 * Turns a replay into bytes and back, and those bytes into base64url text and back. The bytes are
 * a plain header, the frames as one range-coded stream, and a check over all that precedes it.
 * Writer and reader must handle the same fields in the same order, and in the frames also pick the
 * same models. DecodeReplay tests the layout as it reads and leaves the finished replay to
 * CheckReplay; EncodeReplay tests nothing, so it needs a replay that would pass.
 */
#include "session/Replay.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "session/RangeCoder.h"

namespace session {
namespace {

constexpr char kMagic[2] = {'S', 'R'};
constexpr std::size_t kCheckBytes = 4;
// The decoder reads at most this many bytes past a whole stream (the flush's zeros left out).
constexpr std::size_t kMaxOverrun = 5;

// FNV-1a in 32 bits. The cast matters: a negative char would be widened with its sign and flip the
// upper bits as well.
std::uint32_t Fnv32(std::string_view bytes) {
    std::uint32_t h = 0x811c9dc5u;
    for (const char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 0x01000193u;
    return h;
}

// ---- plain fields

void PutVarint(std::string& out, std::uint64_t value) {
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutFixed(std::string& out, std::uint64_t value, int bytes) {
    // Lowest byte first whatever the machine's own order, so the same replay gives the same bytes
    // everywhere.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Small numbers of either sign in few bytes.
std::uint32_t ZigZag(std::int32_t value) {
    // 0, -1, 1, -2 become 0, 1, 2, 3. Shifting a negative value right by 31 gives all ones, which
    // flips the doubled number; for the others it gives zero.
    return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

std::int32_t UnZigZag(std::uint32_t value) {
    return static_cast<std::int32_t>((value >> 1) ^ (0u - (value & 1u)));
}

// Reads what PutVarint and PutFixed write. False means that the bytes ran out or a varint does not
// fit 64 bits. A failed Varint may have moved the position already, so no further field is read
// after one.
class FieldReader {
public:
    explicit FieldReader(std::string_view in) : in_(in) {}
    bool Varint(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= in_.size()) return false;
            const auto byte = static_cast<std::uint8_t>(in_[pos_++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            // The tenth byte starts at bit 63 and has room for a single bit, so anything above 1
            // in it would overflow.
            if (!(byte & 0x80)) return shift < 63 || byte <= 1;
        }
        return false;
    }
    bool Fixed(std::uint64_t& value, int bytes) {
        // Tested up front, so a short input changes neither value nor the position.
        if (in_.size() - pos_ < static_cast<std::size_t>(bytes)) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[pos_++])) << (8 * i);
        return true;
    }
    std::string_view Rest() const { return in_.substr(pos_); }

private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

// ---- the frames' model: which earlier decisions each decision is learned under

struct FRAME_CONTEXT {
    int steps1 = 2, steps2 = 2;   // the two frames before (a frame of 1/30 s before the first)
    bool held1 = false, held2 = false, touch1 = false, exact1 = false;
    int side1 = 0, side2 = 0;

    // Runs once a frame has been coded, on both sides alike: the models for a frame are chosen
    // from the frames before it. A frame with the pointer up counts as side 0.
    void Push(const REPLAY_FRAME& f) {
        steps2 = steps1;
        steps1 = f.steps;
        held2 = held1;
        side2 = side1;
        held1 = f.b_held;
        touch1 = f.b_touch;
        side1 = f.b_held ? f.side : 0;
        exact1 = f.b_exact;
    }
    // 0 is still up, 1 still held, 2 just pressed and 3 just released, so presses and releases
    // learn apart from the long stretches between them.
    int Edge(bool held) const { return held ? (held1 ? 1 : 2) : (held1 ? 3 : 0); }
};

// Steps are coded in four bits, so the limit on steps per frame must not pass 15.
constexpr int kStepValues = Replay::kMaxStepsPerFrame + 1;

// The learned probabilities, with one accessor per decision that turns the context into an index.
// The accessors do not check their ranges; they rely on steps and sides having been checked before
// they entered the context.
struct FRAME_MODELS {
    BitModel steps[kStepValues * kStepValues][16];   // a 4-bit tree under the two frames before
    BitModel held[4];
    BitModel touch[4];
    BitModel side[4 * 3][4];   // a 2-bit tree of side + 1
    BitModel exact[4 * 2];
    BitModel whole_pixel[1];

    BitModel* Steps(const FRAME_CONTEXT& c) { return steps[c.steps1 * kStepValues + c.steps2]; }
    BitModel& Held(const FRAME_CONTEXT& c) { return held[(c.held1 ? 2 : 0) + (c.held2 ? 1 : 0)]; }
    BitModel& Touch(const FRAME_CONTEXT& c) { return touch[(c.held1 ? 2 : 0) + (c.touch1 ? 1 : 0)]; }
    // The first factor is side1 + 1 while held and 3 when the pointer was up. Side 1 after side -1
    // gives 2 * 3 + 0 = 6.
    BitModel* Side(const FRAME_CONTEXT& c) { return side[(c.held1 ? c.side1 + 1 : 3) * 3 + (c.side2 + 1)]; }
    BitModel& Exact(const FRAME_CONTEXT& c, bool b_held) { return exact[c.Edge(b_held) * 2 + (c.exact1 ? 1 : 0)]; }
};

// Codes a value from its highest bit down, each bit under a model chosen by the bits above it.
// Four bits use models 1 to 15 and leave slot 0 idle. The value 5 (0101) passes nodes 1, 2, 5 and
// 10.
void EncodeTree(RangeEncoder& rc, BitModel* models, int bits, std::uint32_t value) {
    std::uint32_t node = 1;
    for (int i = bits - 1; i >= 0; --i) {
        const bool bit = (value >> i) & 1u;
        rc.EncodeBit(models[node], bit);
        node = (node << 1) | (bit ? 1u : 0u);
    }
}

std::uint32_t DecodeTree(RangeDecoder& rc, BitModel* models, int bits) {
    std::uint32_t node = 1;
    for (int i = 0; i < bits; ++i) node = (node << 1) | (rc.DecodeBit(models[node]) ? 1u : 0u);
    // Takes off the leading 1 that node started with: 21 - 16 = 5.
    return node - (1u << bits);
}

std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    // Copying the bytes is the permitted way to see a float's bits; reading it through a cast
    // pointer would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A whole pixel in [0, 65536) in 16 bits; anything else (fractions, negative) in its 32.
void EncodeCoordinate(RangeEncoder& rc, FRAME_MODELS& m, float value) {
    // The range tests come first because casting a NaN or a huge float to int is undefined. Minus
    // zero passes the comparisons but would come back as plus zero, so signbit sends it the long
    // way.
    const bool whole = value >= 0.0f && value < 65536.0f && value == static_cast<float>(static_cast<int>(value)) &&
                       !std::signbit(value);
    // 320 takes 16 bits and 320.5 takes 32, besides this flag, whose one model serves both x and
    // y.
    rc.EncodeBit(m.whole_pixel[0], whole);
    if (whole)
        rc.EncodeDirect(static_cast<std::uint32_t>(value), 16);
    else
        rc.EncodeDirect(FloatBits(value), 32);
}

float DecodeCoordinate(RangeDecoder& rc, FRAME_MODELS& m) {
    if (rc.DecodeBit(m.whole_pixel[0])) return static_cast<float>(rc.DecodeDirect(16));
    return BitsFloat(rc.DecodeDirect(32));
}

void EncodeFrames(const std::vector<REPLAY_FRAME>& frames, std::string& out) {
    auto models = std::make_unique<FRAME_MODELS>();
    FRAME_CONTEXT c;
    RangeEncoder rc(out);
    for (const REPLAY_FRAME& f : frames) {
        EncodeTree(rc, models->Steps(c), 4, f.steps);
        rc.EncodeBit(models->Held(c), f.b_held);
        // Touch and side are left out while the pointer is up. CheckReplay requires both to be
        // unset then, so nothing is lost.
        if (f.b_held) {
            rc.EncodeBit(models->Touch(c), f.b_touch);
            EncodeTree(rc, models->Side(c), 2, static_cast<std::uint32_t>(f.side + 1));
        }
        rc.EncodeBit(models->Exact(c, f.b_held), f.b_exact);
        // Without b_exact the coordinates are not stored, and the decoded frame keeps those of a
        // new REPLAY_FRAME.
        if (f.b_exact) {
            EncodeCoordinate(rc, *models, f.x);
            EncodeCoordinate(rc, *models, f.y);
        }
        c.Push(f);
    }
    rc.Finish();
}

bool DecodeFrames(std::string_view body, std::size_t count, std::vector<REPLAY_FRAME>& frames, std::string& error) {
    auto models = std::make_unique<FRAME_MODELS>();
    FRAME_CONTEXT c;
    RangeDecoder rc(body);
    frames.clear();
    // DecodeReplay has already held count to kMaxFrames, which bounds this allocation.
    frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        REPLAY_FRAME f;
        f.steps = static_cast<std::uint8_t>(DecodeTree(rc, models->Steps(c), 4));
        f.b_held = rc.DecodeBit(models->Held(c));
        if (f.b_held) {
            f.b_touch = rc.DecodeBit(models->Touch(c));
            const std::uint32_t side = DecodeTree(rc, models->Side(c), 2);
            // Two bits can also say 3, but side + 1 ends at 2.
            if (side > 2) {
                error = "the replay is corrupt (frame " + std::to_string(i) + ": a pointer side of no meaning)";
                return false;
            }
            f.side = static_cast<std::int8_t>(static_cast<int>(side) - 1);
        }
        f.b_exact = rc.DecodeBit(models->Exact(c, f.b_held));
        if (f.b_exact) {
            f.x = DecodeCoordinate(rc, *models);
            f.y = DecodeCoordinate(rc, *models);
        }
        // Must come before Push, since the steps of this frame index the model table for the next
        // two.
        if (f.steps > Replay::kMaxStepsPerFrame) {
            error = "the replay is corrupt (frame " + std::to_string(i) + ": " + std::to_string(f.steps) + " steps)";
            return false;
        }
        // Tested on each frame, so a cut stream stops soon after its end instead of yielding
        // frames made of zeros up to count.
        if (rc.Overrun() > kMaxOverrun) {
            error = "the replay is truncated (its frames end at frame " + std::to_string(i) + " of " +
                    std::to_string(count) + ")";
            return false;
        }
        frames.push_back(f);
        c.Push(f);
    }
    return true;
}

// The order here is the order in the bytes. The overload below lists the same fields as pointers
// for reading, so the two must change together.
std::array<std::int32_t, 5> CarriedCounts(const REPLAY_CARRY& c) {
    return {c.boss_hp, c.boss_hp_max, c.boss_step, c.boss_step_sub, c.wineff_next_cnt};
}
std::array<std::int32_t*, 5> CarriedCounts(REPLAY_CARRY& c) {
    return {&c.boss_hp, &c.boss_hp_max, &c.boss_step, &c.boss_step_sub, &c.wineff_next_cnt};
}

// The flag byte holds the language in bits 0 and 1, the text size in bits 2 and 3, then these
// three. Bit 7 is outside kKnownFlags, and a byte that has it set is refused.
constexpr std::uint8_t kPressAtInitFlag = 1u << 4;
constexpr std::uint8_t kHeldBeforeFlag = 1u << 5;
constexpr std::uint8_t kTouchBeforeFlag = 1u << 6;
constexpr std::uint64_t kKnownFlags = 0x7F;

}  // namespace

std::uint64_t Replay::Steps() const {
    std::uint64_t steps = 0;
    for (const REPLAY_FRAME& f : frames) steps += f.steps;
    return steps;
}

// Tests the replay's values by themselves and stops at the first that fails; the map and stage
// hashes are not compared with anything here. The returns use the comma operator: the message is
// assigned, then false is returned.
bool CheckReplay(const Replay& r, std::string& error) {
    if (r.version != Replay::kVersion) {
        error = "replay version " + std::to_string(r.version) + "; this game plays version " +
                std::to_string(Replay::kVersion);
        return false;
    }
    if (r.map_index < 0) return error = "the replay names no stage (map index " + std::to_string(r.map_index) + ")", false;
    // These limits match the flag byte: a text size of 4 would spill into the bit of the steering
    // press.
    if (static_cast<std::uint8_t>(r.language) > 2 || r.text_size > 3 || (r.b_touch_before && !r.b_held_before))
        return error = "the replay's language, text size or pointer before it is of no meaning", false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(r.carry.points[i]) || !std::isfinite(r.carry.camera[i]))
            return error = "the replay's carried stage position is of no meaning", false;
    if (r.b_press_at_init && !std::isfinite(r.press_x_at_init))
        return error = "the replay's steering press is of no meaning", false;
    if (r.frames.size() > Replay::kMaxFrames)
        return error = "the replay has " + std::to_string(r.frames.size()) + " frames, at most " +
                       std::to_string(Replay::kMaxFrames),
               false;
    // The order of the tests matters, as front() may be read only once the list is known not to be
    // empty.
    if (r.screens.empty() || r.screens.size() > Replay::kMaxScreens || r.screens.front().frame != 0)
        return error = "the replay's screen sizes do not start at its first frame", false;
    for (std::size_t i = 0; i < r.screens.size(); ++i) {
        const REPLAY_SCREEN& s = r.screens[i];
        if (s.width == 0 || s.height == 0 || s.width > Replay::kMaxScreenSide || s.height > Replay::kMaxScreenSide)
            return error = "the replay's screen size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                           " is of no meaning",
                   false;
        // Frames must rise strictly and lie within the replay, so 0, 120, 120 fails. The first
        // entry is exempt, which lets a replay without frames keep its screen size.
        if (i > 0 && (s.frame <= r.screens[i - 1].frame || s.frame >= r.frames.size()))
            return error = "the replay's screen sizes are out of order", false;
        if (s.b_safe_area && !(std::isfinite(s.safe_x) && std::isfinite(s.safe_y) && std::isfinite(s.safe_width) &&
                               std::isfinite(s.safe_height)))
            return error = "the replay's safe area is of no meaning", false;
    }
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        const REPLAY_FRAME& f = r.frames[i];
        if (f.steps > Replay::kMaxStepsPerFrame || f.side < -1 || f.side > 1 || (!f.b_held && (f.b_touch || f.side)))
            return error = "the replay's frame " + std::to_string(i) + " is of no meaning", false;
    }
    return true;
}

std::string EncodeReplay(const Replay& r) {
    std::string out(kMagic, sizeof kMagic);
    PutVarint(out, r.version);
    PutFixed(out, r.map_data_hash, 8);
    PutVarint(out, static_cast<std::uint32_t>(r.map_index));
    for (const std::uint32_t word : r.random_state) PutFixed(out, word, 4);
    // Language 1, text size 2 and a press at init give 1 + 8 + 16 = 25.
    const auto flags = static_cast<std::uint8_t>(
        static_cast<std::uint8_t>(r.language) | (r.text_size << 2) | (r.b_press_at_init ? kPressAtInitFlag : 0) |
        (r.b_held_before ? kHeldBeforeFlag : 0) | (r.b_touch_before ? kTouchBeforeFlag : 0));
    out.push_back(static_cast<char>(flags));
    if (r.b_press_at_init) PutFixed(out, FloatBits(r.press_x_at_init), 4);
    PutVarint(out, r.screens.size());
    std::uint32_t previous = 0;
    for (const REPLAY_SCREEN& s : r.screens) {
        // Stored as the distance from the entry before, so 0, 120, 300 become 0, 120, 180. This
        // needs rising frames.
        PutVarint(out, s.frame - previous);
        previous = s.frame;
        // The lowest bit tells whether a safe area follows: a width of 390 is written as 780
        // without one and 781 with one.
        PutVarint(out, std::uint64_t(s.width) << 1 | (s.b_safe_area ? 1 : 0));
        PutVarint(out, s.height);
        if (s.b_safe_area)
            for (const float v : {s.safe_x, s.safe_y, s.safe_width, s.safe_height}) PutFixed(out, FloatBits(v), 4);
    }
    for (const float v : r.carry.points) PutFixed(out, FloatBits(v), 4);
    for (const float v : r.carry.camera) PutFixed(out, FloatBits(v), 4);
    for (const std::int32_t v : CarriedCounts(r.carry)) PutVarint(out, ZigZag(v));
    // The coded frames carry no end mark, so the reader needs their number beforehand.
    PutVarint(out, r.frames.size());
    PutFixed(out, r.stage_hash, 8);
    EncodeFrames(r.frames, out);
    // The check is computed before PutFixed appends to out, so it covers everything so far, the
    // magic included, but not itself.
    PutFixed(out, Fnv32(out), 4);
    return out;
}

// Fills r as it reads, so after a false result r may be partly filled.
bool DecodeReplay(std::string_view bytes, Replay& r, std::string& error) {
    r = Replay{};
    // Stays 0 until the check has matched. After a refusal, another number here is the version
    // that the replay itself names.
    r.version = 0;
    if (bytes.size() > Replay::kMaxBytes)
        return error = "the replay is " + std::to_string(bytes.size()) + " bytes, at most " +
                       std::to_string(Replay::kMaxBytes),
               false;
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return error = "not a replay (it does not start as one)", false;
    // Also keeps the subtraction on the next line from wrapping below zero.
    if (bytes.size() < sizeof kMagic + 1 + kCheckBytes) return error = "the replay is truncated", false;
    const std::string_view content = bytes.substr(0, bytes.size() - kCheckBytes);
    std::uint64_t check = 0;
    FieldReader(bytes.substr(content.size())).Fixed(check, 4);
    FieldReader in(content.substr(sizeof kMagic));
    std::uint64_t version = 0;
    const bool b_version = in.Varint(version);
    // The version has been read but is judged after the check, so damaged bytes are reported as
    // damage and not as a strange version.
    if (Fnv32(content) != check) return error = "the replay is truncated or corrupt (its check does not match)", false;
    if (!b_version) return error = "the replay is truncated", false;
    // Capped rather than cut to 32 bits, where 4294967297 would turn into 1.
    r.version = version > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(version);
    if (version != Replay::kVersion)
        return error = "replay version " + std::to_string(version) + "; this game plays version " +
                       std::to_string(Replay::kVersion),
               false;

    const auto truncated = [&error] { return error = "the replay is truncated", false; };
    std::uint64_t value = 0;
    if (!in.Fixed(r.map_data_hash, 8)) return truncated();
    if (!in.Varint(value)) return truncated();
    // A larger value would turn negative in the 32-bit index.
    if (value > 0x7FFFFFFF) return error = "the replay names no stage (map index " + std::to_string(value) + ")", false;
    r.map_index = static_cast<std::int32_t>(value);
    for (std::uint32_t& word : r.random_state) {
        if (!in.Fixed(value, 4)) return truncated();
        word = static_cast<std::uint32_t>(value);
    }
    if (!in.Fixed(value, 1)) return truncated();
    if ((value & 3) > 2 || (value & ~kKnownFlags) != 0 || ((value & kTouchBeforeFlag) && !(value & kHeldBeforeFlag)))
        return error = "the replay is corrupt (its settings are of no meaning)", false;
    r.language = static_cast<Replay::LANGUAGE>(value & 3);
    r.text_size = static_cast<std::uint8_t>((value >> 2) & 3);
    r.b_press_at_init = (value & kPressAtInitFlag) != 0;
    r.b_held_before = (value & kHeldBeforeFlag) != 0;
    r.b_touch_before = (value & kTouchBeforeFlag) != 0;
    if (r.b_press_at_init) {
        if (!in.Fixed(value, 4)) return truncated();
        r.press_x_at_init = BitsFloat(static_cast<std::uint32_t>(value));
    }

    std::uint64_t screens = 0;
    if (!in.Varint(screens)) return truncated();
    if (screens == 0 || screens > Replay::kMaxScreens)
        return error = "the replay is corrupt (" + std::to_string(screens) + " screen sizes)", false;
    std::uint64_t frame = 0;
    for (std::uint64_t i = 0; i < screens; ++i) {
        std::uint64_t delta = 0, w = 0, h = 0;
        if (!in.Varint(delta) || !in.Varint(w) || !in.Varint(h)) return truncated();
        frame += delta;
        const bool b_safe_area = w & 1;
        w >>= 1;
        // Bounds the numbers before the casts narrow them. Zero sizes and the order are left to
        // CheckReplay, which also catches a huge delta that wrapped the sum round to an earlier
        // frame.
        if (frame > Replay::kMaxFrames || w > Replay::kMaxScreenSide || h > Replay::kMaxScreenSide)
            return error = "the replay is corrupt (a screen size of no meaning)", false;
        REPLAY_SCREEN s;
        s.frame = static_cast<std::uint32_t>(frame);
        s.width = static_cast<std::uint16_t>(w);
        s.height = static_cast<std::uint16_t>(h);
        s.b_safe_area = b_safe_area;
        if (b_safe_area)
            for (float* v : {&s.safe_x, &s.safe_y, &s.safe_width, &s.safe_height}) {
                if (!in.Fixed(value, 4)) return truncated();
                *v = BitsFloat(static_cast<std::uint32_t>(value));
            }
        r.screens.push_back(s);
    }
    for (float* v : {&r.carry.points[0], &r.carry.points[1], &r.carry.points[2], &r.carry.camera[0],
                     &r.carry.camera[1], &r.carry.camera[2]}) {
        if (!in.Fixed(value, 4)) return truncated();
        *v = BitsFloat(static_cast<std::uint32_t>(value));
    }
    for (std::int32_t* v : CarriedCounts(r.carry)) {
        if (!in.Varint(value)) return truncated();
        // UnZigZag takes 32 bits, and a wider value would lose its upper part unnoticed.
        if (value > 0xFFFFFFFFu) return error = "the replay is corrupt (a carried count of no meaning)", false;
        *v = UnZigZag(static_cast<std::uint32_t>(value));
    }
    std::uint64_t frames = 0;
    if (!in.Varint(frames)) return truncated();
    if (frames > Replay::kMaxFrames)
        return error = "the replay is corrupt (" + std::to_string(frames) + " frames, at most " +
                       std::to_string(Replay::kMaxFrames) + ")",
               false;
    if (!in.Fixed(r.stage_hash, 8)) return truncated();
    // The reader was built on content, so what remains ends just before the check bytes.
    if (!DecodeFrames(in.Rest(), static_cast<std::size_t>(frames), r.frames, error)) return false;
    // Catches what the field reads let through, such as floats that are not finite or a screen
    // change past the last frame.
    if (!CheckReplay(r, error)) return error = "the replay is corrupt (" + error + ")", false;
    return true;
}

// ---- text form

namespace {
constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

std::string ReplayToText(std::string_view bytes) {
    std::string out;
    // Rounds up: 4 bytes are 32 bits and need 6 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : bytes) {
        // Bits already written stay in the upper part of acc until they are shifted out; the masks
        // below ignore them.
        acc = (acc << 8) | static_cast<std::uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kBase64Url[(acc >> bits) & 0x3F]);
        }
    }
    // The 2 or 4 bits left over are padded with zeros on the right, and no = signs follow. The
    // byte FF becomes _w.
    if (bits > 0) out.push_back(kBase64Url[(acc << (6 - bits)) & 0x3F]);
    return out;
}

bool ReplayFromText(std::string_view text, std::string& bytes, std::string& error) {
    bytes.clear();
    // Four characters make three bytes; a single one left over has six bits, too few for a byte.
    if (text.size() % 4 == 1) return error = "the replay's text has a length no base64url text has", false;
    if (text.size() > (Replay::kMaxBytes * 4 + 2) / 3)
        return error = "the replay's text is " + std::to_string(text.size()) + " characters, too long for a replay",
               false;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-') v = 62;
        else if (c == '_') v = 63;
        else return error = "the replay's text has a character outside base64url at " + std::to_string(i), false;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // The padding bits must be zero, so that a run of bytes has just one valid text: _w gives FF,
    // while _x is refused.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0)
        return error = "the replay's text does not end as base64url does", false;
    return true;
}

std::uint64_t MapDataHash(std::string_view text) {
    // FNV-1a again, in 64 bits and over the text exactly as given, so even a changed line ending
    // gives another hash.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
    return h;
}

std::string HashText(std::uint64_t hash) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the right over the zeros, so the text is 16 digits long for small hashes too:
    // 255 gives fourteen zeros and ff.
    for (int i = 15; i >= 0; --i, hash >>= 4) out[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    return out;
}

}  // namespace session
