#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifdef SPEAR_WEB
#include <emscripten.h>
#else
#include <AL/alext.h>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace engine {

namespace {

constexpr float kMaxGain = 1.0f;   // OpenAL clamps a source's gain here

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

#ifdef SPEAR_WEB
// Browsers start audio only from a user gesture: the first touch, click or key resumes the
// context OpenAL made (and any later one, should the browser have suspended it again). A
// hidden page suspends it; showing the page again resumes it once a gesture has allowed it.
EM_JS(void, WebAudioFollowPage, (), {
    var audio = function() { return AL.currentCtx ? AL.currentCtx.audioCtx : null; };
    var allowed = false;
    var resume = function() {
        allowed = true;
        var ctx = audio();
        if (ctx && ctx.state !== 'running' && !document.hidden) ctx.resume().catch(function() {});
    };
    ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        document.addEventListener(type, resume, {capture: true, passive: true});
    });
    document.addEventListener('visibilitychange', function() {
        var ctx = audio();
        if (!ctx) return;
        if (document.hidden) ctx.suspend().catch(function() {});
        else if (allowed) ctx.resume().catch(function() {});
    });
});

// The master's limiter: OpenAL's master gain feeds a fast compressor (its make-up gain taken
// back), then a curve that is straight up to 0.7 and bends to at most `ceiling`, so no sample
// reaches the speaker above it whatever the compressor lets through in its attack.
EM_JS(void, WebAudioLimit, (float ceiling), {
    var ctx = AL.currentCtx;
    if (!ctx || !ctx.audioCtx.createDynamicsCompressor) return;
    var ac = ctx.audioCtx;
    var comp = ac.createDynamicsCompressor();
    var threshold = -4.0, ratio = 20.0;
    comp.threshold.value = threshold;
    comp.knee.value = 0;
    comp.ratio.value = ratio;
    comp.attack.value = 0.002;
    comp.release.value = 0.12;
    var makeup = Math.pow(Math.pow(10, (threshold - threshold / ratio) / 20), 0.6);
    var back = ac.createGain();
    back.gain.value = makeup;
    var clip = ac.createWaveShaper();
    var n = 2048, curve = new Float32Array(n), knee = 0.7, room = ceiling - knee;
    for (var i = 0; i < n; ++i) {
        var x = i * 2 / (n - 1) - 1, a = Math.abs(x);
        var y = a < knee ? a : knee + room * Math.tanh((a - knee) / room);
        curve[i] = x < 0 ? -y : y;
    }
    clip.curve = curve;
    ctx.gain.disconnect();
    ctx.gain.connect(comp);
    comp.connect(back);
    back.connect(clip);
    clip.connect(ac.destination);
});
#else
// Whether a sound server or an ALSA playback device is there to open. Without either (a build
// machine, a container), opening the default device only fills the log with the sound
// libraries' complaints, and the game would be silent anyway.
bool HasPlaybackDevice() {
    if (std::getenv("PULSE_SERVER")) return true;
    struct stat st;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir(runtime);
        if (stat((dir + "/pulse/native").c_str(), &st) == 0 || stat((dir + "/pipewire-0").c_str(), &st) == 0)
            return true;
    }
    DIR* snd = opendir("/dev/snd");
    if (!snd) return false;
    bool b_found = false;
    while (const dirent* e = readdir(snd)) {
        const std::string name = e->d_name;
        if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') b_found = true;
    }
    closedir(snd);
    return b_found;
}
#endif

}  // namespace

