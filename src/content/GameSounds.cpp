#include "content/GameSounds.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"

namespace content {

namespace {

using engine::synth::AddNoise;
using engine::synth::AddTone;
using engine::synth::NoteHz;
using engine::synth::Noise;
using engine::synth::Tone;
using engine::synth::WAVE;

// A note of a plucked or blown instrument: one tone, or a fat pair slightly detuned.
void Note(std::vector<float>& b, WAVE wave, float start, float length, int midi, float gain, float decay,
          bool b_wrap = false, float detune = 0.0f) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.length = length;
    t.f0 = NoteHz(midi);
    t.gain = gain;
    t.attack = 0.004f;
    t.decay = decay;
    t.b_wrap = b_wrap;
    AddTone(b, t);
    if (detune > 0.0f) {
        t.f0 *= 1.0f + detune;
        AddTone(b, t);
    }
}

// ---- drums (music)
void Kick(std::vector<float>& b, float at, float gain) {
    AddTone(b, Tone{.wave = WAVE::SINE, .start = at, .length = 0.2f, .f0 = 130.0f, .f1 = 42.0f,
                    .gain = gain, .attack = 0.002f, .decay = 2.0f, .b_wrap = true});
    AddNoise(b, Noise{.start = at, .length = 0.012f, .gain = gain * 0.4f, .attack = 0.001f, .decay = 1.0f,
                      .cutoff0 = 3000.0f, .resonance = 0.2f, .b_wrap = true});
}
void Snare(std::vector<float>& b, float at, float gain) {
    AddNoise(b, Noise{.start = at, .length = 0.14f, .gain = gain, .attack = 0.002f, .decay = 3.0f,
                      .cutoff0 = 5000.0f, .cutoff1 = 2500.0f, .resonance = 0.3f, .b_wrap = true});
    AddTone(b, Tone{.wave = WAVE::TRIANGLE, .start = at, .length = 0.08f, .f0 = 210.0f, .f1 = 160.0f,
                    .gain = gain * 0.6f, .attack = 0.002f, .decay = 2.0f, .b_wrap = true});
}
void Hat(std::vector<float>& b, float at, float gain) {
    AddNoise(b, Noise{.start = at, .length = 0.035f, .gain = gain, .attack = 0.001f, .decay = 4.0f,
                      .cutoff0 = 9000.0f, .resonance = 0.6f, .b_wrap = true});
}

// ---- music: a bar is four beats; chords are given by their root and minor flag
struct BAR {
    int root;   // midi note of the chord's root in the bass octave
    bool b_minor;
};

std::vector<float> RunMusic() {
    constexpr float beat = 60.0f / 140.0f;
    const BAR bars[4] = {{48, false}, {45, true}, {41, false}, {43, false}};   // C Am F G
    std::vector<float> b = engine::synth::Silence(beat * 16);
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = bar * 4 * beat;
        const int r = bars[bar].root;
        const int third = bars[bar].b_minor ? 3 : 4;
        for (int e = 0; e < 8; ++e) {   // eighth-note bass: root and octave
            const int note = r + (e % 2 ? 12 : 0);
            Note(b, WAVE::SAW, t0 + e * beat / 2, beat * 0.45f, note - 12, 0.16f, 2.0f, true);
            Note(b, WAVE::SINE, t0 + e * beat / 2, beat * 0.45f, note - 12, 0.22f, 1.5f, true);
        }
        const int arp[8] = {0, third, 7, 12, 7, third, 12, 7 + 12};
        for (int e = 0; e < 8; ++e)   // a bright arpeggio two octaves up
            Note(b, WAVE::TRIANGLE, t0 + e * beat / 2, beat * 0.4f, r + 24 + arp[e], 0.1f, 2.5f, true);
        // a lead motif on the first two beats of each bar
        const int lead[4][3] = {{76, 79, 84}, {76, 72, 69}, {77, 76, 72}, {74, 79, 83}};
        for (int n = 0; n < 3; ++n)
            Note(b, WAVE::SQUARE, t0 + n * beat * 0.5f, n == 2 ? beat * 1.5f : beat * 0.45f, lead[bar][n], 0.045f,
                 1.2f, true, 0.004f);
        for (int q = 0; q < 4; ++q) {
            if (q % 2 == 0) Kick(b, t0 + q * beat, 0.55f);
            else Snare(b, t0 + q * beat, 0.22f);
            Hat(b, t0 + q * beat + beat / 2, 0.08f);
        }
    }
    engine::synth::LowPass(b, 7000.0f);
    engine::synth::Saturate(b, 1.3f);
    engine::synth::Normalize(b, 0.8f);
    return b;
}

