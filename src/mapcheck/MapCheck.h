#pragma once
// The level designer's check of a map-data text: reads it with the stage builder's own reader
// and lists every problem with its sheet and cell, then sums each map sheet up.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mapcheck {

// What a problem does to the stage: stops it (the game plays an empty stage), a cell the game
// ignores, or something the game plays that is likely a mistake (a warning).
enum class SEVERITY { STOP, IGNORED, WARNING };

struct MAP_PROBLEM {
    SEVERITY severity = SEVERITY::STOP;
    std::string sheet;   // "" for the whole document
    int x = -1;          // column from 0; -1 for a whole row or sheet
    int y = -1;          // row from 0; -1 for the whole sheet
    std::string text;
};

struct MAP_SUMMARY {
    std::string sheet;
    int rows = 0;
    std::map<std::string, int> enemies;   // by enemy key ("敵1")
    int allies = 0;
    int borders = 0;
    int length = 0;            // course length in units (the run ends there)
    float seconds = 0;         // at the squad's running speed
};

struct MAP_REPORT {
    std::vector<MAP_PROBLEM> problems;    // in document order, each class in its own order
    std::vector<MAP_SUMMARY> summaries;   // one per map sheet that was read
    int Count(SEVERITY severity) const;
    bool Playable() const { return Count(SEVERITY::STOP) == 0; }
};

MAP_REPORT CheckMapData(std::string_view text);
// The report of a map-data file beyond the size limit (its text unread).
MAP_REPORT TooLargeReport(std::uint64_t bytes);

// The spreadsheet's name of a cell: column letters and the row from 1 ("D12" is x 3, y 11).
std::string CellName(int x, int y);
// The problem as one line: "Sheet2 D12 (row 12, column 4): ...".
std::string FormatProblem(const MAP_PROBLEM& problem);
std::string FormatSummary(const MAP_SUMMARY& summary);

// --check-map: prints the report of `file` to `out` (problems, summaries, verdict). Returns
// 0 when the map is playable (with ignored cells or warnings unless `b_strict`), 1 when it is
// not, 2 when the file cannot be read.
int RunMapCheck(const std::string& file, std::FILE* out, bool b_strict = false);

}  // namespace mapcheck
