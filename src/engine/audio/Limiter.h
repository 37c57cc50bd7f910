#pragma once
// A look-ahead peak limiter for interleaved stereo: each frame leaves kLookahead frames late,
// with a gain that was already low enough when its peak entered, so no sample leaves above
// the ceiling; the gain then recovers over about kReleaseSeconds. Fixed memory, no allocation.
#include <cstddef>

namespace engine {

class Limiter {
public:
    static constexpr int kLookahead = 64;   // frames (1.5 ms at 44.1 kHz)
    static constexpr float kReleaseSeconds = 0.08f;

    explicit Limiter(float ceiling = 0.87f, int sample_rate = 44100);
    // In place: `frames` stereo frames, each replaced by the limited frame kLookahead earlier.
    void Process(float* samples, std::size_t frames);
    float Ceiling() const { return ceiling_; }
    float Gain() const { return gain_; }   // the gain now applied (1: not limiting)

private:
    float ceiling_;
    float release_;   // per-frame recovery towards 1
    float delay_[kLookahead * 2] = {};
    float need_[kLookahead] = {};   // the gain each delayed frame needs
    int at_ = 0;
    float gain_ = 1.0f;
};

}  // namespace engine
