#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

Limiter::Limiter(float ceiling, int sample_rate)
    : ceiling_(ceiling), release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sample_rate)))) {
    std::fill(std::begin(need_), std::end(need_), 1.0f);
}

void Limiter::Process(float* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        float* s = samples + f * 2;
        const float peak = std::max(std::fabs(s[0]), std::fabs(s[1]));
        // Out goes the oldest frame, in comes this one.
        const float out_l = delay_[at_ * 2], out_r = delay_[at_ * 2 + 1];
        const float out_need = need_[at_];
        delay_[at_ * 2] = s[0];
        delay_[at_ * 2 + 1] = s[1];
        need_[at_] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        at_ = (at_ + 1) % kLookahead;
        // The lowest gain any frame now in the window needs: falling towards it over the
        // window leaves each peak at the ceiling when it comes out.
        float lowest = out_need;
        for (float n : need_) lowest = std::min(lowest, n);
        if (lowest < gain_) gain_ += (lowest - gain_) * (1.0f / static_cast<float>(kLookahead) * 4.0f);
        else gain_ += (lowest - gain_) * release_;
        const float g = std::min(gain_, out_need);
        s[0] = out_l * g;
        s[1] = out_r * g;
    }
}

}  // namespace engine
