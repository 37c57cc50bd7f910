// The audio system recording to a WAV file (no sound card needed): the recording follows the
// game's clock sample for sample, the voice pool, merging, taking over the oldest voice, music,
// and the closed system's no-ops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"

namespace {

std::vector<float> Beep(float hz, float seconds = 5.0f) {
    engine::synth::Recipe b(seconds);
    b.Add(engine::synth::Tone{engine::synth::WAVE::SINE, 0.0f, seconds, hz});
    return engine::synth::Render(b);
}

TEST(AudioSystemTest, ParsesOutputsAndRefusesOthers) {
    struct CASE {
        const char* text;
        bool b_ok;
        engine::AudioOutput::KIND kind;
        const char* file;
    } cases[] = {
        {"none", true, engine::AudioOutput::KIND::NONE, ""},
        {"device", true, engine::AudioOutput::KIND::DEVICE, ""},
        {"wave:/tmp/a b.wav", true, engine::AudioOutput::KIND::WAVE, "/tmp/a b.wav"},
        {"wave:", false, engine::AudioOutput::KIND::NONE, ""},
        {"speaker", false, engine::AudioOutput::KIND::NONE, ""},
        {"", false, engine::AudioOutput::KIND::NONE, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        engine::AudioOutput out;
        std::string error;
        EXPECT_EQ(engine::ParseAudioOutput(c.text, out, error), c.b_ok);
        EXPECT_EQ(error.empty(), c.b_ok);
        // For refused rows only the result and the presence of an error text count; their kind and
        // file columns are not compared.
        if (c.b_ok) {
            EXPECT_EQ(out.kind, c.kind);
            EXPECT_EQ(out.wave_file, c.file);
        }
    }
}

TEST(AudioSystemTest, ClosedSystemMakesNoSoundsAndIgnoresPlays) {
    engine::AudioSystem audio;
    std::string error;
    // The default output opens without error yet leaves the system closed. CreateSound then
    // returns an invalid id, and the calls that follow show that playing it and updating have no
    // effect.
    ASSERT_TRUE(audio.Open(engine::AudioOutput{}, error));
    EXPECT_FALSE(audio.IsOpen());
    const engine::SoundId id = audio.CreateSound(Beep(440), engine::synth::kRate);
    EXPECT_FALSE(id.Valid());
    audio.Play(id);
    audio.PlayMusic(id);
    audio.Update(0.1f);
    EXPECT_EQ(audio.BusyVoices(), 0);
    EXPECT_EQ(audio.PlaysStarted(), 0u);
}

TEST(AudioSystemTest, UnwritableWaveFileIsAnErrorNotACrash) {
    engine::AudioSystem audio;
    std::string error;
    EXPECT_FALSE(audio.Open(engine::AudioOutput{engine::AudioOutput::KIND::WAVE, "/nonexistent/dir/out.wav"}, error));
    EXPECT_NE(error.find("/nonexistent/dir/out.wav"), std::string::npos);
    EXPECT_FALSE(audio.IsOpen());
}

// Makes a unique empty file and returns its name. mkstemp rewrites the X's in place, so path must
// be a writable array, and the descriptor is closed because the audio system opens the file by
// name. The caller deletes the file.
std::string TempWav() {
    char path[] = "/tmp/audio_system_test_XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    return path;
}

// A file that can't be opened gives an empty vector, which the callers' size check turns into a
// test failure before any byte is indexed.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies instead of casting a pointer, since a field such as the one at 42 is not aligned to four
// bytes. It takes the host's byte order, which must be little-endian to match WAV, and checks no
// bounds, so assert the size first.
std::uint32_t U32(const std::vector<char>& d, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, &d[at], 4);
    return v;
}

TEST(AudioSystemTest, RecordingHoldsExactlyTheGameTimesSamples) {
    // 44100 Hz stereo float: 46 header bytes, then 8 bytes a frame. Steps that are not whole
    // samples carry their fraction over, so the total never drifts.
    struct Case {
        const char* what;
        float dt;
        int updates;
        std::uint32_t frames;
        bool b_mixed_at_end = false;   // Advance each time, the owed mixing once after
    };
    const Case cases[] = {
        {"fixed steps", 1.0f / 60.0f, 2700, 2700u * 735u},
        {"headless frames", 1.0f / 30.0f, 90, 90u * 1470u},
        {"thirds of a second", 1.0f / 3.0f, 3, 44100u},
        {"eighths of a second, half a sample over each", 1.0f / 8.0f, 8, 44100u},
        {"nothing", 0.0f, 5, 0u},
        {"fixed steps advanced, mixed at the end", 1.0f / 60.0f, 2700, 2700u * 735u, true},
        {"eighths advanced, mixed at the end", 1.0f / 8.0f, 8, 44100u, true},
    };
    // At 60 steps a second each step is 44100 / 60 = 735 frames. At 1/8 s each owes 5512.5, and
    // eight must give 44100; dropping the half every time would give 44096.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TempWav();
        {
            engine::AudioSystem audio;
            std::string error;
            ASSERT_TRUE(audio.Open(engine::AudioOutput{engine::AudioOutput::KIND::WAVE, path}, error)) << error;
            for (int i = 0; i < c.updates; ++i) {
                if (c.b_mixed_at_end)
                    audio.Advance(c.dt);
                else
                    audio.Update(c.dt);
            }
            // Rows that only advance are mixed here in one go, before closing, and must come out
            // as long as those mixed per step: 2700 * 735 = 1984500 frames both ways.
            if (c.b_mixed_at_end) audio.RenderOwed();
            ASSERT_TRUE(audio.Close(error)) << error;
        }
        const std::vector<char> d = ReadAll(path);
        ASSERT_EQ(d.size(), 46u + 8u * c.frames);
        EXPECT_EQ(std::memcmp(d.data(), "RIFF", 4), 0);
        // The RIFF size leaves out the first 8 bytes, the tag and the size itself; the data size
        // at 42 counts only what follows the 46-byte header.
        EXPECT_EQ(U32(d, 4), d.size() - 8);
        EXPECT_EQ(std::memcmp(&d[38], "data", 4), 0);
        EXPECT_EQ(U32(d, 42), 8u * c.frames);
        std::remove(path.c_str());
    }
}

