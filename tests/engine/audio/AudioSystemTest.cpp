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

// The pool test counts busy voices over many updates and expects none to finish on its own, so it
// relies on the five-second default outlasting them.
std::vector<float> Beep(float hz, float seconds = 5.0f) {
    std::vector<float> b = engine::synth::Silence(seconds);
    engine::synth::AddTone(b, engine::synth::Tone{engine::synth::WAVE::SINE, 0.0f, seconds, hz});
    return b;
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

}  // namespace
