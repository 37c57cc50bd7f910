#pragma once
// Plays the stage's events: a sound for each moment, placed left to right by where it happens
// on screen (through the main camera), a variant and a little pitch variation so repeats do not
// drone (a volley of throws merges in the audio system), and the music of the phase: the run's
// loop from the start gate on, the boss's loop in the battle, silence for the outcome. Big cues
// duck the music. The boss takes a stream of spears: its hits sound a few times a second, each
// unlike the one before, not as one drone.
#include <cstdint>

#include "feedback/SoundCue.h"
#include "feedback/StageEventLog.h"

namespace engine {
class AudioSystem;
class Camera;
}

class SoundFeedback {
public:
    SoundFeedback(engine::AudioSystem& audio, const SoundSet& sounds) : audio_(audio), sounds_(sounds) {}
    // Sounds made later (made a slice a frame after the first frame); until then their cues are
    // silent, and the phase's music starts once it is made.
    void SetSounds(const SoundSet& sounds);
    // Without music: effects alone (the phases still change nothing else).
    void SetMusic(bool b_music) { b_music_ = b_music; }

    // Everything logged since the last call, then the audio system's frame work. A new log
    // (a new scene) is read from its start. `camera` places the cues (none: all in the middle).
    void Update(const StageEventLog* log, float dt, const engine::Camera* camera = nullptr);
    // Update without the mixing of a WAV output (the audio system's RenderOwed): what the
    // game's step itself pays for its sound.
    void PlayEvents(const StageEventLog* log, float dt, const engine::Camera* camera = nullptr);

    // -1 (left edge) .. 1 (right edge) of a screen point's x as a fraction of the width.
    static float PanOfScreenX(float fraction);

private:
    void OnEvent(const StageEvent& event, const engine::Camera* camera);
    void StartMusic(SoundCue music);
    // Priorities: the constant patter (throws, hits) gives way to the moments that matter.
    void Play(SoundCue cue, float volume, float pitch_spread, int priority, float pan, float pitch = 1.0f);
    std::uint32_t Vary();

    engine::AudioSystem& audio_;
    SoundSet sounds_;
    const StageEventLog* log_ = nullptr;
    std::uint64_t cursor_ = 0;
    std::uint32_t vary_ = 0x2545F491u;   // pitch and variant choice: its own generator, never the game's
    int last_variant_[static_cast<int>(SoundCue::COUNT)] = {};
    double clock_ = 0.0;                 // seconds of Update
    double last_boss_hit_ = -1.0;
    SoundCue music_ = SoundCue::COUNT;   // the phase's music; COUNT: none
    bool b_music_ = true;
};
