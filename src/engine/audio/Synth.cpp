#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {

constexpr float kTwoPi = 6.2831853f;

// xorshift32: the noise source of every sound, seeded per call so sounds never change.
struct NoiseSource {
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

float Envelope(float t, float length, float attack, float decay) {
    if (t < 0.0f || t >= length) return 0.0f;
    if (t < attack) return t / attack;
    const float rest = length - attack;
    const float x = rest > 0.0f ? (t - attack) / rest : 1.0f;
    return std::pow(1.0f - x, decay);
}

float Glide(float f0, float f1, float x) { return f1 < 0.0f ? f0 : f0 * std::pow(f1 / f0, x); }

// A slowly changing curve (an envelope, a sweep) evaluated every kBlock samples and
// interpolated in between: pow and sin on every sample would be most of the synthesis time.
template <class F>
class Smooth {
public:
    static constexpr long kBlock = 32;
    Smooth(F f, long count) : f_(f), count_(count) {}
    float At(long k) {
        if (k >= next_) {
            start_ = k;
            next_ = k + kBlock;
            a_ = f_(k);
            b_ = f_(std::min(next_, count_));
        }
        return a_ + (b_ - a_) * static_cast<float>(k - start_) / static_cast<float>(kBlock);
    }

private:
    F f_;
    long count_;
    long start_ = 0, next_ = 0;
    float a_ = 0.0f, b_ = 0.0f;
};

// The correction that rounds off a jump of a saw or square within one sample (poly-BLEP):
// without it the harmonics above half the sample rate fold back as shrill false tones.
float Blep(float phase, float dt) {
    if (phase < dt) {
        const float x = phase / dt;
        return x + x - x * x - 1.0f;
    }
    if (phase > 1.0f - dt) {
        const float x = (phase - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

// sin(2 pi phase) folded onto a quarter wave and a Taylor series to the 7th power (error
// below 2e-4, far under 16-bit resolution's audibility): std::sin per sample dominated.
float FastSin(float phase) {
    float x = phase < 0.5f ? phase : phase - 1.0f;
    if (x > 0.25f) x = 0.5f - x;
    else if (x < -0.25f) x = -0.5f - x;
    const float y = x * kTwoPi;
    const float y2 = y * y;
    return y * (1.0f - y2 / 6.0f * (1.0f - y2 / 20.0f * (1.0f - y2 / 42.0f)));
}

// A rational tanh, exact enough for soft clipping and far cheaper than std::tanh.
float SoftClip(float x) {
    if (x >= 3.0f) return 1.0f;
    if (x <= -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

float Shape(WAVE wave, float phase, float dt) {   // phase in [0, 1), dt = cycles per sample
    switch (wave) {
        case WAVE::SINE: return FastSin(phase);
        case WAVE::TRIANGLE: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case WAVE::SQUARE: {
            const float half = phase + 0.5f >= 1.0f ? phase - 0.5f : phase + 0.5f;
            return (phase < 0.5f ? 1.0f : -1.0f) + Blep(phase, dt) - Blep(half, dt);
        }
        case WAVE::SAW: return 2.0f * phase - 1.0f - Blep(phase, dt);
    }
    return 0.0f;
}

// Where sample i of a note lands, or -1 past the end of a buffer that does not wrap.
long Place(const std::vector<float>& buffer, long i, bool b_wrap) {
    const long n = static_cast<long>(buffer.size());
    if (n == 0) return -1;
    if (b_wrap) return ((i % n) + n) % n;
    return i >= 0 && i < n ? i : -1;
}

}  // namespace

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::max(0.0f, seconds) * kRate), 0.0f);
}

void AddTone(std::vector<float>& buffer, const Tone& tone) {
    const long first = std::lround(tone.start * kRate);
    const long count = std::lround(tone.length * kRate);
    const float n = static_cast<float>(count);
    Smooth frequency(
        [&](long k) {
            float f = Glide(tone.f0, tone.f1, static_cast<float>(k) / n);
            if (tone.vibrato > 0.0f)
                f *= 1.0f + tone.vibrato * std::sin(kTwoPi * tone.vibrato_hz * static_cast<float>(k) / kRate);
            return f;
        },
        count);
    Smooth envelope([&](long k) { return Envelope(static_cast<float>(k) / kRate, tone.length, tone.attack, tone.decay); },
                    count);
    float phase = 0.0f;
    const long size = static_cast<long>(buffer.size());
    if (size == 0) return;
    long at = tone.b_wrap ? Place(buffer, first, true) : first;
    for (long k = 0; k < count; ++k, ++at) {
        if (at == size && tone.b_wrap) at = 0;
        const float dt = frequency.At(k) / kRate;
        phase += dt;
        while (phase >= 1.0f) phase -= 1.0f;
        if (at < 0 || at >= size) continue;
        buffer[at] += tone.gain * envelope.At(k) * Shape(tone.wave, phase, dt);
    }
}

void AddNoise(std::vector<float>& buffer, const Noise& noise) {
    const long first = std::lround(noise.start * kRate);
    const long count = std::lround(noise.length * kRate);
    NoiseSource source{0x9E3779B9u ^ static_cast<std::uint32_t>(first * 2654435761u + count)};
    // A state-variable filter: a low-pass whose cutoff may sweep, with some resonance.
    float low = 0.0f, band = 0.0f;
    const float q = 1.0f - std::clamp(noise.resonance, 0.0f, 0.95f);
    Smooth coefficient(
        [&](long k) {
            const float cutoff = Glide(noise.cutoff0, noise.cutoff1, static_cast<float>(k) / static_cast<float>(count));
            return std::min(0.99f, 2.0f * std::sin(3.14159265f * std::min(cutoff, kRate * 0.24f) / kRate));
        },
        count);
    Smooth envelope(
        [&](long k) { return Envelope(static_cast<float>(k) / kRate, noise.length, noise.attack, noise.decay); }, count);
    for (long k = 0; k < count; ++k) {
        const float fc = coefficient.At(k);
        const float in = source.Next();
        low += fc * band;
        const float high = in - low - q * band;
        band += fc * high;
        const long at = Place(buffer, first + k, noise.b_wrap);
        if (at < 0) continue;
        buffer[at] += noise.gain * envelope.At(k) * low;
    }
}

void LowPass(std::vector<float>& buffer, float cutoff_hz) {
    const float a = 1.0f - std::exp(-kTwoPi * cutoff_hz / kRate);
    float y = 0.0f;
    for (float& s : buffer) s = y += a * (s - y);
}

void Saturate(std::vector<float>& buffer, float drive) {
    const float norm = SoftClip(drive);
    for (float& s : buffer) s = SoftClip(s * drive) / norm;
}

void Normalize(std::vector<float>& buffer, float peak) {
    float loudest = 0.0f;
    for (float s : buffer) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0.0f) return;
    const float k = peak / loudest;
    for (float& s : buffer) s *= k;
}

void FadeEdges(std::vector<float>& buffer, float seconds) {
    const std::size_t n = std::min(buffer.size() / 2, static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        buffer[i] *= k;
        buffer[buffer.size() - 1 - i] *= k;
    }
}

float NoteHz(int midi_note) { return 440.0f * std::pow(2.0f, static_cast<float>(midi_note - 69) / 12.0f); }

}  // namespace engine::synth
