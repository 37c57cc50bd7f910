#pragma once
// UTF-8 decoding for text layout. Malformed input never stops the walk: a bad byte, an
// overlong form, a surrogate or a truncated sequence yields U+FFFD and skips one byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

constexpr std::uint32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. `pos` must be below text.size().
inline std::uint32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra;
    std::uint32_t cp, min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacementChar;
    }
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {   // truncated
        ++pos;
        return kReplacementChar;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(pos + k);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementChar;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace engine
