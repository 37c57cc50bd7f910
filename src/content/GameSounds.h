#pragma once
// The game's sounds and its two music loops, synthesised in code at start-up (a few kilobytes
// of code instead of sound files).
#include <vector>

#include "feedback/SoundCue.h"

namespace engine {
class AudioSystem;
}

namespace content {

// The samples of one cue at engine::synth::kRate, mono, -1..1.
std::vector<float> SynthesizeSound(SoundCue cue);
// Every cue made into a sound of `audio` (invalid ids while it is closed; nothing is made then).
SoundSet BuildGameSounds(engine::AudioSystem& audio);
// The same a cue at a time, in the same order: makes cue number `next` of `set` and advances
// it; false once every cue is made (or `audio` is closed).
bool BuildNextGameSound(engine::AudioSystem& audio, SoundSet& set, int& next);

}  // namespace content