TEST(AudioSystemTest, RecordingIsSilentUntilASoundPlaysAndWhileMuted) {
    for (const bool b_muted : {false, true}) {
        SCOPED_TRACE(b_muted ? "muted" : "heard");
        const std::string path = TempWav();
        {
            engine::AudioSystem audio;
            std::string error;
            ASSERT_TRUE(audio.Open(engine::AudioOutput{engine::AudioOutput::KIND::WAVE, path}, error)) << error;
            audio.SetMuted(b_muted);
            const engine::SoundId beep = audio.CreateSound(Beep(440.0f, 0.2f), engine::synth::kRate);
            // Six steps of 735 frames make 4410, which is where the scan below splits the
            // recording into before and after the play.
            for (int i = 0; i < 6; ++i) audio.Update(1.0f / 60.0f);   // 0.1 s of nothing
            audio.Play(beep, 0.5f);
            for (int i = 0; i < 6; ++i) audio.Update(1.0f / 60.0f);
            ASSERT_TRUE(audio.Close(error)) << error;
        }
        const std::vector<char> d = ReadAll(path);
        ASSERT_EQ(d.size(), 46u + 8u * 8820u);
        float before = 0.0f, after = 0.0f;
        for (std::size_t f = 0; f < 8820; ++f) {
            float v[2];
            std::memcpy(v, &d[46 + 8 * f], 8);
            // One scan serves both halves: the reference picks which peak to raise. Muting must
            // silence the samples without shortening the file, as the size check above applies to
            // both runs.
            float& peak = f < 4410 ? before : after;
            peak = std::max({peak, std::abs(v[0]), std::abs(v[1])});
        }
        EXPECT_EQ(before, 0.0f);
        if (b_muted) EXPECT_EQ(after, 0.0f);
        else EXPECT_GT(after, 0.1f);
        std::remove(path.c_str());
    }
}

