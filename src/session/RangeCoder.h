#pragma once
// An adaptive binary range coder: each yes/no decision is coded under a probability that
// learns from the decisions coded under it before, so a decision that repeats costs a small
// fraction of a bit and one that is random costs about one bit. What a replay records (the
// steps of each frame, whether the pointer is held and on which side) is mostly repetition,
// which this packs far below what a general byte compressor would.
//
// The decoder never fails: past the end of its bytes it reads zeros and counts them, and the
// caller decides how many such bytes are too many (a truncated or made-up stream).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace session {

// One learned probability of a 0, in 1/2048ths.
struct BitModel {
    std::uint16_t p = 1024;
};

class RangeEncoder {
public:
    explicit RangeEncoder(std::string& out) : out_(out) {}
    void EncodeBit(BitModel& model, bool bit);
    void EncodeDirect(std::uint32_t value, int bits);   // `bits` (at most 32) at even odds
    void Finish();                                      // writes the last bytes

private:
    void ShiftLow();

    std::string& out_;
    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint8_t cache_ = 0;
    std::uint64_t cache_size_ = 1;
    bool b_first_ = true;   // the coder's first byte is always 0 and is left out
    std::size_t start_ = 0;
};

class RangeDecoder {
public:
    explicit RangeDecoder(std::string_view in);
    bool DecodeBit(BitModel& model);
    std::uint32_t DecodeDirect(int bits);
    // Bytes read beyond the end (as zeros).
    std::size_t Overrun() const { return overrun_; }

private:
    std::uint8_t NextByte();
    void Normalize();

    std::string_view in_;
    std::size_t pos_ = 0;
    std::size_t overrun_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint32_t code_ = 0;
};

}  // namespace session
