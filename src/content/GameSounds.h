#pragma once
// The game's sounds and its two music loops, synthesised in code (a few kilobytes of code
// instead of sound files): effects mono, music stereo, all at the output's 44.1 kHz. Made all
// at once, or a slice of a few milliseconds a frame after the first frame, effects first.
#include <vector>

#include "engine/audio/Synth.h"
#include "feedback/SoundCue.h"

namespace engine {
class AudioSystem;
}

namespace content {

// What one variant of a cue is made of.
engine::synth::Recipe SoundRecipe(SoundCue cue, int variant = 0);
// Its samples at engine::synth::kRate, -1..1 (interleaved when stereo).
std::vector<float> SynthesizeSound(SoundCue cue, int variant = 0);
int SoundChannels(SoundCue cue);   // 2 for the music, 1 for effects

class GameSoundBuilder {
public:
    // Makes sounds of `audio` until every one is made or `budget_seconds` have passed (checked
    // between small units of work); true once all are made, or while `audio` is closed.
    bool Build(engine::AudioSystem& audio, double budget_seconds);
    const SoundSet& Sounds() const { return set_; }
    bool Done() const { return b_done_; }

private:
    engine::synth::SoundJob job_;
    SoundSet set_{};
    int next_ = 0;   // cue * kMaxSoundVariants + variant
    bool b_working_ = false;
    engine::SoundId uploading_;   // made, being handed to the audio system a part at a time
    std::size_t uploaded_ = 0;    // frames of it handed over
    std::vector<int> order_;      // of its pieces (none: the sound as made)
    std::size_t piece_frames_ = 0;
    bool b_done_ = false;
};

// Every sound made at once (invalid ids while `audio` is closed).
SoundSet BuildGameSounds(engine::AudioSystem& audio);

}  // namespace content