std::vector<float> BossMusic() {
    constexpr float beat = 60.0f / 152.0f;
    const BAR bars[4] = {{45, true}, {41, false}, {38, true}, {40, false}};   // Am F Dm E
    std::vector<float> b = engine::synth::Silence(beat * 16);
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = bar * 4 * beat;
        const int r = bars[bar].root;
        for (int s = 0; s < 16; ++s) {   // driving sixteenths, accent on the beat
            const float gain = s % 4 == 0 ? 0.22f : 0.14f;
            Note(b, WAVE::SAW, t0 + s * beat / 4, beat * 0.22f, r - 12 + (s % 8 == 6 ? 12 : 0), gain, 2.5f, true, 0.006f);
        }
        const int third = bars[bar].b_minor ? 3 : 4;
        for (int st : {0, 3, 6}) {   // stabs on 1, the "and" of 2, and 4
            const float at = t0 + st * beat / 2;
            for (int iv : {12, 12 + third, 19}) Note(b, WAVE::SQUARE, at, beat * 0.3f, r + iv, 0.05f, 2.0f, true);
        }
        // a high, uneasy motif in the last half of each bar
        const int motif[4] = {81, 80, 81, 84};
        Note(b, WAVE::TRIANGLE, t0 + 2 * beat, beat * 1.8f, motif[bar] - 12, 0.08f, 1.0f, true);
        for (int q = 0; q < 4; ++q) {
            Kick(b, t0 + q * beat, 0.6f);
            if (q % 2 == 1) Snare(b, t0 + q * beat, 0.3f);
            Hat(b, t0 + q * beat + beat / 2, 0.1f);
        }
        Kick(b, t0 + 3.5f * beat, 0.4f);
    }
    engine::synth::LowPass(b, 6000.0f);
    engine::synth::Saturate(b, 1.6f);
    engine::synth::Normalize(b, 0.8f);
    return b;
}

std::vector<float> Finish(std::vector<float> b, float peak, float lowpass_hz = 0.0f, float drive = 0.0f) {
    if (lowpass_hz > 0.0f) engine::synth::LowPass(b, lowpass_hz);
    if (drive > 0.0f) engine::synth::Saturate(b, drive);
    engine::synth::Normalize(b, peak);
    engine::synth::FadeEdges(b, 0.002f);
    return b;
}

}  // namespace

