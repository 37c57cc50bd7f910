#pragma once
// The daily stage: one stage of the campaign and one seed a UTC day, the same for every player
// that day and never one of the two warm-up stages. Days are counted from 1970-01-01 (UTC).
#include <cstdint>
#include <string>
#include <string_view>

namespace content {

struct DAILY_STAGE {
    static constexpr int kFirstMap = 2;   // the warm-up stages (maps 0 and 1) are never the day's
    int day = 0;                          // days since 1970-01-01
    int map_index = kFirstMap;            // a stage of the campaign's cycle
    std::uint64_t seed = 0;               // the random generator's seed at the stage's start
};

// The day of "YYYY-MM-DD", a calendar date from 1970-01-01 to 9999-12-31; false for anything else.
bool ParseDailyDate(std::string_view text, int& day);
std::string DailyDateText(int day);   // "2027-01-02"
int DailyToday();                     // the day the system clock says it is in UTC
DAILY_STAGE DailyStageOn(int day);

}  // namespace content
