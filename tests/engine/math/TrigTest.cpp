#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/math/Trig.h"
#include "TrigTable.h"

using namespace engine;

namespace {

// Distance in float steps between a result and the exact value rounded to float.
double UlpError(float got, double exact) {
    const float want = static_cast<float>(exact);
    if (got == want) return 0.0;
    const float step = std::nextafter(std::fabs(want), INFINITY) - std::fabs(want);
    return std::fabs(static_cast<double>(got) - exact) / step;
}

struct ACCURACY_CASE {
    const char* name;
    std::function<float(float)> ours;
    std::function<double(double)> exact;   // the double library: far more precise than a float
    float from, to;
};

}  // namespace

// Within one float step of the exact value over each function's working range (angles of a few
// turns, the whole [-1, 1] for the inverse functions, slopes from flat to steep).
TEST(TrigTest, ResultsLieWithinOneStepOfTheExactValue) {
    const ACCURACY_CASE cases[] = {
        {"Sin", Sin, [](double x) { return std::sin(x); }, -40.0f, 40.0f},
        {"Cos", Cos, [](double x) { return std::cos(x); }, -40.0f, 40.0f},
        {"Tan", Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"SinCos.sin", [](float x) { return SinCos(x).sin; }, [](double x) { return std::sin(x); }, -40.0f, 40.0f},
        {"SinCos.cos", [](float x) { return SinCos(x).cos; }, [](double x) { return std::cos(x); }, -40.0f, 40.0f},
        {"Asin", Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"Acos", Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"Atan", Atan, [](double x) { return std::atan(x); }, -60.0f, 60.0f},
        {"Atan2(x, 1.7)", [](float y) { return Atan2(y, 1.7f); }, [](double y) { return std::atan2(y, double{1.7f}); }, -30.0f, 30.0f},
        {"Atan2(1.3, x)", [](float x) { return Atan2(1.3f, x); }, [](double x) { return std::atan2(double{1.3f}, x); }, -30.0f, 30.0f},
    };
    constexpr int kSamples = 200000;
    for (const ACCURACY_CASE& c : cases) {
        double worst = 0.0;
        float worst_at = 0.0f;
        for (int i = 0; i <= kSamples; ++i) {
            const float x = c.from + (c.to - c.from) * (static_cast<float>(i) / kSamples);
            const double e = UlpError(c.ours(x), c.exact(x));
            if (e > worst) worst = e, worst_at = x;
        }
        EXPECT_LE(worst, 1.0) << c.name << " is " << worst << " steps off at " << worst_at;
    }
}

TEST(TrigTest, EdgesGiveTheStandardResults) {
    auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    const float inf = INFINITY;
    EXPECT_EQ(bits(Sin(-0.0f)), bits(-0.0f));
    EXPECT_EQ(bits(Atan(-0.0f)), bits(-0.0f));
    EXPECT_EQ(Cos(0.0f), 1.0f);
    EXPECT_EQ(Asin(1.0f), static_cast<float>(M_PI / 2));
    EXPECT_EQ(Acos(-1.0f), static_cast<float>(M_PI));
    EXPECT_EQ(Acos(1.0f), 0.0f);
    EXPECT_EQ(Atan(inf), static_cast<float>(M_PI / 2));
    for (float nan_arg : {inf, -inf, NAN}) {
        EXPECT_TRUE(std::isnan(Sin(nan_arg)));
        EXPECT_TRUE(std::isnan(Cos(nan_arg)));
        EXPECT_TRUE(std::isnan(Tan(nan_arg)));
    }
    EXPECT_TRUE(std::isnan(Asin(1.0001f)));
    EXPECT_TRUE(std::isnan(Acos(-2.0f)));
    EXPECT_TRUE(std::isnan(Atan2(NAN, 1.0f)));
    // Every NaN result is the one quiet NaN, whatever the hardware would make.
    EXPECT_EQ(bits(Sin(inf)), bits(Asin(5.0f)));
    EXPECT_EQ(bits(Atan(-NAN)), bits(Atan2(1.0f, NAN)));

    // Atan2's quadrants and signed zeros, as the C library defines them.
    struct {
        float y, x, want;
    } const atan2_cases[] = {
        {0.0f, 1.0f, 0.0f},   {-0.0f, 1.0f, -0.0f},     {0.0f, -1.0f, static_cast<float>(M_PI)},
        {-0.0f, -1.0f, -static_cast<float>(M_PI)},     {0.0f, -0.0f, static_cast<float>(M_PI)},
        {1.0f, 0.0f, static_cast<float>(M_PI / 2)},    {-1.0f, -0.0f, -static_cast<float>(M_PI / 2)},
        {1.0f, 1.0f, static_cast<float>(M_PI / 4)},    {-1.0f, -1.0f, static_cast<float>(-3 * M_PI / 4)},
        {inf, inf, static_cast<float>(M_PI / 4)},      {-inf, -inf, static_cast<float>(-3 * M_PI / 4)},
        {2.0f, inf, 0.0f},    {2.0f, -inf, static_cast<float>(M_PI)},
    };
    for (const auto& c : atan2_cases)
        EXPECT_EQ(bits(Atan2(c.y, c.x)), bits(c.want)) << "Atan2(" << c.y << ", " << c.x << ") = " << Atan2(c.y, c.x);
}

// The rotation makers agree with GLM's to rounding.
TEST(TrigTest, RotationMakersMatchGlm) {
    const Vec3 axis = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
    for (float a : {-7.0f, -1.0f, 0.0f, 0.4f, 3.1f, 12.5f}) {
        const Quat ours = AngleAxis(a, axis), glms = glm::angleAxis(a, axis);
        EXPECT_NEAR(std::fabs(glm::dot(ours, glms)), 1.0f, 1e-6f) << a;
        const Vec3 euler(a * 0.3f, -a, a * 0.7f);
        EXPECT_NEAR(std::fabs(glm::dot(EulerRotation(euler), Quat(euler))), 1.0f, 1e-6f) << a;
    }
}

// The bits every build gives for the table: a change here changes every run's trace, in every
// build at once; the browser test checks its WebAssembly build against the desktop's.
TEST(TrigTest, TableHashIsPinned) {
    const trig_table::RESULT r = trig_table::Hash();
    EXPECT_EQ(r.count, 6800634);
    EXPECT_EQ(r.hash, 0x89d65c45a57f23b4ull);
}
