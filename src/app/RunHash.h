#pragma once
// The summary's fingerprint of a whole run: every step's snapshot mixed in field by field,
// over the values' own bits, so that a run without --trace never formats text. The same
// run (seed, map data, input) gives the same value; any difference in a traced field
// changes it.
#include <cstdint>
#include <string_view>

struct TraceSnapshot;

class RunHash {
public:
    void Add(const TraceSnapshot& snapshot);
    // The same, with the step numbered `step` (a stage's own count, see StageHash).
    void Add(const TraceSnapshot& snapshot, std::uint64_t step);
    std::uint64_t Value() const { return value_; }

private:
    // One multiply per 64 bits: the mixing is a chain, so two 32-bit fields share a word.
    void Mix(std::uint64_t word) { value_ = (value_ ^ word) * 0x100000001b3ull + (value_ >> 29); }
    void Mix(std::uint32_t low, std::uint32_t high) { Mix(static_cast<std::uint64_t>(high) << 32 | low); }
    void Mix(std::string_view text);

    std::uint64_t value_ = 0xcbf29ce484222325ull;
};
