/*
 * Turns calendar dates into day numbers counted from 1970-01-01 and back, and derives a stage and
 * seed from a day number. The choice depends on nothing but the day and the range of stages, so
 * the same day gives the same result on every call, with no stored state.
 */
#include "session/DailyStage.h"

#include <chrono>
#include <cstdio>

#include "session/SavedProgress.h"

namespace content {
namespace {

constexpr int kLastDay = 2932896;   // 9999-12-31

// Days from 1970-01-01 of a proleptic Gregorian date, and back (eras of 400 years).
int DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last. For 1970-01-01, y becomes 1969,
    // giving era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int z, int& y, int& m, int& d) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here: mp 0 is March and 10 is January, so the last two belong to the
    // next calendar year.
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

std::uint64_t Mix(std::uint64_t x) {   // splitmix64's finaliser
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

bool ParseDailyDate(std::string_view text, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < lengths[p]; ++i) {
            const char c = text[starts[p] + i];
            if (c < '0' || c > '9') return false;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    const int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1970 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool b_leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kMonthDays[m - 1] + (m == 2 && b_leap)) return false;
    // The output is written only after every check has passed, so a refused text such as
    // 2023-02-29 leaves the caller's day untouched.
    day = DaysFromCivil(y, m, d);
    return true;
}

std::string DailyDateText(int day) {
    int y = 1970, m = 1, d = 1;
    CivilFromDays(day < 0 ? 0 : day > kLastDay ? kLastDay : day, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

int DailyToday() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Whole days since the epoch, so the number changes at midnight UTC whatever the player's time
    // zone.
    const long long days = std::chrono::duration_cast<std::chrono::hours>(now).count() / 24;
    return days < 0 ? 0 : days > kLastDay ? kLastDay : static_cast<int>(days);
}

DAILY_STAGE DailyStageOn(int day) {
    constexpr int kChoices = SavedProgress::kBestStages - DAILY_STAGE::kFirstMap;
    const std::uint64_t h = Mix(static_cast<std::uint64_t>(day) ^ 0x5370656172446179ull);
    DAILY_STAGE daily;
    daily.day = day;
    // The remainder runs from 0 to kChoices - 1, so the map lies between kFirstMap and kBestStages
    // - 1.
    daily.map_index = DAILY_STAGE::kFirstMap + static_cast<int>(h % kChoices);
    // Hashing again keeps the seed from being a plain copy of the bits that chose the map; the
    // shift leaves a value that fits in 32 bits.
    daily.seed = Mix(h) >> 32;
    return daily;
}

}  // namespace content