// Writes `out` only when the text is accepted and `error` only when it is not. "wave:out.wav"
// records to out.wav, while a bare "wave:" is refused for lack of a file name.
bool ParseAudioOutput(std::string_view text, AudioOutput& out, std::string& error) {
    if (text == "none") {
        out = AudioOutput{};
    } else if (text == "device") {
        out = AudioOutput{AudioOutput::KIND::DEVICE, {}};
    } else if (text.substr(0, 5) == "wave:" && text.size() > 5) {
        out = AudioOutput{AudioOutput::KIND::WAVE, std::string(text.substr(5))};
    } else {
        error = "--audio takes none, device or wave:FILE, not '" + std::string(text) + "'";
        return false;
    }
    return true;
}

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open(const AudioOutput& output, std::string& error) {
    Close();
    if (output.kind == AudioOutput::KIND::NONE) return true;
    if (output.kind == AudioOutput::KIND::WAVE) {
        if (!OpenRecorder(output.wave_file, error)) return false;
    } else {
#ifndef SPEAR_WEB
        if (!HasPlaybackDevice()) return true;   // silent
        setenv("ALSOFT_LOGLEVEL", "0", 0);        // a missing device needs no log
#endif
        ALCdevice* device = alcOpenDevice(nullptr);
        if (!device) return true;   // no sound device: play silently
#ifdef SPEAR_WEB
        const ALCint attributes[] = {ALC_FREQUENCY, kOutputRate, 0};
#else
        const ALCint attributes[] = {ALC_FREQUENCY, kOutputRate, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
#endif
        ALCcontext* context = alcCreateContext(device, attributes);
        if (!context) context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            if (context) alcDestroyContext(context);
            alcCloseDevice(device);
            return true;
        }
        device_ = device;
        context_ = context;
#ifdef SPEAR_WEB
        WebAudioFollowPage();
        WebAudioLimit(kCeiling);
#endif
    }
    for (Voice& v : voices_) {
        v = Voice{};   // free
        alGenSources(1, &v.source);
    }
    for (MusicTrack& m : music_) {
        alGenSources(1, &m.source);
        alSourcei(m.source, AL_LOOPING, AL_TRUE);
    }
    // Sounds are placed left to right only: around the listener, at no distance that weakens them.
    for (Voice& v : voices_) {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    for (MusicTrack& m : music_) alSourcei(m.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Facing -z, up +y: the page's OpenAL starts with no orientation, and places nothing then.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    duck_ = duck_to_ = 1.0f;
    duck_until_ = -1.0;
    buffers_.reserve(64);
    ApplyListenerGain();
    return true;
}

// OpenAL's loopback device mixes only when asked to: the game's clock decides how much.
bool AudioSystem::OpenRecorder(const std::string& wave_file, std::string& error) {
#ifdef SPEAR_WEB
    (void)wave_file;
    error = "the browser cannot write audio to a file";
    return false;
#else
    setenv("ALSOFT_LOGLEVEL", "0", 0);   // our own errors say what failed
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL cannot render audio to a file (no ALC_SOFT_loopback)";
        return false;
    }
    auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto format_supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open_loopback && format_supported && render ? open_loopback(nullptr) : nullptr;
    if (!device || !format_supported(device, kRenderRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (device) alcCloseDevice(device);
        error = "cannot open the audio renderer for " + wave_file;
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kRenderRate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "cannot start the audio renderer for " + wave_file;
        return false;
    }
    if (!wav_.Open(wave_file, kRenderRate, kRenderChannels, error)) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    render_samples_ = reinterpret_cast<void (*)()>(render);
    render_.assign(static_cast<std::size_t>(kRenderChunk * kRenderChannels), 0.0f);
    render_due_ = 0.0;
    limiter_ = Limiter(kCeiling, kRenderRate);
    return true;
#endif
}

void AudioSystem::RenderOwed() {
#ifndef SPEAR_WEB
    if (!render_samples_) return;
    const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_samples_);
    auto frames = static_cast<std::int64_t>(render_due_);
    render_due_ -= static_cast<double>(frames);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(frames, kRenderChunk));
        render(Device(device_), render_.data(), n);
        limiter_.Process(render_.data(), static_cast<std::size_t>(n));
        wav_.Write(render_.data(), static_cast<std::size_t>(n));
        frames -= n;
    }
#endif
}

// For callers with no use for an error from finishing the WAV file.
void AudioSystem::Close() {
    std::string ignored;
    Close(ignored);
}

bool AudioSystem::Close(std::string& error) {
    if (!context_) return true;
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        v = Voice{};
    }
    for (MusicTrack& m : music_) {
        alSourceStop(m.source);
        alDeleteSources(1, &m.source);
        m = MusicTrack{};
    }
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    buffers_.clear();
    sounds_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
    context_ = nullptr;
    device_ = nullptr;
    render_samples_ = nullptr;
    return wav_.Close(error);
}

SoundId AudioSystem::CreateSound(const std::vector<float>& samples, int sample_rate, int channels) {
    const SoundId id = BeginSound(sample_rate, channels);
    if (!AddToSound(id, samples.data(), samples.size() / static_cast<std::size_t>(std::max(1, channels)))) return {};
    return id;
}

