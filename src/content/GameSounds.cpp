#include "content/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.h"

namespace content {

namespace {

using engine::synth::NoteHz;
using engine::synth::Noise;
using engine::synth::Pass;
using engine::synth::Recipe;
using engine::synth::Tone;
using engine::synth::WAVE;

// A phone's speaker gives little below 300 Hz: effects keep their weight in the harmonics and
// the knock above it, and lose what is under it (two one-pole high-passes, 12 dB an octave).
constexpr float kEffectsHighPassHz = 280.0f;

// A note of a plucked or blown instrument: one tone, or a fat pair slightly detuned.
void Note(Recipe& b, WAVE wave, float start, float length, int midi, float gain, float decay, float pan = 0.0f,
          float detune = 0.0f) {
    Tone t{.wave = wave, .start = start, .length = length, .f0 = NoteHz(midi), .gain = gain, .attack = 0.004f,
           .decay = decay, .b_wrap = b.channels == 2, .pan = pan};
    b.Add(t);
    if (detune > 0.0f) {
        t.f0 *= 1.0f + detune;
        t.pan = -pan;
        b.Add(t);
    }
}

// ---- drums (music): each with a knock above 150 Hz so a small speaker still plays the beat
void Kick(Recipe& b, float at, float gain, float length = 0.2f) {
    b.Add(Tone{.wave = WAVE::SINE, .start = at, .length = length, .f0 = 150.0f, .f1 = 50.0f, .gain = gain * 0.7f,
               .attack = 0.002f, .decay = 2.0f, .b_wrap = true});
    b.Add(Tone{.wave = WAVE::TRIANGLE, .start = at, .length = 0.05f, .f0 = 340.0f, .f1 = 140.0f, .gain = gain * 0.5f,
               .attack = 0.001f, .decay = 2.0f, .b_wrap = true});
    b.Add(Noise{.start = at, .length = 0.012f, .gain = gain * 0.4f, .attack = 0.001f, .decay = 1.0f,
                .cutoff0 = 3500.0f, .resonance = 0.2f, .b_wrap = true});
}
void Snare(Recipe& b, float at, float gain, float pan = 0.0f, float length = 0.15f) {
    b.Add(Noise{.start = at, .length = length, .gain = gain, .attack = 0.002f, .decay = 3.0f, .cutoff0 = 6000.0f,
                .cutoff1 = 2800.0f, .resonance = 0.3f, .b_wrap = true, .pan = pan});
    b.Add(Tone{.wave = WAVE::TRIANGLE, .start = at, .length = 0.08f, .f0 = 230.0f, .f1 = 180.0f, .gain = gain * 0.6f,
               .attack = 0.002f, .decay = 2.0f, .b_wrap = true, .pan = pan});
}
void Hat(Recipe& b, float at, float gain, float pan) {
    b.Add(Noise{.start = at, .length = 0.035f, .gain = gain, .attack = 0.001f, .decay = 4.0f, .cutoff0 = 10000.0f,
                .resonance = 0.6f, .b_wrap = true, .pan = pan});
}

// ---- music: a bar is four beats; chords are given by their root and minor flag
struct BAR {
    std::uint8_t root;   // midi note of the chord's root in the bass octave
    bool b_minor;
};

// A loop made of half-bars: each distinct half is written once into the sheet (the recipe's
// buffer), and the loop plays them in `order`. Every voice of the music ends before its half
// does, so halves join without a seam in any order.
class HalfBars {
public:
    HalfBars(float beat, int channels) : b_(0.0f, channels), frames_(std::lround(2.0f * beat * engine::synth::kRate)) {}
    // The half with this key, made by `write(recipe, start)` the first time.
    template <class W>
    void Play(int key, W&& write) {
        int at = 0;
        while (at < static_cast<int>(keys_.size()) && keys_[static_cast<std::size_t>(at)] != key) ++at;
        if (at == static_cast<int>(keys_.size())) {
            write(b_, static_cast<float>(keys_.size() * frames_) / engine::synth::kRate);
            keys_.push_back(key);
        }
        b_.order.push_back(at);
    }
    Recipe Finish(float high_pass, float low_pass, float drive) {
        b_.seconds = static_cast<float>(keys_.size() * frames_) / engine::synth::kRate;
        b_.piece_frames = frames_;
        b_.Then(Pass::KIND::HIGH_PASS, high_pass);
        b_.Then(Pass::KIND::LOW_PASS, low_pass);
        b_.Then(Pass::KIND::SATURATE, drive);
        b_.Then(Pass::KIND::NORMALIZE, 0.9f);
        return std::move(b_);
    }

private:
    Recipe b_;
    long frames_;
    std::vector<int> keys_;
};

// The road: 16 bars (30.5 s) on four chords, each half-bar in one of two textures (a square
// lead over octave bass and a rising arpeggio, or a saw lead over fifths, a falling arpeggio
// and more hats), paired differently each time round, a fill closing each half of the loop.
Recipe RunMusic() {
    constexpr float beat = 60.0f / 126.0f;
    static constexpr BAR chords[4] = {{48, false}, {45, true}, {41, false}, {43, false}};   // C Am F G
    // By chord and texture: the lead's eighths over the first half-bar (0 rests), its held note
    // over the second.
    static constexpr std::uint8_t figure[4][2][4] = {{{76, 79, 84, 0}, {76, 79, 84, 86}}, {{76, 72, 69, 0}, {84, 81, 76, 0}},
                                 {{77, 76, 72, 0}, {77, 81, 84, 0}}, {{74, 79, 83, 0}, {79, 77, 74, 71}}};
    static constexpr std::uint8_t held[4][2] = {{83, 88}, {72, 79}, {69, 81}, {81, 74}};
    // The loop: chord, texture of each half, and a fill.
    struct BAR_PLAN { std::uint8_t chord, first, second; bool b_fill; };
    static constexpr BAR_PLAN song[16] = {{0, 0, 0, false}, {1, 0, 0, false}, {2, 0, 0, false}, {3, 0, 0, false},
                               {0, 1, 1, false}, {1, 1, 1, false}, {2, 1, 1, false}, {3, 1, 1, true},
                               {2, 0, 1, false}, {3, 1, 0, false}, {1, 0, 1, false}, {1, 1, 0, false},
                               {2, 1, 0, false}, {3, 0, 1, false}, {0, 1, 0, false}, {0, 0, 1, true}};
    HalfBars sheet(beat, 2);
    for (const BAR_PLAN& bar : song)
        for (int half = 0; half < 2; ++half) {
            const int texture = half ? bar.second : bar.first;
            const bool b_fill = half && bar.b_fill;
            sheet.Play(((bar.chord * 2 + half) * 2 + texture) * 2 + b_fill, [&](Recipe& b, float t0) {
                const int r = chords[bar.chord].root;
                const int third = chords[bar.chord].b_minor ? 3 : 4;
                const bool b_second = texture == 1;
                for (int i = 0; i < 4; ++i) {   // eighth-note bass: root and octave (or fifth)
                    const int e = half * 4 + i;
                    const int note = r - 12 + (e % 2 ? (b_second && e % 4 == 3 ? 7 : 12) : 0);
                    Note(b, WAVE::SAW, t0 + i * beat / 2, beat * 0.45f, note, 0.16f, 2.0f);
                    Note(b, WAVE::SINE, t0 + i * beat / 2, beat * 0.45f, note, 0.08f, 1.5f);
                }
                const int arp[8] = {0, third, 7, 12, 7, third, 12, 7 + 12};
                for (int i = 0; i < 4; ++i) {   // a bright arpeggio two octaves up, from side to side
                    const int e = half * 4 + i;
                    Note(b, WAVE::TRIANGLE, t0 + i * beat / 2, beat * 0.4f, r + 24 + arp[b_second ? 7 - e : e], 0.1f,
                         2.5f, e % 2 ? 0.55f : -0.55f);
                }
                const WAVE lead = b_second ? WAVE::SAW : WAVE::SQUARE;
                const float lead_gain = b_second ? 0.04f : 0.045f;
                if (half == 0) {
                    for (int n = 0; n < 4; ++n)
                        if (const int midi = figure[bar.chord][texture][n])
                            Note(b, lead, t0 + n * 0.5f * beat, beat * 0.45f, midi, lead_gain, 1.2f, 0.2f, 0.004f);
                } else {
                    Note(b, lead, t0, beat * 1.6f, held[bar.chord][texture], lead_gain, 1.2f, 0.2f, 0.004f);
                }
                for (int q = 0; q < 2; ++q) {
                    if (q == 0) Kick(b, t0, 0.55f);
                    else Snare(b, t0 + beat, 0.22f);
                    Hat(b, t0 + q * beat + beat / 2, 0.08f, -0.4f);
                    if (b_second) Hat(b, t0 + q * beat, 0.05f, 0.4f);
                }
                if (b_fill)   // a fill into the next half of the loop
                    for (int s = 1; s < 4; ++s)
                        Snare(b, t0 + (1 + s * 0.25f) * beat, 0.12f + 0.04f * s, s % 2 ? 0.3f : -0.3f, 0.1f);
            });
        }
    return sheet.Finish(110.0f, 9000.0f, 1.3f);
}

// The battle: eight bars (12.6 s) of driving sixteenths, stabs and a motif that climbs. The
// first half of a bar is its chord's alone; the second carries the motif.
Recipe BossMusic() {
    constexpr float beat = 60.0f / 152.0f;
    constexpr int kBars = 8;
    static constexpr BAR bars[kBars] = {{45, true}, {41, false}, {38, true}, {40, false},
                             {45, true}, {43, false}, {41, false}, {40, false}};   // Am F Dm E Am G F E
    static constexpr std::uint8_t motif[kBars] = {81, 80, 81, 84, 84, 83, 81, 80};
    HalfBars sheet(beat, 2);
    for (int bar = 0; bar < kBars; ++bar)
        for (int half = 0; half < 2; ++half) {
            const int r = bars[bar].root;
            const int high = motif[bar] - (bar < 4 ? 12 : 0);
            sheet.Play(half ? 1000 + r * 128 + high : r * 2 + bars[bar].b_minor, [&](Recipe& b, float t0) {
                for (int i = 0; i < 8; ++i) {   // driving sixteenths, accent on the beat
                    const int s = half * 8 + i;
                    const float gain = s % 4 == 0 ? 0.2f : 0.13f;
                    Note(b, WAVE::SAW, t0 + i * beat / 4, beat * 0.22f, r - 12 + (s % 8 == 6 ? 12 : 0), gain, 2.5f, 0.0f,
                         0.006f);
                }
                const int third = bars[bar].b_minor ? 3 : 4;
                for (int st = half ? 2 : 0; st < 4; st += 3) {   // stabs on 1, the "and" of 2, and 4
                    const float at = t0 + st * beat / 2;
                    for (int iv : {12, 12 + third, 19})
                        Note(b, WAVE::SQUARE, at, beat * 0.3f, r + iv, 0.05f, 2.0f, iv == 19 ? 0.5f : -0.3f);
                }
                // a high, uneasy motif in the last half of each bar, an octave up in the second half
                if (half) Note(b, WAVE::TRIANGLE, t0, beat * 1.8f, high, 0.08f, 1.0f, 0.3f);
                for (int i = 0; i < 2; ++i) {
                    const int q = half * 2 + i;
                    Kick(b, t0 + i * beat, 0.6f);
                    if (q % 2 == 1) Snare(b, t0 + i * beat, 0.3f);
                    Hat(b, t0 + i * beat + beat / 2, 0.1f, q % 2 ? 0.5f : -0.5f);
                }
                if (half) Kick(b, t0 + 1.5f * beat, 0.4f, 0.19f);
            });
        }
    return sheet.Finish(110.0f, 8000.0f, 1.6f);
}

// An effect's passes: its tone (a low-pass, warmth), no rumble, its peak, no clicks.
Recipe& Finish(Recipe& b, float peak, float lowpass_hz = 0.0f, float drive = 0.0f) {
    if (lowpass_hz > 0.0f) b.Then(Pass::KIND::LOW_PASS, lowpass_hz);
    if (drive > 0.0f) b.Then(Pass::KIND::SATURATE, drive);
    b.Then(Pass::KIND::HIGH_PASS, kEffectsHighPassHz);
    b.Then(Pass::KIND::HIGH_PASS, kEffectsHighPassHz);
    b.Then(Pass::KIND::NORMALIZE, peak);
    b.Then(Pass::KIND::FADE_EDGES, 0.002f);
    return b;
}

// Three throws: a plain whoosh, a shorter brighter flick, a slower one with a faint whistle.
Recipe Throw(int variant) {
    struct SHAPE { float length, attack, from, to, resonance, whistle; };
    static constexpr SHAPE shapes[kMaxSoundVariants] = {{0.18f, 0.05f, 700.0f, 3200.0f, 0.65f, 0.0f},
                                             {0.12f, 0.025f, 1300.0f, 5200.0f, 0.5f, 0.0f},
                                             {0.24f, 0.09f, 600.0f, 2400.0f, 0.8f, 0.12f}};
    const SHAPE& s = shapes[variant];
    Recipe b(s.length + 0.01f);
    b.Add(Noise{.length = s.length, .gain = 0.8f, .attack = s.attack, .decay = 2.0f, .cutoff0 = s.from,
                .cutoff1 = s.to, .resonance = s.resonance, .seed = static_cast<std::uint32_t>(variant)});
    if (s.whistle > 0.0f)
        b.Add(Tone{.wave = WAVE::SINE, .length = s.length, .f0 = 1500.0f, .f1 = 2300.0f, .gain = s.whistle,
                   .attack = s.attack, .decay = 1.5f});
    return Finish(b, 0.6f);
}

// Three hits on an enemy: a knock with a crack, a drier wooden one, a duller one with a rattle.
Recipe SpearHit(int variant) {
    struct SHAPE { float body0, body1, crack, noise_hz, rattle; };
    static constexpr SHAPE shapes[kMaxSoundVariants] = {{420.0f, 170.0f, 1100.0f, 3500.0f, 0.0f},
                                             {560.0f, 300.0f, 1600.0f, 5000.0f, 0.0f},
                                             {360.0f, 150.0f, 850.0f, 2500.0f, 0.25f}};
    const SHAPE& s = shapes[variant];
    Recipe b(0.16f);
    b.Add(Tone{.wave = WAVE::TRIANGLE, .length = 0.13f, .f0 = s.body0, .f1 = s.body1, .gain = 0.8f, .attack = 0.002f,
               .decay = 3.0f});
    b.Add(Tone{.wave = WAVE::SQUARE, .length = 0.035f, .f0 = s.crack, .f1 = s.crack * 0.55f, .gain = 0.2f,
               .attack = 0.001f, .decay = 2.0f});
    b.Add(Noise{.length = 0.035f, .gain = 0.6f, .attack = 0.001f, .decay = 2.0f, .cutoff0 = s.noise_hz,
                .cutoff1 = s.noise_hz * 0.35f, .resonance = 0.2f, .seed = static_cast<std::uint32_t>(variant)});
    if (s.rattle > 0.0f)
        b.Add(Noise{.start = 0.03f, .length = 0.1f, .gain = s.rattle, .attack = 0.002f, .decay = 1.5f,
                    .cutoff0 = 1800.0f, .resonance = 0.85f, .seed = 7});
    return Finish(b, 0.9f, 0.0f, 1.5f);
}

// Three blows on the boss, heavier than an enemy's and unlike each other: a metallic clank,
// a thick slap, a deep knock with a grind.
Recipe BossHit(int variant) {
    Recipe b(0.22f);
    switch (variant) {
        case 0:
            b.Add(Tone{.wave = WAVE::TRIANGLE, .length = 0.18f, .f0 = 640.0f, .f1 = 380.0f, .gain = 0.6f,
                       .attack = 0.001f, .decay = 2.5f});
            b.Add(Tone{.wave = WAVE::SINE, .length = 0.2f, .f0 = 1710.0f, .f1 = 1650.0f, .gain = 0.22f,
                       .attack = 0.001f, .decay = 3.0f});
            b.Add(Noise{.length = 0.03f, .gain = 0.6f, .attack = 0.001f, .decay = 2.0f, .cutoff0 = 6000.0f,
                        .cutoff1 = 2500.0f, .resonance = 0.3f, .seed = 11});
            break;
        case 1:
            b.Add(Noise{.length = 0.09f, .gain = 0.9f, .attack = 0.001f, .decay = 2.5f, .cutoff0 = 2200.0f,
                        .cutoff1 = 700.0f, .resonance = 0.55f, .seed = 12});
            b.Add(Tone{.wave = WAVE::SINE, .length = 0.12f, .f0 = 380.0f, .f1 = 200.0f, .gain = 0.7f,
                       .attack = 0.002f, .decay = 2.5f});
            break;
        default:
            b.Add(Tone{.wave = WAVE::SAW, .length = 0.16f, .f0 = 300.0f, .f1 = 170.0f, .gain = 0.5f,
                       .attack = 0.002f, .decay = 2.0f, .vibrato_hz = 40.0f, .vibrato = 0.05f});
            b.Add(Noise{.start = 0.01f, .length = 0.14f, .gain = 0.45f, .attack = 0.004f, .decay = 1.5f,
                        .cutoff0 = 1400.0f, .cutoff1 = 900.0f, .resonance = 0.8f, .seed = 13});
            break;
    }
    return Finish(b, 0.9f, 0.0f, 1.8f);
}

}  // namespace

int SoundChannels(SoundCue cue) { return cue == SoundCue::MUSIC_RUN || cue == SoundCue::MUSIC_BOSS ? 2 : 1; }

Recipe SoundRecipe(SoundCue cue, int variant) {
    using S = SoundCue;
    variant = static_cast<int>(static_cast<unsigned>(variant) % static_cast<unsigned>(SoundVariants(cue)));
    Recipe b;
    switch (cue) {
        case S::THROW: return Throw(variant);
        case S::SPEAR_HIT: return SpearHit(variant);
        case S::BOSS_HIT: return BossHit(variant);
        case S::ENEMY_FALL:   // a falling groan, then the body hits the ground
            b = Recipe(0.6f);
            b.Add(Tone{.wave = WAVE::SAW, .length = 0.35f, .f0 = 520.0f, .f1 = 200.0f, .gain = 0.35f, .attack = 0.01f,
                       .decay = 1.2f});
            b.Add(Tone{.wave = WAVE::TRIANGLE, .start = 0.28f, .length = 0.25f, .f0 = 330.0f, .f1 = 150.0f,
                       .gain = 0.7f, .attack = 0.002f, .decay = 2.5f});
            b.Add(Noise{.start = 0.28f, .length = 0.3f, .gain = 0.7f, .attack = 0.002f, .decay = 2.5f,
                        .cutoff0 = 1800.0f, .cutoff1 = 500.0f, .resonance = 0.3f});
            return Finish(b, 0.85f, 3200.0f, 1.5f);
        case S::ALLY_JOIN:   // a rising bell arpeggio
            b = Recipe(0.75f);
            for (int i = 0; i < 4; ++i) {
                static constexpr std::uint8_t midi[4] = {84, 88, 91, 96};
                const float at = 0.065f * i;
                Note(b, WAVE::SINE, at, 0.5f, midi[i], 0.5f, 2.5f);
                Note(b, WAVE::SINE, at, 0.25f, midi[i] + 12, 0.15f, 3.0f);
                Note(b, WAVE::TRIANGLE, at, 0.3f, midi[i] - 12, 0.12f, 2.0f);
            }
            return Finish(b, 0.85f);
        case S::MEMBER_SEIZED:   // a dissonant sting
            b = Recipe(0.75f);
            b.Add(Tone{.wave = WAVE::SAW, .length = 0.7f, .f0 = 196.0f, .f1 = 184.0f, .gain = 0.4f, .attack = 0.006f,
                       .decay = 1.4f});
            b.Add(Tone{.wave = WAVE::SAW, .length = 0.7f, .f0 = 208.0f, .f1 = 194.0f, .gain = 0.4f, .attack = 0.006f,
                       .decay = 1.4f});
            b.Add(Tone{.wave = WAVE::SQUARE, .length = 0.45f, .f0 = 830.0f, .f1 = 392.0f, .gain = 0.15f,
                       .attack = 0.004f, .decay = 1.5f});
            b.Add(Noise{.length = 0.1f, .gain = 0.5f, .attack = 0.001f, .decay = 2.0f, .cutoff0 = 3500.0f,
                        .cutoff1 = 800.0f, .resonance = 0.4f});
            return Finish(b, 0.9f, 2400.0f, 2.0f);
        case S::CARRIED_OFF:   // a mocking "wah-wah" going down
            b = Recipe(0.8f);
            b.Add(Tone{.wave = WAVE::SQUARE, .length = 0.26f, .f0 = NoteHz(64), .f1 = NoteHz(63), .gain = 0.4f,
                       .attack = 0.02f, .decay = 0.8f, .vibrato_hz = 6.0f, .vibrato = 0.015f});
            b.Add(Tone{.wave = WAVE::SQUARE, .start = 0.27f, .length = 0.5f, .f0 = NoteHz(62), .f1 = NoteHz(58),
                       .gain = 0.4f, .attack = 0.02f, .decay = 1.2f, .vibrato_hz = 6.0f, .vibrato = 0.02f});
            return Finish(b, 0.7f, 2000.0f);
        case S::BOSS_SCREECH: {   // a rough, wavering screech
            static const Tone tones[] = {
                {.wave = WAVE::SAW, .length = 0.55f, .f0 = 420.0f, .f1 = 880.0f, .gain = 0.45f, .attack = 0.08f,
                 .decay = 0.5f, .vibrato_hz = 17.0f, .vibrato = 0.05f},
                {.wave = WAVE::SAW, .start = 0.45f, .length = 0.8f, .f0 = 880.0f, .f1 = 330.0f, .gain = 0.45f,
                 .attack = 0.02f, .decay = 1.5f, .vibrato_hz = 13.0f, .vibrato = 0.06f},
                {.wave = WAVE::SQUARE, .length = 1.2f, .f0 = 280.0f, .f1 = 180.0f, .gain = 0.25f, .attack = 0.1f,
                 .decay = 1.3f, .vibrato_hz = 9.0f, .vibrato = 0.04f}};
            b = Recipe(1.3f);
            for (const Tone& t : tones) b.Add(t);
            b.Add(Noise{.length = 1.25f, .gain = 0.35f, .attack = 0.1f, .decay = 1.5f, .cutoff0 = 2800.0f,
                        .cutoff1 = 1500.0f, .resonance = 0.85f});
            return Finish(b, 0.9f, 5000.0f, 2.5f);
        }
        case S::BOSS_BITE:   // two heavy chomps
            b = Recipe(0.35f);
            for (float at : {0.0f, 0.13f}) {
                b.Add(Noise{.start = at, .length = 0.07f, .gain = 0.8f, .attack = 0.001f, .decay = 2.0f,
                            .cutoff0 = 3200.0f, .cutoff1 = 900.0f, .resonance = 0.3f});
                b.Add(Tone{.wave = WAVE::TRIANGLE, .start = at, .length = 0.14f, .f0 = 360.0f, .f1 = 140.0f,
                           .gain = 0.9f, .attack = 0.002f, .decay = 2.0f});
            }
            return Finish(b, 0.95f, 0.0f, 2.0f);
        case S::BOSS_FALL:   // a long collapse: a falling roar into a rumble
            b = Recipe(1.8f);
            b.Add(Tone{.wave = WAVE::SAW, .length = 1.0f, .f0 = 420.0f, .f1 = 120.0f, .gain = 0.35f, .attack = 0.02f,
                       .decay = 1.0f, .vibrato_hz = 7.0f, .vibrato = 0.04f});
            b.Add(Tone{.wave = WAVE::TRIANGLE, .start = 0.5f, .length = 1.0f, .f0 = 300.0f, .f1 = 110.0f, .gain = 0.6f,
                       .attack = 0.005f, .decay = 1.8f});
            b.Add(Noise{.start = 0.5f, .length = 1.3f, .gain = 0.8f, .attack = 0.005f, .decay = 1.8f,
                        .cutoff0 = 1600.0f, .cutoff1 = 350.0f, .resonance = 0.5f});
            return Finish(b, 0.95f, 3000.0f, 2.0f);
        case S::WIN: {   // a brass fanfare: a run up, then a held chord
            b = Recipe(2.1f);
            static constexpr struct { float at, len; int midi; } notes[] = {
                {0.0f, 0.12f, 67}, {0.13f, 0.12f, 72}, {0.26f, 0.12f, 76}, {0.39f, 0.3f, 79},
                {0.72f, 0.12f, 76}, {0.85f, 1.2f, 72}, {0.85f, 1.2f, 76}, {0.85f, 1.2f, 79}, {0.85f, 1.2f, 84}};
            for (const auto& n : notes) {
                b.Add(Tone{.wave = WAVE::SAW, .start = n.at, .length = n.len, .f0 = NoteHz(n.midi), .gain = 0.22f,
                           .attack = 0.02f, .decay = 0.7f, .vibrato_hz = 5.0f, .vibrato = 0.006f});
                b.Add(Tone{.wave = WAVE::SQUARE, .start = n.at, .length = n.len, .f0 = NoteHz(n.midi) * 1.003f,
                           .gain = 0.1f, .attack = 0.02f, .decay = 0.7f});
            }
            b.Add(Tone{.wave = WAVE::SAW, .start = 0.85f, .length = 1.2f, .f0 = NoteHz(60), .gain = 0.2f,
                       .attack = 0.01f, .decay = 1.0f});
            b.Add(Noise{.start = 0.85f, .length = 1.1f, .gain = 0.25f, .attack = 0.002f, .decay = 3.0f,
                        .cutoff0 = 7000.0f, .resonance = 0.3f});
            return Finish(b, 0.9f, 5000.0f, 1.4f);
        }
        case S::FAILURE: {   // a sagging four-note fall
            b = Recipe(1.9f);
            static constexpr std::uint8_t midi[4] = {67, 66, 65, 64};
            for (int i = 0; i < 4; ++i) {
                const float len = i == 3 ? 0.95f : 0.32f;
                b.Add(Tone{.wave = WAVE::SAW, .start = 0.33f * i, .length = len, .f0 = NoteHz(midi[i]),
                           .f1 = i == 3 ? NoteHz(midi[i]) * 0.97f : -1.0f, .gain = 0.35f, .attack = 0.02f,
                           .decay = 0.8f, .vibrato_hz = i == 3 ? 5.0f : 0.0f, .vibrato = 0.015f});
                b.Add(Tone{.wave = WAVE::TRIANGLE, .start = 0.33f * i, .length = len, .f0 = NoteHz(midi[i] - 12),
                           .gain = 0.3f, .attack = 0.02f, .decay = 0.8f});
            }
            return Finish(b, 0.85f, 2400.0f, 1.3f);
        }
        case S::BANNER:   // a broad swoosh
            b = Recipe(0.45f);
            b.Add(Noise{.length = 0.42f, .gain = 0.8f, .attack = 0.22f, .decay = 1.6f, .cutoff0 = 500.0f,
                        .cutoff1 = 5500.0f, .resonance = 0.7f});
            b.Add(Tone{.wave = WAVE::SINE, .length = 0.4f, .f0 = 330.0f, .f1 = 990.0f, .gain = 0.12f, .attack = 0.2f,
                       .decay = 1.5f});
            return Finish(b, 0.7f);
        case S::CLICK:
            b = Recipe(0.04f);
            b.Add(Tone{.wave = WAVE::SINE, .length = 0.03f, .f0 = 1800.0f, .f1 = 1200.0f, .gain = 0.6f,
                       .attack = 0.001f, .decay = 4.0f});
            b.Add(Noise{.length = 0.01f, .gain = 0.3f, .attack = 0.001f, .decay = 2.0f, .cutoff0 = 8000.0f,
                        .resonance = 0.2f});
            return Finish(b, 0.6f);
        case S::MUSIC_RUN: return RunMusic();
        case S::MUSIC_BOSS: return BossMusic();
        case S::COUNT: break;
    }
    return b;
}

std::vector<float> SynthesizeSound(SoundCue cue, int variant) { return engine::synth::Render(SoundRecipe(cue, variant)); }

bool GameSoundBuilder::Build(engine::AudioSystem& audio, double budget_seconds) {
    constexpr std::size_t kUploadFrames = engine::synth::kRate / 4;
    constexpr int kSlots = static_cast<int>(SoundCue::COUNT) * kMaxSoundVariants;
    if (b_done_ || !audio.IsOpen()) return true;
    const double until = engine::synth::SecondsNow() + budget_seconds;
    while (next_ < kSlots) {
        const auto cue = static_cast<SoundCue>(next_ / kMaxSoundVariants);
        const int variant = next_ % kMaxSoundVariants;
        if (variant >= SoundVariants(cue)) {
            ++next_;
            continue;
        }
        if (!b_working_) {
            Recipe recipe = SoundRecipe(cue, variant);
            order_ = std::move(recipe.order);
            piece_frames_ = static_cast<std::size_t>(recipe.piece_frames);
            job_.Start(std::move(recipe));
            b_working_ = true;
        }
        if (!job_.RunUntil(until)) return false;
        // Handed over a quarter of a second at a time: a 30 s loop in one piece would hold a frame
        // up for its whole conversion (the page's OpenAL copies it into a WebAudio buffer). A loop
        // of pieces is handed over in its order, each piece as often as it plays.
        if (!uploading_.Valid()) uploading_ = audio.BeginSound(engine::synth::kRate, job_.Channels());
        const auto channels = static_cast<std::size_t>(job_.Channels());
        const std::size_t made = job_.Samples().size() / channels;
        const std::size_t piece = order_.empty() ? made : std::min(made, piece_frames_);
        const std::size_t frames = order_.empty() ? made : piece * order_.size();
        while (uploaded_ < frames) {
            const std::size_t within = uploaded_ % piece;
            const std::size_t from = (order_.empty() ? 0 : static_cast<std::size_t>(order_[uploaded_ / piece]) * piece) + within;
            const std::size_t part = std::min(kUploadFrames, piece - within);
            audio.AddToSound(uploading_, job_.Samples().data() + from * channels, part);
            uploaded_ += part;
            if (uploaded_ < frames && engine::synth::SecondsNow() >= until) return false;
        }
        set_.ids[static_cast<int>(cue)][variant] = uploading_;
        uploading_ = {};
        uploaded_ = 0;
        b_working_ = false;
        ++next_;
        if (engine::synth::SecondsNow() >= until) break;
    }
    b_done_ = next_ >= kSlots;
    return b_done_;
}

SoundSet BuildGameSounds(engine::AudioSystem& audio) {
    GameSoundBuilder builder;
    builder.Build(audio, std::numeric_limits<double>::infinity());
    return builder.Sounds();
}

}  // namespace content
