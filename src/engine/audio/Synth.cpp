#include "engine/audio/Synth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>

namespace engine::synth {

namespace {

// The page's build optimises for size and calls even tiny functions: the helpers of the sample
// loops are inlined by force.
#define SYNTH_INLINE inline __attribute__((always_inline))

constexpr float kTwoPi = 6.2831853f;

// xorshift32: the noise source of every sound, seeded per part so sounds never change.
float NextNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
}

SYNTH_INLINE float Envelope(float t, float length, float attack, float decay) {
    if (t < 0.0f || t >= length) return 0.0f;
    if (t < attack) return t / attack;
    const float rest = length - attack;
    const float x = rest > 0.0f ? (t - attack) / rest : 1.0f;
    return std::pow(1.0f - x, decay);
}

SYNTH_INLINE float Glide(float f0, float f1, float x) { return f1 < 0.0f ? f0 : f0 * std::pow(f1 / f0, x); }

// The correction that rounds off a jump of a saw or square within one sample (poly-BLEP):
// without it the harmonics above half the sample rate fold back as shrill false tones.
SYNTH_INLINE float Blep(float phase, float dt) {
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
SYNTH_INLINE float FastSin(float phase) {
    float x = phase < 0.5f ? phase : phase - 1.0f;
    if (x > 0.25f) x = 0.5f - x;
    else if (x < -0.25f) x = -0.5f - x;
    const float y = x * kTwoPi;
    const float y2 = y * y;
    return y * (1.0f - y2 * (1.0f / 6.0f) * (1.0f - y2 * (1.0f / 20.0f) * (1.0f - y2 * (1.0f / 42.0f))));
}

// A rational tanh, exact enough for soft clipping and far cheaper than std::tanh.
SYNTH_INLINE float SoftClip(float x) {
    x = x > 3.0f ? 3.0f : x < -3.0f ? -3.0f : x;   // exactly +-1 there
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

SYNTH_INLINE float Shape(WAVE wave, float phase, float dt) {   // phase in [0, 1), dt = cycles per sample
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

// Samples [k, end) of a tone, a block of linearly interpolated pitch and envelope at a time.
template <class F, class E>
void ToneSamples(WAVE wave, float* voice, long k, long end, long count, float& phase_state, F&& cycles, E&& envelope) {
    constexpr long kBlock = SoundJob::kBlock;
    float phase = phase_state;
    long known = -1;   // a block's end is the next one's start: its values are kept
    float c1 = 0.0f, e1 = 0.0f;
    while (k < end) {
        const long block = k - k % kBlock;
        const long stop = std::min(end, block + kBlock);
        const long next = std::min(count, block + kBlock);
        const float c0 = known == block ? c1 : cycles(block), e0 = known == block ? e1 : envelope(block);
        c1 = cycles(next);
        e1 = envelope(next);
        known = next;
        const float dc = (c1 - c0) / kBlock, de = (e1 - e0) / kBlock;
        float dt = c0 + dc * static_cast<float>(k - block);
        float e = e0 + de * static_cast<float>(k - block);
        for (; k < stop; ++k) {
            phase += dt;
            if (phase >= 1.0f) phase -= 1.0f;
            voice[k] = e * Shape(wave, phase, dt);
            dt += dc;
            e += de;
        }
    }
    phase_state = phase;
}

// The frame sample k of a part lands on, or -1 past the end of a buffer that does not wrap.
long Place(long frames, long i, bool b_wrap) {
    if (frames == 0) return -1;
    if (b_wrap) return ((i % frames) + frames) % frames;
    return i >= 0 && i < frames ? i : -1;
}

// Equal-power gains of a pan; both 1 for a mono buffer.
void PanGains(int channels, float pan, float& left, float& right) {
    if (channels < 2) {
        left = right = 1.0f;
        return;
    }
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    left = std::cos(angle) * 1.41421356f;
    right = std::sin(angle) * 1.41421356f;
}

// One pass on one sample: a one-pole filter (its value is its pole: y = pole * y + (1 - pole) * x)
// or saturation; any other kind passes the sample through.
SYNTH_INLINE float Stage(Pass::KIND kind, float value, float norm, float& y, float v) {
    switch (kind) {
        case Pass::KIND::LOW_PASS: return y = y * value + v * (1.0f - value);
        case Pass::KIND::HIGH_PASS: y = y * value + v * (1.0f - value); return v - y;
        case Pass::KIND::SATURATE: return SoftClip(v * value) * norm;
        default: return v;
    }
}

// Filters and saturation in a row over `n` frames, a channel at a time, each sample through
// every pass (the filters' memories, `state` by pass and channel, in locals; kept between
// units); notes the peak. Passes past `run` do nothing.
void FilterFrames(int channels, float* s, long n, std::size_t run, Pass::KIND* kinds, const float* values,
                  const float* norms, float* state, float& peak) {
    for (std::size_t p = run; p < 4; ++p) kinds[p] = Pass::KIND::NORMALIZE;
    float top = peak;
    for (int c = 0; c < channels; ++c) {
        float y0 = state[c], y1 = state[2 + c], y2 = state[4 + c], y3 = state[6 + c];
        for (long i = c; i < n * channels; i += channels) {
            float v = s[i];
            v = Stage(kinds[0], values[0], norms[0], y0, v);
            v = Stage(kinds[1], values[1], norms[1], y1, v);
            v = Stage(kinds[2], values[2], norms[2], y2, v);
            v = Stage(kinds[3], values[3], norms[3], y3, v);
            s[i] = v;
            top = std::fabs(v) > top ? std::fabs(v) : top;
        }
        state[c] = y0;
        state[2 + c] = y1;
        state[4 + c] = y2;
        state[6 + c] = y3;
    }
    peak = top;
}

// Grows `v` by `n` zeros: copied from a block of zeros (a memcpy), where filling them in one by
// one is a call a sample in the page's build for size.
void AddZeros(std::vector<float>& v, std::size_t n) {
    static const float kZeros[4096] = {};
    while (n > 0) {
        const std::size_t k = n < 4096 ? n : 4096;
        v.insert(v.end(), kZeros, kZeros + k);
        n -= k;
    }
}

}  // namespace

void Recipe::Add(const Tone& t) { parts.push_back(Part{false, t, {}}); }
void Recipe::Add(const Noise& n) { parts.push_back(Part{true, {}, n}); }
void Recipe::Then(Pass::KIND kind, float value) { passes.push_back(Pass{kind, value}); }

void SoundJob::Start(Recipe recipe) {
    recipe_ = std::move(recipe);
    recipe_.channels = std::clamp(recipe_.channels, 1, 2);
    // Room for the whole sound now, cleared a unit at a time by Step (a 30 s stereo loop is
    // 10 MB: clearing it at once would hold a frame up).
    samples_.clear();
    size_ = static_cast<std::size_t>(std::max(0.0f, recipe_.seconds) * kRate) * static_cast<std::size_t>(recipe_.channels);
    samples_.reserve(size_);
    part_ = pass_ = 0;
    at_ = 0;
    state_ = PartState{};
    std::fill(std::begin(filter_), std::end(filter_), 0.0f);
    peak_ = 0.0f;
    b_peak_found_ = false;
    b_started_part_ = false;
    b_done_ = false;
    cache_.clear();
    FindTwins();
}

bool SoundJob::Step() {
    if (b_done_) return false;
    if (samples_.size() < size_) {
        AddZeros(samples_, std::min(size_ - samples_.size(), static_cast<std::size_t>(kUnitFrames * 8)));
        return true;
    }
    if (part_ < recipe_.parts.size()) {
        if (StepPart(recipe_.parts[part_])) {
            ++part_;
            b_started_part_ = false;
        }
        return true;
    }
    if (pass_ < recipe_.passes.size()) {
        // Filters and saturation in a row go through the buffer together, noting its peak.
        std::size_t run = 0;
        while (pass_ + run < recipe_.passes.size() && run < kFusedPasses &&
               recipe_.passes[pass_ + run].kind != Pass::KIND::NORMALIZE &&
               recipe_.passes[pass_ + run].kind != Pass::KIND::FADE_EDGES)
            ++run;
        const bool b_finished = run > 0 ? StepFilters(run) : StepPass(recipe_.passes[pass_]);
        if (b_finished) {
            pass_ += run > 0 ? run : 1;
            at_ = 0;
            std::fill(std::begin(filter_), std::end(filter_), 0.0f);
            b_peak_found_ = run > 0;   // a normalising pass next needs no search of its own
            if (!b_peak_found_) peak_ = 0.0f;
        }
        return true;
    }
    b_done_ = true;
    return false;
}

bool SoundJob::RunUntil(double until) {
    while (Step())
        if (SecondsNow() >= until) return b_done_;
    return true;
}

double SecondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

// What makes a part's sound, apart from when, how loud and where it plays.
struct SOUND_KEY {
    float values[10] = {};
};
SOUND_KEY KeyOf(const Part& p) {
    SOUND_KEY k;
    if (!p.b_noise) {
        const Tone& t = p.tone;
        k = SOUND_KEY{{0.0f, static_cast<float>(t.wave), t.length, t.f0, t.f1, t.attack, t.decay, t.vibrato_hz, t.vibrato}};
    } else {
        const Noise& n = p.noise;
        k = SOUND_KEY{{1.0f, n.length, n.attack, n.decay, n.cutoff0, n.cutoff1, n.resonance, static_cast<float>(n.seed)}};
    }
    return k;
}
bool operator==(const SOUND_KEY& a, const SOUND_KEY& b) {
    return std::equal(std::begin(a.values), std::end(a.values), std::begin(b.values));
}

}  // namespace

void SoundJob::FindTwins() {
    // Parts that sound the same (a drum hit, a repeated note) are synthesised once and mixed in
    // at each of their starts.
    const std::size_t n = recipe_.parts.size();
    twin_of_.assign(n, -1);
    cache_at_.assign(n, -1);
    // An open-addressing table of the parts seen so far, by the hash of their sound.
    std::vector<int> table(n * 2 + 1, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const SOUND_KEY k = KeyOf(recipe_.parts[i]);
        std::uint32_t h = 2166136261u;
        for (float v : k.values) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            h = (h ^ bits) * 16777619u;
        }
        for (std::size_t slot = h % table.size();; slot = (slot + 1) % table.size()) {
            const int seen = table[slot];
            if (seen < 0) {
                table[slot] = static_cast<int>(i);
                break;
            }
            if (KeyOf(recipe_.parts[static_cast<std::size_t>(seen)]) == k) {
                twin_of_[i] = seen;
                cache_at_[static_cast<std::size_t>(seen)] = kToCache;
                break;
            }
        }
    }
    std::size_t cached = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (cache_at_[i] == kToCache) {
            const Part& p = recipe_.parts[i];
            cached += static_cast<std::size_t>(std::lround((p.b_noise ? p.noise.length : p.tone.length) * kRate));
        }
    cache_.reserve(cached);
}

bool SoundJob::StepPart(const Part& part) {
    const int channels = recipe_.channels;
    const long frames = static_cast<long>(samples_.size()) / channels;
    const float start = part.b_noise ? part.noise.start : part.tone.start;
    const float length = part.b_noise ? part.noise.length : part.tone.length;
    const bool b_wrap = part.b_noise ? part.noise.b_wrap : part.tone.b_wrap;
    const long first = std::lround(start * kRate);
    const long count = std::lround(length * kRate);
    if (!b_started_part_) {
        state_ = PartState{};
        state_.noise = 0x9E3779B9u ^ static_cast<std::uint32_t>(count * 2654435761u) ^
                       (part.b_noise ? part.noise.seed * 0x85EBCA6Bu : 0u);
        const int twin = twin_of_[part_];
        if (twin >= 0) {
            state_.voice_at = cache_at_[static_cast<std::size_t>(twin)];
            state_.b_mixing = true;
        } else if (cache_at_[part_] == kToCache) {
            state_.voice_at = static_cast<int>(cache_.size());
            AddZeros(cache_, static_cast<std::size_t>(count));
            cache_at_[part_] = state_.voice_at;
        } else {
            if (voice_.size() < static_cast<std::size_t>(count)) AddZeros(voice_, static_cast<std::size_t>(count) - voice_.size());
            state_.voice_at = -1;
        }
        b_started_part_ = true;
    }
    float* voice = state_.voice_at >= 0 ? cache_.data() + state_.voice_at : voice_.data();
    const long end = std::min(count, state_.k + kUnitFrames);
    if (state_.b_mixing) {
        // The part's sound at its gain, placed, at its start.
        float gl = 1.0f, gr = 1.0f;
        PanGains(channels, part.b_noise ? part.noise.pan : part.tone.pan, gl, gr);
        const float gain = part.b_noise ? part.noise.gain : part.tone.gain;
        gl *= gain;
        gr *= gain;
        // In runs that stay inside the buffer (a wrapping part's run ends at the buffer's end).
        float* out = samples_.data();
        long k = state_.k;
        long at = b_wrap ? Place(frames, first + k, true) : first + k;
        if (!b_wrap && at < 0) {
            k = std::min(end, k - at);
            at = 0;
        }
        while (k < end && at >= 0 && at < frames) {
            const long n = std::min(end - k, frames - at);
            const float* v = voice + k;
            float* o = out + at * channels;
            for (long i = 0; i < n; ++i) {
                o[i * channels] += v[i] * gl;
                if (channels == 2) o[i * 2 + 1] += v[i] * gr;
            }
            k += n;
            at += n;
            if (!b_wrap) break;
            if (at == frames) at = 0;
        }
        state_.k = end;
        return end >= count;
    }
    // The part's sound at unit gain, into its own buffer; mixed in once it is whole.
    const float n = static_cast<float>(count);
    if (!part.b_noise) {
        const Tone& tone = part.tone;
        auto frequency = [&](long k) {
            float f = Glide(tone.f0, tone.f1, static_cast<float>(k) / n);
            if (tone.vibrato > 0.0f)
                f *= 1.0f + tone.vibrato * std::sin(kTwoPi * tone.vibrato_hz * static_cast<float>(k) / kRate);
            return f;
        };
        auto envelope = [&](long k) { return Envelope(static_cast<float>(k) / kRate, tone.length, tone.attack, tone.decay); };
        auto cycles = [&](long k) { return frequency(k) / kRate; };
        ToneSamples(tone.wave, voice, state_.k, end, count, state_.phase, cycles, envelope);
    } else {
        const Noise& noise = part.noise;
        // A state-variable filter: a low-pass whose cutoff may sweep, with some resonance.
        const float q = 1.0f - std::clamp(noise.resonance, 0.0f, 0.95f);
        auto coefficient = [&](long k) {
            const float cutoff = Glide(noise.cutoff0, noise.cutoff1, static_cast<float>(k) / n);
            return std::min(0.99f, 2.0f * std::sin(3.14159265f * std::min(cutoff, kRate * 0.24f) / kRate));
        };
        auto envelope = [&](long k) {
            return Envelope(static_cast<float>(k) / kRate, noise.length, noise.attack, noise.decay);
        };
        long known = -1;
        float c1 = 0.0f, e1 = 0.0f;
        for (long k = state_.k; k < end;) {
            const long block = k - k % kBlock;
            const long stop = std::min(end, block + kBlock);
            const long next = std::min(count, block + kBlock);
            const float c0 = known == block ? c1 : coefficient(block), e0 = known == block ? e1 : envelope(block);
            c1 = coefficient(next);
            e1 = envelope(next);
            known = next;
            const float dc = (c1 - c0) / kBlock, de = (e1 - e0) / kBlock;
            float fc = c0 + dc * static_cast<float>(k - block);
            float e = e0 + de * static_cast<float>(k - block);
            float low = state_.low, band = state_.band;
            for (; k < stop; ++k) {
                const float in = NextNoise(state_.noise);
                low += fc * band;
                const float high = in - low - q * band;
                band += fc * high;
                voice[k] = e * low;
                fc += dc;
                e += de;
            }
            state_.low = low;
            state_.band = band;
        }
    }
    state_.k = end;
    if (end >= count) {
        state_.k = 0;
        state_.b_mixing = true;
    }
    return false;
}

bool SoundJob::StepFilters(std::size_t run) {
    const int channels = recipe_.channels;
    const long frames = static_cast<long>(samples_.size()) / channels;
    const long end = std::min(frames, at_ + kUnitFrames);
    using K = Pass::KIND;
    K kinds[kFusedPasses];
    float values[kFusedPasses] = {};   // filter pole or drive
    float norms[kFusedPasses] = {};
    for (std::size_t p = 0; p < run; ++p) {
        const Pass& pass = recipe_.passes[pass_ + p];
        kinds[p] = pass.kind;
        values[p] = pass.kind == K::SATURATE ? pass.value : std::exp(-kTwoPi * pass.value / kRate);
        if (pass.kind == K::SATURATE) norms[p] = 1.0f / SoftClip(pass.value);
    }
    if (at_ == 0) peak_ = 0.0f;
    float* s = samples_.data() + at_ * channels;
    FilterFrames(channels, s, end - at_, run, kinds, values, norms, filter_, peak_);
    at_ = end;
    return at_ >= frames;
}

bool SoundJob::StepPass(const Pass& pass) {   // NORMALIZE or FADE_EDGES (StepFilters does the rest)
    const int channels = recipe_.channels;
    const long frames = static_cast<long>(samples_.size()) / channels;
    const long end = std::min(frames, at_ + kUnitFrames);
    float* s = samples_.data();
    using K = Pass::KIND;
    switch (pass.kind) {
        case K::NORMALIZE:
            if (!b_peak_found_) {
                for (long i = at_ * channels; i < end * channels; ++i) peak_ = std::fabs(s[i]) > peak_ ? std::fabs(s[i]) : peak_;
                at_ = end;
                if (at_ >= frames) {
                    b_peak_found_ = true;
                    at_ = 0;
                }
                return false;
            }
            if (peak_ > 0.0f) {
                const float k = pass.value / peak_;
                for (long i = at_ * channels; i < end * channels; ++i) s[i] *= k;
            }
            break;
        case K::FADE_EDGES: {
            const long n = std::min(frames / 2, static_cast<long>(pass.value * kRate));
            for (long i = 0; i < n; ++i) {
                const float k = static_cast<float>(i) / static_cast<float>(n);
                for (int c = 0; c < channels; ++c) {
                    s[i * channels + c] *= k;
                    s[(frames - 1 - i) * channels + c] *= k;
                }
            }
            return true;
        }
        default: break;
    }
    at_ = end;
    return at_ >= frames;
}

std::vector<float> Render(const Recipe& recipe) {
    SoundJob job;
    job.Start(recipe);
    while (job.Step()) {}
    std::vector<float>& sheet = job.Samples();
    if (recipe.order.empty()) return std::move(sheet);
    const std::size_t piece = static_cast<std::size_t>(recipe.piece_frames) * static_cast<std::size_t>(job.Channels());
    std::vector<float> out;
    out.reserve(piece * recipe.order.size());
    for (int i : recipe.order) {
        const std::size_t at = std::min(sheet.size(), piece * static_cast<std::size_t>(i));
        out.insert(out.end(), sheet.begin() + static_cast<long>(at), sheet.begin() + static_cast<long>(std::min(sheet.size(), at + piece)));
    }
    return out;
}

float NoteHz(int midi_note) { return 440.0f * std::pow(2.0f, static_cast<float>(midi_note - 69) / 12.0f); }

}  // namespace engine::synth