TEST(AudioSystemTest, VoicesArePooledMergedAndTakenOverOldestFirst) {
    char path[] = "/tmp/audio_system_test_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    engine::AudioSystem audio;
    std::string error;
    ASSERT_TRUE(audio.Open(engine::AudioOutput{engine::AudioOutput::KIND::WAVE, path}, error)) << error;
    ASSERT_TRUE(audio.IsOpen());

    std::vector<engine::SoundId> sounds;
    // Makes four more sounds than there are voices, so that playing them all has to overflow the
    // pool.
    for (int i = 0; i < engine::AudioSystem::kMaxVoices + 4; ++i)
        sounds.push_back(audio.CreateSound(Beep(200.0f + 20.0f * i), engine::synth::kRate));
    for (const engine::SoundId& id : sounds) ASSERT_TRUE(id.Valid());

    // The same sound three times at once: one voice.
    for (int i = 0; i < 3; ++i) audio.Play(sounds[0], 0.3f);
    EXPECT_EQ(audio.BusyVoices(), 1);
    EXPECT_EQ(audio.PlaysStarted(), 1u);
    EXPECT_EQ(audio.PlaysMerged(), 2u);
    // Once the merge window has passed, the same sound takes a voice of its own.
    audio.Update(engine::AudioSystem::kMergeSeconds * 2);
    audio.Play(sounds[0], 0.3f);
    EXPECT_EQ(audio.BusyVoices(), 2);

    // More sounds than voices: the pool stays at its cap, the oldest voices are taken over.
    for (std::size_t i = 1; i < sounds.size(); ++i) audio.Play(sounds[i], 0.2f);
    EXPECT_EQ(audio.BusyVoices(), engine::AudioSystem::kMaxVoices);
    // sounds[0] was started twice and the others once, so sounds.size() + 1 voices were asked for;
    // with kMaxVoices + 4 sounds that is 5 more than the pool holds.
    EXPECT_EQ(audio.VoicesTakenOver(), sounds.size() + 1 - engine::AudioSystem::kMaxVoices);

    // Priority: with every voice busy at priority 0 a chime (1) takes the oldest over; once all
    // are chimes, a throw (0) is dropped rather than cutting one short.
    audio.Update(engine::AudioSystem::kMergeSeconds * 2);
    const std::uint64_t taken = audio.VoicesTakenOver();
    for (int i = 0; i < engine::AudioSystem::kMaxVoices; ++i) {
        audio.Update(engine::AudioSystem::kMergeSeconds * 2);
        // Each round replaces one priority 0 voice, so after kMaxVoices rounds the pool holds only
        // priority 1 voices.
        audio.Play(sounds[i], 0.2f, 1.0f, 1);
    }
    EXPECT_EQ(audio.VoicesTakenOver(), taken + engine::AudioSystem::kMaxVoices);
    // This sound isn't among the chimes just played, so it can't merge with one, and being dropped
    // is the only outcome left.
    audio.Play(sounds[engine::AudioSystem::kMaxVoices], 0.2f, 1.0f, 0);
    EXPECT_EQ(audio.PlaysDropped(), 1u);
    EXPECT_EQ(audio.BusyVoices(), engine::AudioSystem::kMaxVoices);

    // Music: one track at a time; asking for the playing one again keeps it.
    audio.PlayMusic(sounds[1], 0.5f);
    audio.PlayMusic(sounds[1], 0.5f);
    EXPECT_EQ(audio.CurrentMusic(), sounds[1]);
    audio.PlayMusic(sounds[2], 0.5f);
    EXPECT_EQ(audio.CurrentMusic(), sounds[2]);
    // Stopping shows in CurrentMusic at once, with no Update in between.
    audio.StopMusic();
    EXPECT_FALSE(audio.CurrentMusic().Valid());

    audio.Close();
    EXPECT_FALSE(audio.IsOpen());
    std::remove(path);
}

// The recorded frames of a WAV output (stereo float), after the 46-byte header.
std::vector<float> Frames(const std::string& path) {
    const std::vector<char> d = ReadAll(path);
    std::vector<float> v(d.size() > 46 ? (d.size() - 46) / 4 : 0);
    if (!v.empty()) std::memcpy(v.data(), &d[46], v.size() * 4);
    return v;
}

double Rms(const std::vector<float>& v, std::size_t first_frame, std::size_t frames, int channel) {
    double sum = 0.0;
    for (std::size_t f = first_frame; f < first_frame + frames && f * 2 + 1 < v.size(); ++f)
        sum += double(v[f * 2 + channel]) * v[f * 2 + channel];
    return std::sqrt(sum / static_cast<double>(frames));
}