SoundId AudioSystem::BeginSound(int sample_rate, int channels) {
    if (!context_ || sample_rate <= 0 || channels < 1 || channels > 2) return {};
    sounds_.push_back(SoundParts{static_cast<int>(buffers_.size()), 0, channels, sample_rate, 0.0f});
    return SoundId{static_cast<std::int32_t>(sounds_.size() - 1)};
}

bool AudioSystem::AddToSound(SoundId id, const float* samples, std::size_t frames) {
    if (!context_ || !id.Valid() || id.index + 1 != static_cast<int>(sounds_.size()) || frames == 0) return false;
    SoundParts& sound = sounds_[static_cast<std::size_t>(id.index)];
    const std::size_t n = frames * static_cast<std::size_t>(sound.channels);
    // Float samples as they are (AL_EXT_FLOAT32, in OpenAL Soft and the page's OpenAL): no
    // conversion to 16 bits here, and the page's OpenAL copies them straight into WebAudio.
    constexpr ALenum kMonoFloat = 0x10010, kStereoFloat = 0x10011;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, sound.channels == 2 ? kStereoFloat : kMonoFloat, samples, static_cast<ALsizei>(n * 4),
                 sound.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return false;
    }
    buffers_.push_back(buffer);
    ++sound.count;
    sound.seconds += static_cast<float>(frames) / static_cast<float>(sound.rate);
    return true;
}

void AudioSystem::Play(SoundId sound, float volume, float pitch, int priority, float pan) {
    if (!context_ || !sound.Valid() || sound.index >= static_cast<int>(sounds_.size()) || volume <= 0.0f ||
        sounds_[static_cast<std::size_t>(sound.index)].count == 0)
        return;
    // The same sound just started: its voice gets louder (as two unrelated sounds sum, up to
    // the cap), which keeps a volley of throws to one voice that does not drown the rest.
    for (Voice& v : voices_) {
        if (IsBusy(v) && v.sound == sound && clock_ - v.started <= kMergeSeconds) {
            v.volume = std::min({kMaxGain, v.first_volume * kMergeGainCap, std::sqrt(v.volume * v.volume + volume * volume)});
            ApplyVoiceGain(v);
            ++plays_merged_;
            return;
        }
    }
    Voice* free = nullptr;
    Voice* victim = nullptr;   // the lowest priority, then the oldest
    for (Voice& v : voices_) {
        if (!IsBusy(v)) {
            free = &v;
            break;
        }
        if (v.priority <= priority &&
            (!victim || v.priority < victim->priority || (v.priority == victim->priority && v.started < victim->started)))
            victim = &v;
    }
    if (!free) {
        if (!victim) {
            ++plays_dropped_;
            return;
        }
        free = victim;
        alSourceStop(free->source);
        ++voices_taken_over_;
    }
    free->priority = priority;
    free->sound = sound;
    free->pan = std::clamp(pan, -1.0f, 1.0f);
    ApplyVoicePan(*free);
    free->volume = std::min(kMaxGain, volume);
    free->first_volume = free->volume;
    free->started = clock_;
    const float played_pitch = std::clamp(pitch, 0.25f, 4.0f);
    const SoundParts& parts = sounds_[static_cast<std::size_t>(sound.index)];
    free->ends = clock_ + parts.seconds / played_pitch;
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(parts.first)]));
    alSourcef(free->source, AL_PITCH, played_pitch);
    ApplyVoiceGain(*free);
    alSourcePlay(free->source);
    ++plays_started_;
}

void AudioSystem::PlayMusic(SoundId track, float volume) {
    if (!context_ || !track.Valid() || track.index >= static_cast<int>(sounds_.size()) ||
        sounds_[static_cast<std::size_t>(track.index)].count == 0)
        return;
    MusicTrack& current = music_[music_current_];
    if (current.track == track && current.fade_to > 0.0f) {
        current.volume = volume;
        ApplyMusicGain(current);
        return;
    }
    current.fade_to = 0.0f;
    music_current_ = 1 - music_current_;
    MusicTrack& next = music_[music_current_];
    alSourceStop(next.source);
    next.track = track;
    next.volume = volume;
    next.fade = 0.0f;
    next.fade_to = 1.0f;
    // Its parts queued in order; a looping source loops the whole queue.
    const SoundParts& parts = sounds_[static_cast<std::size_t>(track.index)];
    alSourcei(next.source, AL_BUFFER, 0);
    alSourceQueueBuffers(next.source, parts.count, buffers_.data() + parts.first);
    ApplyMusicGain(next);
    alSourcePlay(next.source);
}

