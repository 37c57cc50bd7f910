/*
 * Codes bits by narrowing an interval and decodes them by narrowing the same one. The encoder
 * tracks its lower end and width; the decoder tracks the width and how far the input lies above
 * the lower end. Both adjust the models in the same way, so decoding must ask for the same bits in
 * the same order, starting from equal models. Finish must follow the last bit.
 */
#include "session/RangeCoder.h"

namespace session {
namespace {

constexpr int kModelBits = 11;
constexpr std::uint32_t kModelTotal = 1u << kModelBits;
constexpr int kAdaptShift = 5;   // how fast a probability follows what it sees
constexpr std::uint32_t kTop = 1u << 24;

}  // namespace

// ---- encoder

void RangeEncoder::ShiftLow() {
    // A top byte of 0xFF without a carry could still be changed by a later one, so it is just
    // counted in cache_size_. Otherwise the waiting bytes go out with the carry added: 12 FF FF
    // becomes 13 00 00.
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
        const auto carry = static_cast<std::uint8_t>(low_ >> 32);
        std::uint8_t byte = cache_;
        do {
            if (b_first_)
                b_first_ = false;   // always 0: the decoder starts as if it had read it
            else
                out_.push_back(static_cast<char>(static_cast<std::uint8_t>(byte + carry)));
            byte = 0xFF;
        } while (--cache_size_ != 0);
        cache_ = static_cast<std::uint8_t>(low_ >> 24);
    }
    ++cache_size_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
}

void RangeEncoder::EncodeBit(BitModel& model, bool bit) {
    // Starting from 1024, p stays between 31 and 2017, and the range is at least 2^24 here, so
    // neither bit gets an empty interval. A first 0 moves p to 1056, a first 1 to 992.
    const std::uint32_t bound = (range_ >> kModelBits) * model.p;
    if (!bit) {
        range_ = bound;
        model.p = static_cast<std::uint16_t>(model.p + ((kModelTotal - model.p) >> kAdaptShift));
    } else {
        low_ += bound;
        range_ -= bound;
        model.p = static_cast<std::uint16_t>(model.p - (model.p >> kAdaptShift));
    }
    while (range_ < kTop) {
        range_ <<= 8;
        ShiftLow();
    }
}

void RangeEncoder::EncodeDirect(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        range_ >>= 1;
        if ((value >> i) & 1u) low_ += range_;
        while (range_ < kTop) {
            range_ <<= 8;
            ShiftLow();
        }
    }
}

void RangeEncoder::Finish() {
    start_ = out_.size();
    // Five shifts: one for the waiting byte and four for the 32 bits of low_.
    for (int i = 0; i < 5; ++i) ShiftLow();
    // The decoder reads zeros past the end: trailing zeros of the flush need not be stored.
    while (out_.size() > start_ && out_.back() == '\0') out_.pop_back();
}

// ---- decoder

RangeDecoder::RangeDecoder(std::string_view in) : in_(in) {
    for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | NextByte();
}

std::uint8_t RangeDecoder::NextByte() {
    if (pos_ < in_.size()) return static_cast<std::uint8_t>(in_[pos_++]);
    ++overrun_;
    return 0;
}

void RangeDecoder::Normalize() {
    while (range_ < kTop) {
        range_ <<= 8;
        code_ = (code_ << 8) | NextByte();
    }
}

bool RangeDecoder::DecodeBit(BitModel& model) {
    const std::uint32_t bound = (range_ >> kModelBits) * model.p;
    bool bit;
    if (code_ < bound) {
        range_ = bound;
        model.p = static_cast<std::uint16_t>(model.p + ((kModelTotal - model.p) >> kAdaptShift));
        bit = false;
    } else {
        code_ -= bound;
        range_ -= bound;
        model.p = static_cast<std::uint16_t>(model.p - (model.p >> kAdaptShift));
        bit = true;
    }
    Normalize();
    return bit;
}

std::uint32_t RangeDecoder::DecodeDirect(int bits) {
    std::uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
        range_ >>= 1;
        std::uint32_t bit = 0;
        if (code_ >= range_) {
            code_ -= range_;
            bit = 1;
        }
        value = (value << 1) | bit;
        Normalize();
    }
    return value;
}

}  // namespace session