// Records what `play` does, at 60 steps a second for `seconds`; the frames.
template <class F>
std::vector<float> Record(float seconds, F&& play) {
    const std::string path = TempWav();
    {
        engine::AudioSystem audio;
        std::string error;
        EXPECT_TRUE(audio.Open(engine::AudioOutput{engine::AudioOutput::KIND::WAVE, path}, error)) << error;
        play(audio);
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) audio.Update(1.0f / 60.0f);
        EXPECT_TRUE(audio.Close(error)) << error;
    }
    std::vector<float> v = Frames(path);
    std::remove(path.c_str());
    return v;
}

TEST(AudioSystemTest, PannedSoundIsLouderOnItsSideAndCentredOneIsEven) {
    // A cue at 10 % and at 90 % of the screen's width (pan -0.8, 0.8): at least 6 dB apart, the
    // right way round; in the middle even; never weaker overall than in the middle by 1.5 dB.
    const struct { float pan; double least_db, most_db; } cases[] = {
        {-0.8f, 6.0, 40.0}, {0.8f, -40.0, -6.0}, {0.0f, -0.5, 0.5}, {-1.0f, 6.0, 200.0}};
    double centre_power = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pan);
        const std::vector<float> v = Record(0.5f, [&](engine::AudioSystem& a) {
            a.Play(a.CreateSound(Beep(1000.0f, 0.4f), engine::synth::kRate), 0.5f, 1.0f, 0, c.pan);
        });
        const double l = Rms(v, 2000, 12000, 0), r = Rms(v, 2000, 12000, 1);
        ASSERT_GT(l + r, 0.01);
        const double diff = 20.0 * std::log10(std::max(l, 1e-9) / std::max(r, 1e-9));
        EXPECT_GE(diff, c.least_db);
        EXPECT_LE(diff, c.most_db);
        if (c.pan == 0.0f) {
            centre_power = l * l + r * r;
        } else if (centre_power > 0.0) {
            EXPECT_GT(l * l + r * r, centre_power * 0.7);
        }
    }
}

TEST(AudioSystemTest, LimiterKeepsAStackOfLoudSoundsUnderTheCeiling) {
    // Sixteen different full-scale tones at once would sum far above full scale.
    const std::vector<float> v = Record(0.6f, [](engine::AudioSystem& a) {
        for (int i = 0; i < engine::AudioSystem::kMaxVoices; ++i)
            a.Play(a.CreateSound(Beep(300.0f + 37.0f * i, 0.5f), engine::synth::kRate), 1.0f, 1.0f, 0, (i % 3 - 1) * 0.7f);
    });
    float peak = 0.0f;
    for (float s : v) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, engine::AudioSystem::kCeiling + 1e-4f);
    EXPECT_GT(peak, engine::AudioSystem::kCeiling * 0.9f) << "limited, not silenced";
}

TEST(AudioSystemTest, DuckLowersTheMusicForAWhileThenItComesBack) {
    float during = 0.0f, after = 0.0f;
    const std::vector<float> v = Record(2.0f, [&](engine::AudioSystem& a) {
        engine::synth::Recipe steady(1.0f);   // a loop of one unchanging tone
        steady.Add(engine::synth::Tone{.length = 1.0f, .f0 = 441.0f, .decay = 0.0f});
        a.PlayMusic(a.CreateSound(engine::synth::Render(steady), engine::synth::kRate), 0.5f);
        for (int i = 0; i < 60; ++i) a.Update(1.0f / 60.0f);   // faded in
        a.Duck(0.25f, 0.3f);
        for (int i = 0; i < 12; ++i) a.Update(1.0f / 60.0f);
        during = a.MusicDuck();
        for (int i = 0; i < 90; ++i) a.Update(1.0f / 60.0f);
        after = a.MusicDuck();
    });
    EXPECT_NEAR(during, 0.25f, 0.01f);
    EXPECT_EQ(after, 1.0f);
    // Heard: the 100 ms from 0.1 s into the duck is about 12 dB under the 100 ms before it.
    const double before_rms = Rms(v, 44100 - 4410, 4410, 0), ducked_rms = Rms(v, 44100 + 4410, 4410, 0);
    EXPECT_NEAR(20.0 * std::log10(ducked_rms / before_rms), -12.0, 1.5);
}

}  // namespace
