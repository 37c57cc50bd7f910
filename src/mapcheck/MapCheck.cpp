/*
 * Checks a map-data text and prints what it finds, one line per finding, ending in a verdict that
 * also sets the exit code. RunMapCheck reads the file and hands its text to CheckMapData, which
 * parses the sheets, looks up the two maps and passes each one it gets to CheckSheet. There
 * MapDataReader classifies the cells, and the outcome becomes problems and totals. Both gather in
 * one MAP_REPORT, which is turned into text only when printed, so the checks themselves do no
 * output. A single STOP makes the map unplayable; ignored cells and warnings matter to the exit
 * code only in strict mode.
 */
#include "mapcheck/MapCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/CommonSheetData.h"
#include "engine/assets/TextFile.h"
#include "stage/MapDataReader.h"
#include "stage/RoadScene.h"

namespace mapcheck {

namespace {

using Table = CommonSheetData::TableData;

// Code points of UTF-8 text (invalid bytes count as one each): distances between words
// count characters, not bytes, so "敵" is one letter away from "味".
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; a stray continuation byte matches
        // none of them and falls through to 1. "敵" is E6 95 B5: E6 >> 4 is 0xE, so n is 3, the
        // mask 0x7F >> 3 keeps 6, and the next two bytes bring it to 0x6575.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        // The bound on i + k keeps a sequence cut off by the end of the text from reading past it;
        // i then jumps beyond the size and the outer loop ends.
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        // Letters compare without case: "Border" is nearest to "border".
        if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Levenshtein distance with one row instead of a full table: after pass i, row[j] is the cost of
// turning the first i characters of a into the first j of b. "boder" against "border" gives 1, for
// one insertion.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::vector<char32_t> s = CodePoints(a), t = CodePoints(b);
    std::vector<std::size_t> row(t.size() + 1);
    for (std::size_t j = 0; j <= t.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= s.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= t.size(); ++j) {
            // Still the previous pass's value here. It must be saved before the next line
            // overwrites it, because column j + 1 needs it as its diagonal.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (s[i - 1] == t[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[t.size()];
}

// The strict comparison keeps the earlier word of kWords on a tie, so the order of that table
// decides which word is suggested.
std::string_view NearestWord(std::string_view text) {
    std::string_view best;
    std::size_t best_distance = ~std::size_t(0);
    for (const MapDataReader::WORD& word : MapDataReader::kWords) {
        const std::size_t d = EditDistance(text, word.text);
        if (d < best_distance) {
            best_distance = d;
            best = word.text;
        }
    }
    return best;
}

std::string Quoted(std::string_view text) { return MapDataReader::Quote(text); }

std::string KnownEnemyKeys() {
    std::string keys;
    for (const MapDataReader::WORD& word : MapDataReader::kWords)
        if (word.kind == MapDataReader::KIND::ENEMY) keys += (keys.empty() ? "" : ", ") + std::string(word.text);
    return keys;
}

// to_string already writes the minus sign; only the plus has to be added, and lane 0 stays bare.
std::string LaneName(int lane) { return lane > 0 ? "+" + std::to_string(lane) : std::to_string(lane); }

// Cell by cell, as the stage reads the sheet: the cells it ignores, the objects it places off
// the road, a sheet narrower than the road; and the counts of the summary.
void CheckSheet(const Table& table, MAP_REPORT& report) {
    // Ties each problem to this sheet's name, so the callers below give only the cell; -1, -1
    // stands for the sheet as a whole.
    auto add = [&](SEVERITY severity, int x, int y, std::string text) {
        report.problems.push_back({severity, table.name, x, y, std::move(text)});
    };
    const MapDataReader::BOUNDS b = MapDataReader::Bounds(table);

    MAP_SUMMARY summary;
    summary.sheet = table.name;
    summary.rows = table.GetHeight();
    table.Each([&](int x, int y, const std::string& s) {
        if (s.empty()) return true;
        switch (MapDataReader::Classify(b, x, y, s)) {
            case MapDataReader::CELL::LABEL: return true;
            case MapDataReader::CELL::HEADER_WORD:
                add(SEVERITY::IGNORED, x, y,
                    Quoted(s) + " is in the header " + (y == b.min_y ? "row" : "column") + " and is ignored");
                return true;
            case MapDataReader::CELL::NO_TEMPLATE:
                add(SEVERITY::IGNORED, x, y,
                    "enemy key " + Quoted(s) + " has no template (known: " + KnownEnemyKeys() + "); ignored");
                return true;
            case MapDataReader::CELL::UNKNOWN:
                add(SEVERITY::IGNORED, x, y,
                    "unknown cell text " + Quoted(s) + "; nearest known word " + Quoted(NearestWord(s)) + "; ignored");
                return true;
            case MapDataReader::CELL::PLACED: break;
        }
        // Only PLACED cells get this far, and the pointer is used without a test, so Classify may
        // answer PLACED only for a text that FindWord knows.
        const MapDataReader::WORD* word = MapDataReader::FindWord(s);
        switch (word->kind) {
            case MapDataReader::KIND::ENEMY: ++summary.enemies[std::string(word->text)]; break;
            case MapDataReader::KIND::ALLY: ++summary.allies; break;
            case MapDataReader::KIND::BORDER: ++summary.borders; break;
            case MapDataReader::KIND::NONE: break;
        }
        // An object off the road has already been counted above, so the summary includes it. Lanes
        // are 3 units apart and the distance is taken from lane +2: lane +4 gives 3 * (4 - 2) = 6
        // units.
        if (const int lane = b.Lane(x); !MapDataReader::IsOnRoad(lane))
            add(SEVERITY::WARNING, x, y,
                Quoted(s) + " is placed in lane " + LaneName(lane) + ", " + std::to_string(3 * (lane - 2)) +
                    " units beyond the road's edge (lanes -2 to +2)");
        return true;
    });

    if (b.max_y >= 0) {
        // Columns up to and including the header column carry no lane. A table 5 wide with its
        // header in column 0 leaves 4.
        const int lanes = table.GetWidth() - b.min_x - 1;
        if (lanes < MapDataReader::kRoadLanes)
            add(SEVERITY::WARNING, -1, -1,
                "sheet " + Quoted(table.name) + " has " + std::to_string(lanes) + " lane column" +
                    (lanes == 1 ? "" : "s") + " after its header column; the road has " +
                    std::to_string(MapDataReader::kRoadLanes));
    }
    // The last row's index serves as the length, one unit per row, and is held at 0 when max_y is
    // negative.
    summary.length = std::max(b.max_y, 0);
    // The speed comes from a freshly constructed RoadScene, so the estimate follows that class's
    // default and needs no second constant here.
    summary.seconds = static_cast<float>(summary.length) / RoadScene().move_speede;
    report.summaries.push_back(summary);
}

}  // namespace

// Column letters count in base 26 without a zero digit, hence the n - 1 in both steps. For x 25, n
// is 26 and gives "Z"; for x 26, n is 27 and gives "A", then n becomes 1 and puts another "A" in
// front: "AA".
std::string CellName(int x, int y) {
    std::string letters;
    for (int n = x + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(y + 1);
}

int MAP_REPORT::Count(SEVERITY severity) const {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                          [severity](const MAP_PROBLEM& p) { return p.severity == severity; }));
}

