#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#ifdef SPEAR_WEB
#include <emscripten.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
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
#else
// Points OpenAL Soft at a private configuration that selects its wave writer. Read once, at the
// library's first device; the file is removed again once the device is open.
bool WriteWaveConfig(const std::string& wave_file, std::string& conf_path, std::string& error) {
    char path[] = "/tmp/spearsquad-alsoft-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        error = "cannot write a temporary audio configuration";
        return false;
    }
    close(fd);
    std::ofstream conf(path, std::ios::trunc);
    conf << "[general]\ndrivers=wave\n[wave]\nfile=" << wave_file << "\n";
    if (!conf) {
        error = "cannot write a temporary audio configuration";
        return false;
    }
    conf_path = path;
    setenv("ALSOFT_CONF", path, 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);   // a driver list in the environment would win
    return true;
}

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
    std::string conf_path;
    if (output.kind == AudioOutput::KIND::WAVE) {
#ifdef SPEAR_WEB
        error = "the browser cannot write audio to a file";
        return false;
#else
        // The writer opens the file itself and says little when it cannot: check first.
        if (!std::ofstream(output.wave_file, std::ios::binary | std::ios::trunc)) {
            error = "cannot write audio file " + output.wave_file;
            return false;
        }
        if (!WriteWaveConfig(output.wave_file, conf_path, error)) return false;
#endif
    }
#ifndef SPEAR_WEB
    if (output.kind == AudioOutput::KIND::DEVICE && !HasPlaybackDevice()) return true;   // silent
    setenv("ALSOFT_LOGLEVEL", "0", 0);   // our own errors say what failed
#endif
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!conf_path.empty()) std::remove(conf_path.c_str());
    if (!device) {
        if (output.kind == AudioOutput::KIND::WAVE) {
            error = "cannot open the audio writer for " + output.wave_file;
            return false;
        }
        return true;   // no sound device: play silently
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (output.kind == AudioOutput::KIND::WAVE) {
            error = "cannot start the audio writer for " + output.wave_file;
            return false;
        }
        return true;
    }
    device_ = device;
    context_ = context;
#ifdef SPEAR_WEB
    WebAudioFollowPage();
#endif
    for (Voice& v : voices_) {
        alGenSources(1, &v.source);
        v = Voice{v.source, SoundId{}, 0.0f, 0.0f, -1.0, -1.0, 0};
    }
    for (MusicTrack& m : music_) {
        alGenSources(1, &m.source);
        alSourcei(m.source, AL_LOOPING, AL_TRUE);
    }
    // Sounds are heard as they are, not placed in space.
    for (Voice& v : voices_) alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    for (MusicTrack& m : music_) alSourcei(m.source, AL_SOURCE_RELATIVE, AL_TRUE);
    buffers_.reserve(64);
    ApplyListenerGain();
    return true;
}

void AudioSystem::Close() {
    if (!context_) return;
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
    seconds_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
    context_ = nullptr;
    device_ = nullptr;
}

SoundId AudioSystem::CreateSound(const std::vector<float>& samples, int sample_rate) {
    if (!context_ || samples.empty() || sample_rate <= 0) return {};
    scratch_.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        scratch_[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, scratch_.data(), static_cast<ALsizei>(scratch_.size() * 2), sample_rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return {};
    }
    buffers_.push_back(buffer);
    seconds_.push_back(static_cast<float>(samples.size()) / static_cast<float>(sample_rate));
    return SoundId{static_cast<std::int32_t>(buffers_.size() - 1)};
}

void AudioSystem::Play(SoundId sound, float volume, float pitch, int priority) {
    if (!context_ || !sound.Valid() || sound.index >= static_cast<int>(buffers_.size()) || volume <= 0.0f) return;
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
    free->volume = std::min(kMaxGain, volume);
    free->first_volume = free->volume;
    free->started = clock_;
    const float played_pitch = std::clamp(pitch, 0.25f, 4.0f);
    free->ends = clock_ + seconds_[sound.index] / played_pitch;
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(buffers_[sound.index]));
    alSourcef(free->source, AL_PITCH, played_pitch);
    ApplyVoiceGain(*free);
    alSourcePlay(free->source);
    ++plays_started_;
}

void AudioSystem::PlayMusic(SoundId track, float volume) {
    if (!context_ || !track.Valid() || track.index >= static_cast<int>(buffers_.size())) return;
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
    alSourcei(next.source, AL_BUFFER, static_cast<ALint>(buffers_[track.index]));
    ApplyMusicGain(next);
    alSourcePlay(next.source);
}

void AudioSystem::StopMusic() {
    if (!context_) return;
    music_[music_current_].fade_to = 0.0f;
    music_[music_current_].track = SoundId{};
}

void AudioSystem::SetVolume(AudioBus bus, float volume) {
    volume_[static_cast<int>(bus)] = std::clamp(volume, 0.0f, 1.0f);
    if (!context_) return;
    ApplyListenerGain();
    for (const Voice& v : voices_) ApplyVoiceGain(v);
    for (const MusicTrack& m : music_) ApplyMusicGain(m);
}

void AudioSystem::SetMuted(bool b_muted) {
    if (b_muted == b_muted_) return;
    b_muted_ = b_muted;
    if (context_) ApplyListenerGain();
}

void AudioSystem::Update(float dt) {
    if (dt > 0.0f) clock_ += dt;
    if (!context_) return;
    const float step = dt > 0.0f ? dt / kMusicFadeSeconds : 0.0f;
    for (MusicTrack& m : music_) {
        if (m.fade == m.fade_to) continue;
        m.fade = m.fade < m.fade_to ? std::min(m.fade_to, m.fade + step) : std::max(m.fade_to, m.fade - step);
        ApplyMusicGain(m);
        if (m.fade <= 0.0f) alSourceStop(m.source);
    }
}

int AudioSystem::BusyVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += context_ && IsBusy(v);
    return n;
}

void AudioSystem::ApplyListenerGain() {
    alListenerf(AL_GAIN, b_muted_ ? 0.0f : volume_[static_cast<int>(AudioBus::MASTER)]);
}

void AudioSystem::ApplyVoiceGain(const Voice& v) {
    alSourcef(v.source, AL_GAIN, v.volume * volume_[static_cast<int>(AudioBus::EFFECTS)]);
}

void AudioSystem::ApplyMusicGain(const MusicTrack& m) {
    // An equal-power fade keeps a cross-fade from dipping in the middle.
    const float fade = std::sin(m.fade * 1.5707963f);
    alSourcef(m.source, AL_GAIN, m.volume * fade * volume_[static_cast<int>(AudioBus::MUSIC)]);
}

}  // namespace engine