std::vector<float> SynthesizeSound(SoundCue cue) {
    using S = SoundCue;
    std::vector<float> b;
    switch (cue) {
        case S::THROW:   // a short airy whoosh
            b = engine::synth::Silence(0.18f);
            AddNoise(b, Noise{.length = 0.18f, .gain = 0.8f, .attack = 0.05f, .decay = 2.0f,
                              .cutoff0 = 700.0f, .cutoff1 = 3200.0f, .resonance = 0.65f});
            return Finish(b, 0.6f);
        case S::SPEAR_HIT:   // a dull thunk with a crack on top
            b = engine::synth::Silence(0.16f);
            AddTone(b, Tone{.wave = WAVE::SINE, .length = 0.15f, .f0 = 210.0f, .f1 = 65.0f,
                            .gain = 0.9f, .attack = 0.002f, .decay = 3.0f});
            AddTone(b, Tone{.wave = WAVE::TRIANGLE, .length = 0.04f, .f0 = 950.0f, .f1 = 520.0f,
                            .gain = 0.25f, .attack = 0.001f, .decay = 2.0f});
            AddNoise(b, Noise{.length = 0.035f, .gain = 0.6f, .attack = 0.001f, .decay = 2.0f,
                              .cutoff0 = 3500.0f, .cutoff1 = 1200.0f, .resonance = 0.2f});
            return Finish(b, 0.9f, 0.0f, 1.5f);
        case S::ENEMY_FALL:   // a falling groan, then the body hits the ground
            b = engine::synth::Silence(0.6f);
            AddTone(b, Tone{.wave = WAVE::SAW, .length = 0.35f, .f0 = 340.0f, .f1 = 90.0f,
                            .gain = 0.35f, .attack = 0.01f, .decay = 1.2f});
            AddTone(b, Tone{.wave = WAVE::SINE, .start = 0.28f, .length = 0.3f, .f0 = 120.0f, .f1 = 40.0f,
                            .gain = 0.9f, .attack = 0.002f, .decay = 2.0f});
            AddNoise(b, Noise{.start = 0.28f, .length = 0.3f, .gain = 0.6f, .attack = 0.002f, .decay = 2.5f,
                              .cutoff0 = 900.0f, .cutoff1 = 200.0f, .resonance = 0.3f});
            return Finish(b, 0.85f, 2200.0f, 1.5f);
        case S::ALLY_JOIN:   // a rising bell arpeggio
            b = engine::synth::Silence(0.75f);
            for (int i = 0; i < 4; ++i) {
                const int midi[4] = {84, 88, 91, 96};
                const float at = 0.065f * i;
                Note(b, WAVE::SINE, at, 0.5f, midi[i], 0.5f, 2.5f);
                Note(b, WAVE::SINE, at, 0.25f, midi[i] + 12, 0.15f, 3.0f);
                Note(b, WAVE::TRIANGLE, at, 0.3f, midi[i] - 12, 0.12f, 2.0f);
            }
            return Finish(b, 0.85f);
        case S::MEMBER_SEIZED:   // a low, dissonant sting
            b = engine::synth::Silence(0.75f);
            AddTone(b, Tone{.wave = WAVE::SAW, .length = 0.7f, .f0 = 98.0f, .f1 = 92.0f,
                            .gain = 0.4f, .attack = 0.006f, .decay = 1.4f});
            AddTone(b, Tone{.wave = WAVE::SAW, .length = 0.7f, .f0 = 104.0f, .f1 = 97.0f,
                            .gain = 0.4f, .attack = 0.006f, .decay = 1.4f});
            AddTone(b, Tone{.wave = WAVE::SQUARE, .length = 0.45f, .f0 = 415.0f, .f1 = 196.0f,
                            .gain = 0.15f, .attack = 0.004f, .decay = 1.5f});
            AddNoise(b, Noise{.length = 0.1f, .gain = 0.5f, .attack = 0.001f, .decay = 2.0f,
                              .cutoff0 = 2500.0f, .cutoff1 = 400.0f, .resonance = 0.4f});
            return Finish(b, 0.9f, 1400.0f, 2.0f);
        case S::CARRIED_OFF:   // a mocking "wah-wah" going down
            b = engine::synth::Silence(0.8f);
            AddTone(b, Tone{.wave = WAVE::SQUARE, .length = 0.26f, .f0 = NoteHz(64), .f1 = NoteHz(63),
                            .gain = 0.4f, .attack = 0.02f, .decay = 0.8f, .vibrato_hz = 6.0f, .vibrato = 0.015f});
            AddTone(b, Tone{.wave = WAVE::SQUARE, .start = 0.27f, .length = 0.5f, .f0 = NoteHz(62), .f1 = NoteHz(58),
                            .gain = 0.4f, .attack = 0.02f, .decay = 1.2f, .vibrato_hz = 6.0f, .vibrato = 0.02f});
            return Finish(b, 0.7f, 1300.0f);
        case S::BOSS_SCREECH:   // a rough, wavering screech
            b = engine::synth::Silence(1.3f);
            AddTone(b, Tone{.wave = WAVE::SAW, .length = 0.55f, .f0 = 420.0f, .f1 = 880.0f,
                            .gain = 0.45f, .attack = 0.08f, .decay = 0.5f, .vibrato_hz = 17.0f, .vibrato = 0.05f});
            AddTone(b, Tone{.wave = WAVE::SAW, .start = 0.45f, .length = 0.8f, .f0 = 880.0f, .f1 = 330.0f,
                            .gain = 0.45f, .attack = 0.02f, .decay = 1.5f, .vibrato_hz = 13.0f, .vibrato = 0.06f});
            AddTone(b, Tone{.wave = WAVE::SQUARE, .length = 1.2f, .f0 = 140.0f, .f1 = 90.0f,
                            .gain = 0.25f, .attack = 0.1f, .decay = 1.3f, .vibrato_hz = 9.0f, .vibrato = 0.04f});
            AddNoise(b, Noise{.length = 1.25f, .gain = 0.35f, .attack = 0.1f, .decay = 1.5f,
                              .cutoff0 = 2800.0f, .cutoff1 = 1500.0f, .resonance = 0.85f});
            return Finish(b, 0.9f, 4500.0f, 2.5f);
        case S::BOSS_BITE:   // two heavy chomps
            b = engine::synth::Silence(0.35f);
            for (float at : {0.0f, 0.13f}) {
                AddNoise(b, Noise{.start = at, .length = 0.07f, .gain = 0.8f, .attack = 0.001f, .decay = 2.0f,
                                  .cutoff0 = 2600.0f, .cutoff1 = 700.0f, .resonance = 0.3f});
                AddTone(b, Tone{.wave = WAVE::SINE, .start = at, .length = 0.16f, .f0 = 170.0f, .f1 = 50.0f,
                                .gain = 0.9f, .attack = 0.002f, .decay = 2.0f});
            }
            return Finish(b, 0.95f, 0.0f, 2.0f);
        case S::BOSS_FALL:   // a long collapse: a falling roar into a rumble
            b = engine::synth::Silence(1.8f);
            AddTone(b, Tone{.wave = WAVE::SAW, .length = 1.0f, .f0 = 300.0f, .f1 = 60.0f,
                            .gain = 0.3f, .attack = 0.02f, .decay = 1.0f, .vibrato_hz = 7.0f, .vibrato = 0.04f});
            AddTone(b, Tone{.wave = WAVE::SINE, .start = 0.5f, .length = 1.3f, .f0 = 110.0f, .f1 = 30.0f,
                            .gain = 0.9f, .attack = 0.005f, .decay = 1.5f});
            AddNoise(b, Noise{.start = 0.5f, .length = 1.3f, .gain = 0.7f, .attack = 0.005f, .decay = 1.8f,
                              .cutoff0 = 700.0f, .cutoff1 = 90.0f, .resonance = 0.5f});
            return Finish(b, 0.95f, 2000.0f, 2.0f);
        case S::WIN: {   // a brass fanfare: a run up, then a held chord
            b = engine::synth::Silence(2.1f);
            const struct { float at, len; int midi; } notes[] = {
                {0.0f, 0.12f, 67}, {0.13f, 0.12f, 72}, {0.26f, 0.12f, 76}, {0.39f, 0.3f, 79},
                {0.72f, 0.12f, 76}, {0.85f, 1.2f, 72}, {0.85f, 1.2f, 76}, {0.85f, 1.2f, 79}, {0.85f, 1.2f, 84}};
            for (const auto& n : notes) {
                AddTone(b, Tone{.wave = WAVE::SAW, .start = n.at, .length = n.len, .f0 = NoteHz(n.midi),
                                .gain = 0.22f, .attack = 0.02f, .decay = 0.7f, .vibrato_hz = 5.0f, .vibrato = 0.006f});
                AddTone(b, Tone{.wave = WAVE::SQUARE, .start = n.at, .length = n.len, .f0 = NoteHz(n.midi) * 1.003f,
                                .gain = 0.1f, .attack = 0.02f, .decay = 0.7f});
            }
            AddTone(b, Tone{.wave = WAVE::SINE, .start = 0.85f, .length = 1.2f, .f0 = NoteHz(48),
                            .gain = 0.35f, .attack = 0.01f, .decay = 1.0f});
            AddNoise(b, Noise{.start = 0.85f, .length = 1.1f, .gain = 0.25f, .attack = 0.002f, .decay = 3.0f,
                              .cutoff0 = 7000.0f, .resonance = 0.3f});
            return Finish(b, 0.9f, 3800.0f, 1.4f);
        }
        case S::FAILURE: {   // a sagging four-note fall
            b = engine::synth::Silence(1.9f);
            const int midi[4] = {67, 66, 65, 64};
            for (int i = 0; i < 4; ++i) {
                const float len = i == 3 ? 0.95f : 0.32f;
                AddTone(b, Tone{.wave = WAVE::SAW, .start = 0.33f * i, .length = len, .f0 = NoteHz(midi[i]),
                                .f1 = i == 3 ? NoteHz(midi[i]) * 0.97f : -1.0f, .gain = 0.35f, .attack = 0.02f,
                                .decay = 0.8f, .vibrato_hz = i == 3 ? 5.0f : 0.0f, .vibrato = 0.015f});
                AddTone(b, Tone{.wave = WAVE::SINE, .start = 0.33f * i, .length = len, .f0 = NoteHz(midi[i] - 12),
                                .gain = 0.3f, .attack = 0.02f, .decay = 0.8f});
            }
            return Finish(b, 0.85f, 1400.0f, 1.3f);
        }
        case S::BANNER:   // a broad swoosh
            b = engine::synth::Silence(0.45f);
            AddNoise(b, Noise{.length = 0.42f, .gain = 0.8f, .attack = 0.22f, .decay = 1.6f,
                              .cutoff0 = 300.0f, .cutoff1 = 5500.0f, .resonance = 0.7f});
            AddTone(b, Tone{.wave = WAVE::SINE, .length = 0.4f, .f0 = 220.0f, .f1 = 660.0f,
                            .gain = 0.12f, .attack = 0.2f, .decay = 1.5f});
            return Finish(b, 0.7f);
        case S::CLICK:
            b = engine::synth::Silence(0.04f);
            AddTone(b, Tone{.wave = WAVE::SINE, .length = 0.03f, .f0 = 1800.0f, .f1 = 1200.0f,
                            .gain = 0.6f, .attack = 0.001f, .decay = 4.0f});
            AddNoise(b, Noise{.length = 0.01f, .gain = 0.3f, .attack = 0.001f, .decay = 2.0f,
                              .cutoff0 = 8000.0f, .resonance = 0.2f});
            return Finish(b, 0.6f);
        case S::MUSIC_RUN: return RunMusic();
        case S::MUSIC_BOSS: return BossMusic();
        case S::COUNT: break;
    }
    return b;
}

SoundSet BuildGameSounds(engine::AudioSystem& audio) {
    SoundSet set;
    int next = 0;
    while (BuildNextGameSound(audio, set, next)) {}
    return set;
}

bool BuildNextGameSound(engine::AudioSystem& audio, SoundSet& set, int& next) {
    constexpr int kCount = static_cast<int>(SoundCue::COUNT);
    if (!audio.IsOpen() || next < 0 || next >= kCount) return false;
    set.ids[next] = audio.CreateSound(SynthesizeSound(static_cast<SoundCue>(next)), engine::synth::kRate);
    ++next;
    return next < kCount;
}

}  // namespace content