// The place shrinks with what is known: cell, row, sheet, or no place at all. A problem of the
// whole document has an empty sheet and no row, so its text stands alone without a leading colon.
std::string FormatProblem(const MAP_PROBLEM& p) {
    std::string where = MapDataReader::Escape(p.sheet);
    if (p.y >= 0 && p.x >= 0)
        where += " " + CellName(p.x, p.y) + " (row " + std::to_string(p.y + 1) + ", column " + std::to_string(p.x + 1) + ")";
    else if (p.y >= 0)
        where += " row " + std::to_string(p.y + 1);
    return where.empty() ? p.text : where + ": " + p.text;
}

std::string FormatSummary(const MAP_SUMMARY& s) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(s.seconds));
    int enemies = 0;
    std::string kinds;
    // Walks the word table rather than the map of counts, so that a kind missing from the sheet
    // still shows as 0 and the order is the same for each sheet.
    for (const MapDataReader::WORD& word : MapDataReader::kWords) {
        if (word.kind != MapDataReader::KIND::ENEMY) continue;
        const auto it = s.enemies.find(std::string(word.text));
        const int n = it == s.enemies.end() ? 0 : it->second;
        enemies += n;
        kinds += (kinds.empty() ? "" : ", ") + std::string(word.text) + " " + std::to_string(n);
    }
    return MapDataReader::Escape(s.sheet) + ": " + std::to_string(s.rows) + " rows, enemies " + std::to_string(enemies) + " (" + kinds +
           "), allies " + std::to_string(s.allies) + ", borders " + std::to_string(s.borders) + ", course " +
           std::to_string(s.length) + " units (" + seconds + " s)";
}

