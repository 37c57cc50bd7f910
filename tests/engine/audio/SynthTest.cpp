// Sounds made in slices: the same samples however the work is cut, and stereo parts placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Synth.h"

namespace {

using namespace engine::synth;

// A wrapping stereo loop with every kind of part and pass, long enough for many units.
Recipe Loop() {
    Recipe r(0.5f, 2);
    r.Add(Tone{.wave = WAVE::SAW, .start = 0.3f, .length = 0.4f, .f0 = 220.0f, .f1 = 330.0f, .gain = 0.5f,
               .vibrato_hz = 5.0f, .vibrato = 0.02f, .b_wrap = true, .pan = -0.5f});
    r.Add(Noise{.start = 0.1f, .length = 0.2f, .gain = 0.4f, .cutoff0 = 500.0f, .cutoff1 = 4000.0f, .b_wrap = true,
                .pan = 0.7f, .seed = 3});
    r.Then(Pass::KIND::LOW_PASS, 6000.0f);
    r.Then(Pass::KIND::HIGH_PASS, 100.0f);
    r.Then(Pass::KIND::SATURATE, 1.5f);
    r.Then(Pass::KIND::NORMALIZE, 0.8f);
    r.Then(Pass::KIND::FADE_EDGES, 0.002f);
    return r;
}

TEST(SynthTest, SlicedJobGivesTheSamplesOfOneRun) {
    const std::vector<float> whole = Render(Loop());
    SoundJob job;
    job.Start(Recipe(0.1f));   // work left unfinished is dropped by the next Start
    job.Step();
    job.Start(Loop());
    int slices = 0;
    while (!job.RunUntil(0.0)) ++slices;   // one unit a call
    EXPECT_GT(slices, 20);
    ASSERT_EQ(job.Samples().size(), whole.size());
    EXPECT_TRUE(job.Samples() == whole);
    float peak = 0.0f;
    for (float s : whole) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.8f, 1e-5f);
}

TEST(SynthTest, PannedPartsAreLouderOnTheirSide) {
    for (float pan : {-0.8f, 0.0f, 0.8f}) {
        Recipe r(0.2f, 2);
        r.Add(Tone{.length = 0.2f, .f0 = 500.0f, .decay = 0.0f, .pan = pan});
        const std::vector<float> s = Render(r);
        double l = 0, rr = 0;
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) l += s[i] * s[i], rr += s[i + 1] * s[i + 1];
        const double db = 10.0 * std::log10(l / rr);
        const double want = pan < 0.0f ? 1.0 : pan > 0.0f ? -1.0 : 0.0;
        EXPECT_NEAR(db, want * std::fabs(db), 0.01) << "the right side";
        EXPECT_GE(std::fabs(db), std::fabs(want) * 10.0);
    }
}

}  // namespace

TEST(SynthTest, PiecesPlayInTheirOrderAsOften) {
    // Two pieces of 0.1 s, a tone in the first, silence in the second, played 1 0 0 1 0.
    Recipe r(0.2f, 2);
    r.Add(Tone{.length = 0.1f, .f0 = 500.0f, .decay = 0.0f});
    r.piece_frames = kRate / 10;
    r.order = {1, 0, 0, 1, 0};
    const std::vector<float> sheet = [&] {
        Recipe whole = r;
        whole.order.clear();
        return Render(whole);
    }();
    const std::vector<float> s = Render(r);
    const std::size_t piece = static_cast<std::size_t>(r.piece_frames) * 2;
    ASSERT_EQ(s.size(), piece * r.order.size());
    for (std::size_t i = 0; i < r.order.size(); ++i)
        EXPECT_TRUE(std::equal(s.begin() + static_cast<long>(i * piece), s.begin() + static_cast<long>((i + 1) * piece),
                               sheet.begin() + static_cast<long>(static_cast<std::size_t>(r.order[i]) * piece)))
            << "piece " << i;
}
