#pragma once
// Sounds and music over OpenAL. Sounds are float buffers (mono effects, stereo music) made
// once (synthesised by the game) and kept until the system closes. An effect is placed left to
// right by its pan (equal power, no distance, no reverb). Effects play on a fixed pool of voices: a sound
// started again within a few milliseconds of itself makes the running voice louder instead of
// taking another, and when every voice is busy the oldest voice of the lowest priority not above
// the new sound's is taken over (a throw never cuts a chime short; it is dropped instead). Music is one looping
// track at a time, cross-faded on change; Duck lowers it for a while under a big cue. Volumes
// per bus (master, effects, music) and mute. The master ends in a limiter (ours on a WAV output,
// OpenAL's on a device, the page's own in the browser), so nothing leaves above -1 dBFS.
// Playing allocates nothing. While closed (headless without an output, or no device) every
// call is a cheap no-op.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Limiter.h"
#include "engine/audio/WavWriter.h"

namespace engine {

struct SoundId {
    std::int32_t index = -1;
    bool Valid() const { return index >= 0; }
    friend bool operator==(SoundId a, SoundId b) { return a.index == b.index; }
};

enum class AudioBus : std::int32_t { MASTER = 0, EFFECTS = 1, MUSIC = 2, COUNT = 3 };

// Where the sound goes: nowhere, the system's device, or a WAV file (what would be heard,
// rendered by the game's clock: each Update adds exactly its time's samples, so a recording
// takes no real time and the same run gives the same file).
struct AudioOutput {
    enum class KIND : std::int32_t { NONE, DEVICE, WAVE };
    KIND kind = KIND::NONE;
    std::string wave_file;
};
// "none", "device" or "wave:FILE"; false with a one-line reason otherwise.
bool ParseAudioOutput(std::string_view text, AudioOutput& out, std::string& error);

class AudioSystem {
public:
    static constexpr int kMaxVoices = 16;
    static constexpr float kMergeSeconds = 0.03f;   // same sound this close: one louder voice
    static constexpr float kMergeGainCap = 2.0f;    // a merged voice gets at most this much louder
    static constexpr float kMusicFadeSeconds = 0.6f;
    static constexpr float kDuckAttackSeconds = 0.04f;
    static constexpr float kDuckReleaseSeconds = 0.45f;
    static constexpr int kOutputRate = 44100;
    static constexpr float kCeiling = 0.84f;   // -1.5 dBFS: room for the peaks between samples

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // NONE leaves the system closed and returns true. False with a reason when the output
    // cannot be opened (a WAV that cannot be written; a missing device is only closed).
    bool Open(const AudioOutput& output, std::string& error);
    // Stops everything and finishes a WAV file; false with a one-line reason when writing it
    // failed (the error is only reported by the first Close after it).
    bool Close(std::string& error);
    void Close();
    bool IsOpen() const { return context_ != nullptr; }

    // Samples in -1..1 at `sample_rate`, 1 or 2 channels interleaved; an invalid id while closed.
    SoundId CreateSound(const std::vector<float>& samples, int sample_rate, int channels = 1);
    // The same in parts, so that a long sound is handed over a part a frame: BeginSound, then
    // AddToSound for each part in order (only to the newest sound; false otherwise or on an
    // error). Effects play their first part; music queues them all.
    SoundId BeginSound(int sample_rate, int channels);
    bool AddToSound(SoundId sound, const float* samples, std::size_t frames);

    // `pan` -1 (left) .. 1 (right) places a mono sound.
    void Play(SoundId sound, float volume = 1.0f, float pitch = 1.0f, int priority = 0, float pan = 0.0f);
    // The music drops to `gain` (0..1) within kDuckAttackSeconds, stays there `seconds`, then
    // comes back over kDuckReleaseSeconds; a deeper or longer duck meanwhile extends it.
    void Duck(float gain, float seconds);
    float MusicDuck() const { return duck_; }
    void PlayMusic(SoundId track, float volume = 1.0f);   // loops; the same track keeps playing
    void StopMusic();                                      // fades out
    SoundId CurrentMusic() const { return music_[music_current_].track; }