MAP_REPORT CheckMapData(std::string_view text) {
    MAP_REPORT report;
    CommonSheetData sheets;
    std::string problem;
    // A document that can't be parsed yields this one STOP and no summaries, since there are no
    // sheets to look into.
    if (!MapDataReader::ReadSheets(text, sheets, problem)) {
        report.problems.push_back({SEVERITY::STOP, "", -1, -1, problem});
        return report;
    }
    for (int map = 0; map < 2; ++map) {
        // Whatever is in problem after the lookup is reported, so text left from the first map
        // must not be there for the second.
        problem.clear();
        const Table* table = MapDataReader::FindMap(sheets, map, problem);
        if (!problem.empty()) report.problems.push_back({SEVERITY::STOP, "", -1, -1, problem});
        if (!table) {
            // A near miss of the name ("sheet2", "Sheet 2") is worth a word.
            const std::string name = MapDataReader::SheetName(map);
            // The hint is appended to the STOP pushed just above, so FindMap has to supply a
            // problem text whenever it returns null. The other map's own sheet is not offered,
            // however alike the names. Against "Sheet2", "sheet2" is at distance 0 because case is
            // folded, and "Sheet 2" at 1.
            if (!sheets.GetTableData(name))
                for (const std::string& other : sheets.GetSheetNameList())
                    if (other != MapDataReader::SheetName(0) && other != MapDataReader::SheetName(1) &&
                        EditDistance(other, name) <= 2)
                        report.problems.back().text += "; there is a sheet " + Quoted(other);
            continue;
        }
        CheckSheet(*table, report);
    }
    return report;
}

// Shaped like the report of an unreadable document, so RunMapCheck prints it and ends through the
// same path.
MAP_REPORT TooLargeReport(std::uint64_t bytes) {
    MAP_REPORT report;
    report.problems.push_back({SEVERITY::STOP, "", -1, -1, MapDataReader::SizeProblem(bytes)});
    return report;
}

int RunMapCheck(const std::string& file, std::FILE* out, bool b_strict) {
    std::string text, error;
    std::uint64_t too_large = 0;
    MAP_REPORT report;
    // A file over the limit also fails to read, but a nonzero too_large sets it apart: it gets a
    // report and exit code 1, while other read errors go to stderr with code 2.
    if (engine::ReadTextFile(file, "map data", text, error, MapDataReader::kMaxTextBytes, &too_large)) {
        report = CheckMapData(text);
    } else if (too_large) {
        report = TooLargeReport(too_large);
    } else {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 2;
    }
    // Stops first, then the ignored cells, then the warnings, each in sheet order.
    for (const SEVERITY severity : {SEVERITY::STOP, SEVERITY::IGNORED, SEVERITY::WARNING})
        for (const MAP_PROBLEM& p : report.problems)
            if (p.severity == severity)
                std::fprintf(out, "%s: %s%s\n", file.c_str(), severity == SEVERITY::WARNING ? "warning: " : "",
                             FormatProblem(p).c_str());
    for (const MAP_SUMMARY& s : report.summaries) std::fprintf(out, "%s: %s\n", file.c_str(), FormatSummary(s).c_str());
    const int stops = report.Count(SEVERITY::STOP);
    const int ignored = report.Count(SEVERITY::IGNORED);
    const int warnings = report.Count(SEVERITY::WARNING);
    if (stops > 0) {
        std::fprintf(out, "%s: not playable, %d problem%s\n", file.c_str(), stops, stops == 1 ? "" : "s");
        return 1;
    }
    std::string verdict = "playable";
    if (ignored > 0) verdict += ", " + std::to_string(ignored) + " cell" + (ignored == 1 ? "" : "s") + " ignored";
    if (warnings > 0) verdict += ", " + std::to_string(warnings) + " warning" + (warnings == 1 ? "" : "s");
    // Strict mode changes only the ending. With 2 ignored cells and 1 warning the verdict is
    // "playable, 2 cells ignored, 1 warning" and the code 0; strict adds the refusal and returns
    // 1.
    const bool b_refused = b_strict && ignored + warnings > 0;
    if (b_refused) verdict += " (refused by --strict)";
    std::fprintf(out, "%s: %s\n", file.c_str(), verdict.c_str());
    return b_refused ? 1 : 0;
}

}  // namespace mapcheck
