// The game's synthesised sounds: the repeated ones come in variants that differ in more than
// pitch, the music loops are long and stereo, effects mono, and none exceeds full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/GameSounds.h"
#include "engine/audio/Synth.h"

namespace {

constexpr int kRate = engine::synth::kRate;

// 5 ms RMS windows, resampled to `points` over the sound's own length: the shape in time that a
// pitch change of a few percent only stretches.
std::vector<double> Shape(const std::vector<float>& s, int points = 64) {
    const std::size_t hop = kRate / 200;
    std::vector<double> env;
    for (std::size_t at = 0; at + hop <= s.size(); at += hop) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + hop; ++i) sum += double(s[i]) * s[i];
        env.push_back(std::sqrt(sum / hop));
    }
    std::vector<double> out(static_cast<std::size_t>(points), 0.0);
    for (int p = 0; p < points && !env.empty(); ++p) out[p] = env[p * env.size() / points];
    return out;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
    return ab / std::sqrt(aa * bb);
}

// Zero crossings a second: a rough brightness, scaled by a pitch change exactly as pitch.
double Crossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n * double(kRate) / s.size();
}

TEST(GameSoundsTest, RepeatedCuesHaveThreeVariantsThatDifferInMoreThanPitch) {
    // Played 2 % faster or slower, a sound is 2 % shorter or longer with the same shape and 2 %
    // more or fewer crossings a second: each pair differs more than that in its length or its
    // brightness by over 10 %, or in its shape.
    for (SoundCue cue : {SoundCue::THROW, SoundCue::SPEAR_HIT, SoundCue::BOSS_HIT}) {
        ASSERT_EQ(SoundVariants(cue), 3);
        std::vector<std::vector<float>> v;
        for (int i = 0; i < 3; ++i) v.push_back(content::SynthesizeSound(cue, i));
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                SCOPED_TRACE("cue " + std::to_string(static_cast<int>(cue)) + " variants " + std::to_string(a) + "/" +
                             std::to_string(b));
                const double length = std::fabs(std::log(double(v[a].size()) / v[b].size()));
                const double brightness = std::fabs(std::log(Crossings(v[a]) / Crossings(v[b])));
                const double shape = 1.0 - Correlation(Shape(v[a]), Shape(v[b]));
                EXPECT_TRUE(length > 0.1 || brightness > 0.1 || shape > 0.05)
                    << "length " << length << " brightness " << brightness << " shape " << shape;
            }
    }
}

TEST(GameSoundsTest, EffectsAreMonoMusicIsLongStereoAndNothingClips) {
    for (int c = 0; c < static_cast<int>(SoundCue::COUNT); ++c) {
        const auto cue = static_cast<SoundCue>(c);
        for (int variant = 0; variant < SoundVariants(cue); ++variant) {
            SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(variant));
            const engine::synth::Recipe recipe = content::SoundRecipe(cue, variant);
            EXPECT_EQ(recipe.channels, content::SoundChannels(cue));
            const std::vector<float> s = engine::synth::Render(recipe);
            ASSERT_FALSE(s.empty());
            float peak = 0.0f;
            for (float x : s) peak = std::max(peak, std::fabs(x));
            EXPECT_GT(peak, 0.3f);
            EXPECT_LE(peak, 0.96f);
        }
    }
    const double run_seconds = content::SynthesizeSound(SoundCue::MUSIC_RUN).size() / 2.0 / kRate;
    const double boss_seconds = content::SynthesizeSound(SoundCue::MUSIC_BOSS).size() / 2.0 / kRate;
    EXPECT_GE(run_seconds, 30.0);
    EXPECT_GE(boss_seconds, 12.0);
}

TEST(GameSoundsTest, RoadMusicDoesNotRepeatWithinItsLoop) {
    // Its two halves (and its quarters) are different music, not one phrase played again.
    const std::vector<float> s = content::SynthesizeSound(SoundCue::MUSIC_RUN);
    std::vector<float> left(s.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = s[i * 2];
    for (int parts : {2, 4}) {
        const std::size_t n = left.size() / parts;
        const std::vector<float> a(left.begin(), left.begin() + static_cast<long>(n));
        const std::vector<float> b(left.begin() + static_cast<long>(n), left.begin() + static_cast<long>(2 * n));
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < n; ++i) ab += double(a[i]) * b[i], aa += double(a[i]) * a[i], bb += double(b[i]) * b[i];
        EXPECT_LT(ab / std::sqrt(aa * bb), 0.8) << parts << " parts";
    }
}

}  // namespace