void AudioSystem::Duck(float gain, float seconds) {
    if (!context_) return;
    duck_to_ = std::min(duck_to_, std::clamp(gain, 0.0f, 1.0f));
    duck_until_ = std::max(duck_until_, clock_ + std::max(0.0f, seconds));
}

// Only starts the fade-out; Advance stops the source once it reaches zero. With the track
// forgotten, playing it again starts it afresh on the other source.
void AudioSystem::StopMusic() {
    if (!context_) return;
    music_[music_current_].fade_to = 0.0f;
    music_[music_current_].track = SoundId{};
}

// Gains are recomputed from each voice's and track's own volume, so turning a bus to 0 and back
// restores the earlier balance, even for sounds already playing.
void AudioSystem::SetVolume(AudioBus bus, float volume) {
    volume_[static_cast<int>(bus)] = std::clamp(volume, 0.0f, 1.0f);
    if (!context_) return;
    ApplyListenerGain();
    for (const Voice& v : voices_) ApplyVoiceGain(v);
    for (const MusicTrack& m : music_) ApplyMusicGain(m);
}

// Works on the listener alone: sounds and music run on unheard, and unmuting brings back the
// stored master volume.
void AudioSystem::SetMuted(bool b_muted) {
    if (b_muted == b_muted_) return;
    b_muted_ = b_muted;
    if (context_) ApplyListenerGain();
}

void AudioSystem::Advance(float dt) {
    if (dt > 0.0f) clock_ += dt;
    if (!context_) return;
    const float step = dt > 0.0f ? dt / kMusicFadeSeconds : 0.0f;
    // The duck falls fast and recovers slowly, in decibel-like steps (a ratio a step).
    if (clock_ >= duck_until_) duck_to_ = 1.0f;
    const float duck_before = duck_;
    if (dt > 0.0f && duck_ != duck_to_) {
        const float seconds = duck_ > duck_to_ ? kDuckAttackSeconds : kDuckReleaseSeconds;
        const float ratio = std::pow(0.1f, dt / seconds);   // 20 dB per `seconds`
        duck_ = duck_ > duck_to_ ? std::max(duck_to_, duck_ * ratio) : std::min(duck_to_, std::max(duck_, 0.01f) / ratio);
    }
    for (MusicTrack& m : music_) {
        if (duck_ != duck_before) ApplyMusicGain(m);
        if (m.fade == m.fade_to) continue;
        m.fade = m.fade < m.fade_to ? std::min(m.fade_to, m.fade + step) : std::max(m.fade_to, m.fade - step);
        ApplyMusicGain(m);
        if (m.fade <= 0.0f) alSourceStop(m.source);
    }
    // The game's float step (1/60 s) is a hair off its exact value: to 1/1024 of a sample, a
    // step is its exact 735 samples and the rest carries over whole.
    if (dt > 0.0f && render_samples_) render_due_ += std::round(dt * kRenderRate * 1024.0) / 1024.0;
}

int AudioSystem::BusyVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += context_ && IsBusy(v);
    return n;
}

// OpenAL multiplies the listener's gain into each source, so this one value scales effects and
// music together.
void AudioSystem::ApplyListenerGain() {
    alListenerf(AL_GAIN, b_muted_ ? 0.0f : volume_[static_cast<int>(AudioBus::MASTER)]);
}

void AudioSystem::ApplyVoiceGain(const Voice& v) {
    alSourcef(v.source, AL_GAIN, v.volume * volume_[static_cast<int>(AudioBus::EFFECTS)]);
}

void AudioSystem::ApplyMusicGain(const MusicTrack& m) {
    // An equal-power fade keeps a cross-fade from dipping in the middle.
    const float fade = std::sin(m.fade * 1.5707963f);
    alSourcef(m.source, AL_GAIN, m.volume * fade * duck_ * volume_[static_cast<int>(AudioBus::MUSIC)]);
}

void AudioSystem::ApplyVoicePan(const Voice& v) {
    // On the unit circle in front of the listener. The page's equal-power panner spreads
    // -90..90 degrees over the two sides, with x = pan; OpenAL Soft pans between speakers at
    // -30 and 30 degrees (anything beyond is one side only), so there pan spans +-40 degrees.
#ifdef SPEAR_WEB
    const float x = v.pan;
#else
    const float x = std::sin(v.pan * 0.698f);
#endif
    alSource3f(v.source, AL_POSITION, x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x)));
}

}  // namespace engine
