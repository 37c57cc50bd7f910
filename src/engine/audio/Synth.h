#pragma once
// Building blocks for sounds made in code: tones with pitch sweeps and envelopes, filtered
// noise, and a few whole-buffer passes. A sound is a Recipe (its parts and passes, in order),
// rendered by a SoundJob in units of at most kUnitFrames frames of one part, so a long or
// stereo sound can be made a little each frame; the result does not depend on how the work
// was sliced. A music loop's parts wrap (`b_wrap`): notes that run past the end sound at its
// start and the loop has no seam. A music loop is made of pieces that repeat (its half-bars):
// the buffer holds each distinct piece once, end to end, and `order` says which plays when.
// Deterministic (its own noise generator, never the game's).
#include <cstdint>
#include <vector>

namespace engine::synth {

constexpr int kRate = 44100;
constexpr long kUnitFrames = 2048;   // the most one SoundJob::Step renders

enum class WAVE : std::int32_t { SINE, TRIANGLE, SQUARE, SAW };

struct Tone {
    WAVE wave = WAVE::SINE;
    float start = 0.0f;       // seconds into the buffer
    float length = 0.2f;      // seconds
    float f0 = 440.0f;        // Hz at the start
    float f1 = -1.0f;         // Hz at the end (exponential glide); < 0: same as f0
    float gain = 0.5f;
    float attack = 0.005f;    // seconds of linear rise
    float decay = 1.0f;       // fall after the attack: amplitude (1 - x)^decay over the rest
    float vibrato_hz = 0.0f;
    float vibrato = 0.0f;     // depth as a frequency ratio (0.02 = 2 %)
    bool b_wrap = false;
    float pan = 0.0f;         // -1 left .. 1 right (stereo buffers; equal power)
};

struct Noise {
    float start = 0.0f;
    float length = 0.2f;
    float gain = 0.5f;
    float attack = 0.005f;
    float decay = 1.0f;
    float cutoff0 = 2000.0f;  // Hz of a resonant low-pass at the start
    float cutoff1 = -1.0f;    // Hz at the end; < 0: same
    float resonance = 0.3f;   // 0..0.95
    bool b_wrap = false;
    float pan = 0.0f;
    std::uint32_t seed = 0;   // another seed: another grain of the same noise
};

// A whole-buffer pass, run after every part in the order given.
struct Pass {
    enum class KIND : std::int32_t { LOW_PASS, HIGH_PASS, SATURATE, NORMALIZE, FADE_EDGES };
    KIND kind = KIND::NORMALIZE;
    float value = 1.0f;   // cutoff Hz, drive, peak, or seconds
};

struct Part {
    bool b_noise = false;
    Tone tone;
    Noise noise;
};

class Recipe {
public:
    Recipe() = default;
    Recipe(float length_seconds, int channel_count = 1) : seconds(length_seconds), channels(channel_count) {}
    void Add(const Tone& t);
    void Add(const Noise& n);
    void Then(Pass::KIND kind, float value);

    float seconds = 0.0f;
    int channels = 1;   // 1 or 2 (interleaved)
    std::vector<Part> parts;
    std::vector<Pass> passes;
    // The sound is the buffer's pieces of `piece_frames` in this order (empty: the buffer as it is).
    long piece_frames = 0;
    std::vector<int> order;
};

class SoundJob {
public:
    // Starts on `recipe`, dropping any unfinished work; the samples are cleared.
    void Start(Recipe recipe);
    // One unit of work; false once the sound is finished (then Samples() holds it).
    bool Step();
    // Steps until finished or until SecondsNow() reaches `until` (checked between units); true
    // when finished.
    bool RunUntil(double until);
    bool Done() const { return b_done_; }
    int Channels() const { return recipe_.channels; }
    std::vector<float>& Samples() { return samples_; }

    // Slowly changing curves (an envelope, a sweep) are evaluated every kBlock samples and
    // interpolated in between: pow and sin on every sample would be most of the synthesis time.
    static constexpr long kBlock = 32;

private:
    struct PartState {
        long k = 0;
        float phase = 0.0f;
        std::uint32_t noise = 0;
        float low = 0.0f, band = 0.0f;
        bool b_mixing = false;   // its sound is made: adding it in
        int voice_at = -1;       // where in cache_ its sound is; -1: in voice_
    };
    void FindTwins();
    bool StepPart(const Part& part);
    bool StepPass(const Pass& pass);
    bool StepFilters(std::size_t run);
    static constexpr std::size_t kFusedPasses = 4;

    Recipe recipe_;
    std::vector<float> samples_;
    std::size_t size_ = 0;            // of the whole sound, in samples
    std::vector<float> voice_;        // the sound of a part heard once
    std::vector<float> cache_;        // the sounds of parts heard more than once
    std::vector<int> cache_at_;       // by part: where its sound is in cache_; -1 none, kToCache to come
    std::vector<int> twin_of_;        // by part: the earlier part that sounds the same, or -1
    static constexpr int kToCache = -2;   // a later part sounds the same
    std::size_t part_ = 0;
    std::size_t pass_ = 0;
    long at_ = 0;              // frame reached within the current pass
    PartState state_;
    float filter_[kFusedPasses * 2] = {};   // filter memories by pass and channel
    float peak_ = 0.0f;
    bool b_peak_found_ = false;
    bool b_started_part_ = false;
    bool b_done_ = true;
};

// A steady clock in seconds (for budgets of synthesis work).
double SecondsNow();

// The whole recipe at once, its pieces in their order (tests, tools).
std::vector<float> Render(const Recipe& recipe);

float NoteHz(int midi_note);   // 69 = A4 = 440 Hz

}  // namespace engine::synth
