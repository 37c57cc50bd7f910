#pragma once
// Plays the stage's events: a sound for each moment (a little pitch variation so repeats do not
// drone; a volley of throws merges in the audio system) and the music of the phase: the run's
// loop from the start gate on, the boss's loop in the battle, silence for the outcome. The boss
// takes a stream of spears: its hits sound a few times a second, not as one drone.
#include <cstdint>

#include "feedback/SoundCue.h"
#include "feedback/StageEventLog.h"

namespace engine {
class AudioSystem;
}

class SoundFeedback {
public:
    SoundFeedback(engine::AudioSystem& audio, const SoundSet& sounds) : audio_(audio), sounds_(sounds) {}
    // Sounds made later (the browser makes them after its first frame); until then cues are silent.
    void SetSounds(const SoundSet& sounds) { sounds_ = sounds; }

    // Everything logged since the last call, then the audio system's frame work. A new log
    // (a new scene) is read from its start.
    void Update(const StageEventLog* log, float dt);
    // Update without the mixing of a WAV output (the audio system's RenderOwed): what the
    // game's step itself pays for its sound.
    void PlayEvents(const StageEventLog* log, float dt);

private:
    void OnEvent(const StageEvent& event);
    // Priorities: the constant patter (throws, hits) gives way to the moments that matter.
    void Play(SoundCue cue, float volume, float pitch_spread, int priority, float pitch = 1.0f);

    engine::AudioSystem& audio_;
    SoundSet sounds_;
    const StageEventLog* log_ = nullptr;
    std::uint64_t cursor_ = 0;
    std::uint32_t vary_ = 0x2545F491u;   // pitch variation: its own generator, never the game's
    double clock_ = 0.0;                 // seconds of Update
    double last_boss_hit_ = -1.0;
};
