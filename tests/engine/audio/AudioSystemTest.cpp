// The audio system over OpenAL's wave writer (no sound card needed): the voice pool, merging,
// taking over the oldest voice, music, and the closed system's no-ops.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"

namespace {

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
        if (c.b_ok) {
            EXPECT_EQ(out.kind, c.kind);
            EXPECT_EQ(out.wave_file, c.file);
        }
    }
}

TEST(AudioSystemTest, ClosedSystemMakesNoSoundsAndIgnoresPlays) {
    engine::AudioSystem audio;
    std::string error;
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
    EXPECT_EQ(audio.VoicesTakenOver(), sounds.size() + 1 - engine::AudioSystem::kMaxVoices);

    // Priority: with every voice busy at priority 0 a chime (1) takes the oldest over; once all
    // are chimes, a throw (0) is dropped rather than cutting one short.
    audio.Update(engine::AudioSystem::kMergeSeconds * 2);
    const std::uint64_t taken = audio.VoicesTakenOver();
    for (int i = 0; i < engine::AudioSystem::kMaxVoices; ++i) {
        audio.Update(engine::AudioSystem::kMergeSeconds * 2);
        audio.Play(sounds[i], 0.2f, 1.0f, 1);
    }
    EXPECT_EQ(audio.VoicesTakenOver(), taken + engine::AudioSystem::kMaxVoices);
    audio.Play(sounds[engine::AudioSystem::kMaxVoices], 0.2f, 1.0f, 0);
    EXPECT_EQ(audio.PlaysDropped(), 1u);
    EXPECT_EQ(audio.BusyVoices(), engine::AudioSystem::kMaxVoices);

    // Music: one track at a time; asking for the playing one again keeps it.
    audio.PlayMusic(sounds[1], 0.5f);
    audio.PlayMusic(sounds[1], 0.5f);
    EXPECT_EQ(audio.CurrentMusic(), sounds[1]);
    audio.PlayMusic(sounds[2], 0.5f);
    EXPECT_EQ(audio.CurrentMusic(), sounds[2]);
    audio.StopMusic();
    EXPECT_FALSE(audio.CurrentMusic().Valid());

    audio.Close();
    EXPECT_FALSE(audio.IsOpen());
    std::remove(path);
}

}  // namespace