    void SetVolume(AudioBus bus, float volume);   // 0..1
    float Volume(AudioBus bus) const { return volume_[static_cast<int>(bus)]; }
    void SetMuted(bool b_muted);
    bool Muted() const { return b_muted_; }

    // Advances the system's clock (voices end and merge by it) and the music fades; a WAV
    // output renders that much time. Called with the game's time, every step or every frame.
    void Update(float dt) {
        Advance(dt);
        RenderOwed();
    }
    // Update's two halves. Advance is the game's side; RenderOwed is the mixing, which a device
    // does on OpenAL's own thread and a WAV output does here, for the time advanced so far.
    void Advance(float dt);
    void RenderOwed();

    // For tests and reports.
    int BusyVoices() const;
    std::uint64_t PlaysStarted() const { return plays_started_; }
    std::uint64_t PlaysMerged() const { return plays_merged_; }
    std::uint64_t VoicesTakenOver() const { return voices_taken_over_; }
    std::uint64_t PlaysDropped() const { return plays_dropped_; }   // no voice of low enough priority

private:
    struct Voice {
        std::uint32_t source = 0;
        SoundId sound;
        float volume = 0.0f;     // before the buses
        float first_volume = 0.0f;   // of the play that started it: merging at most doubles it
        float pan = 0.0f;
        double started = -1.0;   // on the system's clock; < 0: free
        double ends = -1.0;      // when its sound is over at its pitch: no need to ask OpenAL
        int priority = 0;
    };
    struct MusicTrack {
        std::uint32_t source = 0;
        SoundId track;
        float volume = 0.0f;     // requested
        float fade = 0.0f;       // 0..1, towards `fade_to`
        float fade_to = 0.0f;
    };

    bool IsBusy(const Voice& voice) const { return voice.started >= 0.0 && clock_ < voice.ends; }
    void ApplyListenerGain();
    void ApplyVoiceGain(const Voice& voice);
    void ApplyMusicGain(const MusicTrack& track);
    void ApplyVoicePan(const Voice& voice);
    bool OpenRecorder(const std::string& wave_file, std::string& error);

    void* device_ = nullptr;    // ALCdevice
    void* context_ = nullptr;   // ALCcontext
    struct SoundParts {
        int first = 0;   // its first buffer in buffers_
        int count = 0;
        int channels = 1;
        int rate = 0;
        float seconds = 0.0f;
    };
    std::vector<std::uint32_t> buffers_;   // every sound's parts, in order
    std::vector<SoundParts> sounds_;       // by SoundId
    float duck_ = 1.0f;                    // the music's gain under the ducking
    float duck_to_ = 1.0f;
    double duck_until_ = -1.0;
    Voice voices_[kMaxVoices];
    MusicTrack music_[2];
    int music_current_ = 0;
    float volume_[static_cast<int>(AudioBus::COUNT)] = {1.0f, 1.0f, 1.0f};
    bool b_muted_ = false;
    double clock_ = 0.0;
    // The WAV output: OpenAL mixes into `render_` on request, `wav_` writes it.
    static constexpr int kRenderRate = kOutputRate;
    static constexpr int kRenderChannels = 2;
    static constexpr int kRenderChunk = 2048;   // frames per mix call
    WavWriter wav_;
    Limiter limiter_{kCeiling, kRenderRate};
    std::vector<float> render_;
    void (*render_samples_)() = nullptr;   // alcRenderSamplesSOFT
    double render_due_ = 0.0;   // samples owed to the file
    std::uint64_t plays_started_ = 0;
    std::uint64_t plays_merged_ = 0;
    std::uint64_t voices_taken_over_ = 0;
    std::uint64_t plays_dropped_ = 0;
};

}  // namespace engine
