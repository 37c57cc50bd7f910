#pragma once
// Building blocks for sounds made in code: tones with pitch sweeps and envelopes, filtered
// noise, and a few whole-buffer filters. Everything adds into a float buffer at kRate; a
// music loop adds with `b_wrap`, so notes that run past the end sound at its start and the
// loop has no seam. Deterministic (its own noise generator, never the game's).
#include <cstdint>
#include <vector>

namespace engine::synth {

constexpr int kRate = 22050;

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
};

std::vector<float> Silence(float seconds);
void AddTone(std::vector<float>& buffer, const Tone& tone);
void AddNoise(std::vector<float>& buffer, const Noise& noise);
void LowPass(std::vector<float>& buffer, float cutoff_hz);   // one pole, in place
void Saturate(std::vector<float>& buffer, float drive);      // soft clip: warmth, and no hard clip
void Normalize(std::vector<float>& buffer, float peak);       // scales the loudest sample to peak
void FadeEdges(std::vector<float>& buffer, float seconds);    // no clicks at start and end

float NoteHz(int midi_note);   // 69 = A4 = 440 Hz

}  // namespace engine::synth
