/*
 * Converts between CSV text and the JSON map-data document, in both directions. Towards the map,
 * each file is read, CsvToRows splits it into checked rows, and SheetsDocument turns the collected
 * sheets into one text, which is written and then checked from disk. On the way back the document
 * is parsed, the sheet names are vetted before a folder or file is made, and RowsToCsv gives the
 * text of one file a sheet. Both ways use SameFile to keep the output off the input,
 * FileNameProblem to judge names and WriteWholeFile to write.
 */
#include "mapcheck/SheetsCsv.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "engine/assets/Json.h"
#include "engine/assets/TextFile.h"
#include "engine/render/Utf8.h"
#include "mapcheck/MapCheck.h"
#include "stage/MapDataReader.h"

namespace mapcheck {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A spreadsheet's export of a map is a few kilobytes; the document it becomes has a limit of
// its own, which the check of the result names.
constexpr std::size_t kMaxCsvBytes = MapDataReader::kMaxTextBytes;

// Takes indices from 0 and prints them from 1; CellName wants the column first, the reverse of the
// order here.
std::string Where(std::size_t row, std::size_t column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) + " (" +
           CellName(static_cast<int>(column), static_cast<int>(row)) + ")";
}

// The offset of the first byte of `text` that is no UTF-8, or npos.
std::size_t FirstInvalidUtf8(std::string_view text) {
    // A character beyond ASCII takes at least two bytes in UTF-8, so a byte from 0x80 up over
    // which the decoder moved just one byte did not decode. The test relies on DecodeUtf8 stepping
    // that way over bad input.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        engine::DecodeUtf8(text, i);
        if (static_cast<unsigned char>(text[at]) >= 0x80 && i == at + 1) return at;
    }
    return std::string_view::npos;
}

// A cell's text as the map data may hold it, else the reason it may not.
std::string CellProblem(std::string_view cell) {
    // Tested before the comma, so that the message below quotes only text that is valid UTF-8.
    if (const std::size_t bad = FirstInvalidUtf8(cell); bad != std::string_view::npos) {
        char byte[8];
        // The cast keeps a byte such as 0xe9 from being sign-extended to 0xffffffe9 where char is
        // signed.
        std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(cell[bad]));
        return std::string("byte ") + byte + " is no UTF-8 (save the sheet as CSV in UTF-8)";
    }
    // Once the row is joined, a cell "1,5" could not be told from the two cells 1 and 5.
    if (cell.find(',') != std::string_view::npos)
        return "a comma inside the cell " + MapDataReader::Quote(cell) + " (the map data's rows have no quoting)";
    return {};
}

// Bytes from 0x80 up are copied as they are, so the result is valid JSON only for UTF-8 input;
// RunSheetsToMap has checked both names and cells by then.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// Compares device and inode, so two spellings of a path, a symbolic link or a hard link count as
// the same file. A path that does not exist matches nothing, which lets a new output file through.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Writes `bytes` to `path` whole or not at all: into a new file of a unique name beside it,
// then renamed over it.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    // The rename would put a regular file in place of a device or a FIFO of that name.
    if (struct stat info {}; ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = "cannot write " + path + ": not a regular file";
        return false;
    }
    // The temporary file goes in the target's own folder because a rename cannot cross file
    // systems: "maps/a.json" gives "maps/.spearsquad-XXXXXX".
    const std::size_t slash = path.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".spearsquad-XXXXXX";
    // mkstemp replaces the X's inside `temp`, so the rename and the unlink below use the name
    // really created.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    int failure = 0;
    // One write may take only part of the bytes, so the loop goes on from `done`; a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The mask can only be read by setting it, and it belongs to the whole process, so it is put
    // back at once. A mask of 022 gives the file mode 0644 in place of mkstemp's 0600.
    const mode_t mask = ::umask(0);   // the new file's mode as an ordinary create would give it
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0 && failure == 0) failure = errno;
    // Closes after an earlier failure too, to release the descriptor, but keeps the first error
    // for the message.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    // Reached with the file complete and closed; until this step the old file at `path` is
    // untouched.
    if (failure == 0 && std::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

}  // namespace

// Scans the text once. `cells` holds the row being read and its last element is the open cell, so
// there must always be at least one. On failure `rows` is left empty.
bool CsvToRows(std::string_view csv, std::vector<std::string>& rows, std::string& error) {
    rows.clear();
    // Left in place, the mark would become part of the text of cell A1 and hide a quote that opens
    // it.
    if (csv.starts_with(kByteOrderMark)) csv.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> cells(1);
    std::size_t i = 0;
    auto end_row = [&]() -> bool {
        std::string row;
        for (std::size_t x = 0; x < cells.size(); ++x) {
            // Cells are checked before they are joined, while a comma inside one can still be told
            // from a separator.
            if (const std::string problem = CellProblem(cells[x]); !problem.empty()) {
                error = Where(rows.size(), x) + ": " + problem;
                rows.clear();
                return false;
            }
            row += (x ? "," : "") + cells[x];
        }
        rows.push_back(std::move(row));
        cells.assign(1, std::string());
        return true;
    };
    while (i < csv.size()) {
        std::string& cell = cells.back();
        // A quote opens a quoted cell only at its start; in 5"x it is an ordinary character.
        if (csv[i] == '"' && cell.empty()) {   // a quoted cell: up to the lone closing quote
            ++i;
            for (;;) {
                if (i >= csv.size()) {
                    error = Where(rows.size(), cells.size() - 1) + ": the quote that opens the cell never closes";
                    rows.clear();
                    return false;
                }
                if (csv[i] == '"') {
                    // A doubled quote stands for one, so "a""b" gives a"b; a single one ends the
                    // cell.
                    if (i + 1 < csv.size() && csv[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += csv[i++];
            }
            // Only a comma, a line end or the end of the text may follow the closing quote: "a"b
            // is refused. The separator is not consumed here but by the next pass of the loop.
            const bool b_line_end = i == csv.size() || csv[i] == '\n' || csv.substr(i, 2) == "\r\n";
            if (!b_line_end && csv[i] != ',') {
                error = Where(rows.size(), cells.size() - 1) + ": text after the closing quote of the cell";
                rows.clear();
                return false;
            }
            continue;
        }
        if (csv[i] == ',') {
            cells.emplace_back();
            ++i;
        } else if (csv[i] == '\n' || csv.substr(i, 2) == "\r\n") {
            // A carriage return without a line feed after it does not come here and stays part of
            // the cell.
            i += csv[i] == '\n' ? 1 : 2;
            if (!end_row()) return false;
        } else {
            cell += csv[i++];
        }
    }
    // The last line needs no line end; a line end after it starts no row.
    if (cells.size() > 1 || !cells.back().empty() || (!csv.empty() && csv.back() != '\n')) {
        // The last test of the condition is for a final line of just "", which leaves one empty
        // cell yet is a row: a, line feed, "" gives two rows, while a, line feed gives one.
        if (!end_row()) return false;
    }
    return true;
}

// Splits at each comma, the reverse of the joining in CsvToRows. Empty cells are kept, so "a,,b"
// gives three cells and "a," ends with an empty one.
std::string RowsToCsv(const std::vector<std::string>& rows) {
    std::string csv(kByteOrderMark);
    for (const std::string& row : rows) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = row.find(',', from);
            const std::string_view cell =
                std::string_view(row).substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            // A comma needs no test, since the split leaves none in a cell. A cell 5" is written
            // as "5""".
            if (cell.find_first_of("\"\r\n") != std::string_view::npos) {
                csv += '"';
                for (const char c : cell) csv += c == '"' ? std::string("\"\"") : std::string(1, c);
                csv += '"';
            } else {
                csv += cell;
            }
            if (comma == std::string::npos) break;
            csv += ',';
            from = comma + 1;
        }
        csv += '\n';
    }
    return csv;
}

std::string SheetNameOfFile(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A file named just ".csv" keeps that as its sheet name instead of getting an empty one. The
    // ending is lowered in a copy, so "Wave.CSV" gives "Wave".
    if (name.size() > 4) {
        std::string ending(name.substr(name.size() - 4));
        for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ending == ".csv") name.remove_suffix(4);
    }
    return std::string(name);
}

std::string FileNameProblem(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name == "." || name == "..") return "it names a folder";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // A slash would lead the path built from the name into another folder, and a NUL would cut
        // it short.
        if (c == '/') return "it holds a slash";
        if (c == 0) return "it holds a NUL byte";
        if (c < 0x20 || c == 0x7F) return "it holds a control character";
    }
    // Counts the four bytes of ".csv" that RunMapToSheets appends: 251 bytes pass, 252 do not.
    if (name.size() + 4 > 255) return "it is longer than a file name may be";
    if (FirstInvalidUtf8(name) != std::string_view::npos) return "it is no UTF-8";
    return {};
}

// JSON allows no comma after the last element, so rows put theirs in front and sheets leave it off
// the last. A sheet without rows becomes "data": [] on one line.
std::string SheetsDocument(const std::vector<CommonSheetData::SHEETDATA>& sheets) {
    std::string out = "{\"data_list\": [\n";
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        out += "  {\"name\": ";
        AppendJsonString(out, sheets[s].name);
        out += ", \"data\": [";
        for (std::size_t y = 0; y < sheets[s].data.size(); ++y) {
            out += y ? ",\n    " : "\n    ";
            AppendJsonString(out, sheets[s].data[y]);
        }
        out += sheets[s].data.empty() ? "]}" : "\n  ]}";
        out += s + 1 < sheets.size() ? ",\n" : "\n";
    }
    return out + "]}\n";
}

// Nothing is written until all the CSV files have passed; the first one refused ends the run with
// the old map file unchanged.
int RunSheetsToMap(const std::string& map_file, const std::vector<std::string>& csv_files, bool b_strict,
                   std::FILE* out) {
    std::vector<CommonSheetData::SHEETDATA> sheets;
    std::unordered_set<std::string> names;
    for (const std::string& file : csv_files) {
        if (SameFile(file, map_file)) {
            std::fprintf(stderr, "spearsquad: --sheets-to-map would write over its input %s\n", file.c_str());
            return 2;
        }
        CommonSheetData::SHEETDATA sheet;
        sheet.name = SheetNameOfFile(file);
        if (const std::string problem = FileNameProblem(sheet.name); !problem.empty()) {
            std::fprintf(stderr, "spearsquad: %s: no sheet name: %s\n", file.c_str(), problem.c_str());
            return 2;
        }
        // The folder is not part of the name, so a/x.csv and b/x.csv clash here.
        if (!names.insert(sheet.name).second) {
            std::fprintf(stderr, "spearsquad: %s: a second sheet named %s\n", file.c_str(),
                         MapDataReader::Quote(sheet.name).c_str());
            return 2;
        }
        std::string text, error;
        if (!engine::ReadTextFile(file, "sheet", text, error, kMaxCsvBytes)) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 2;
        }
        if (!CsvToRows(text, sheet.data, error)) {
            std::fprintf(stderr, "spearsquad: %s %s\n", file.c_str(), error.c_str());
            return 2;
        }
        sheets.push_back(std::move(sheet));
    }
    std::string error;
    if (!WriteWholeFile(map_file, SheetsDocument(sheets), error)) {
        std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %zu sheet%s written\n", map_file.c_str(), sheets.size(), sheets.size() == 1 ? "" : "s");
    // Checks the file as written; it stays in place whatever the check reports.
    return RunMapCheck(map_file, out, b_strict);
}

int RunMapToSheets(const std::string& map_file, const std::string& dir, std::FILE* out) {
    std::string text, error;
    std::uint64_t too_large = 0;
    if (!engine::ReadTextFile(map_file, "map data", text, error, MapDataReader::kMaxTextBytes, &too_large)) {
        // A size above the limit is a fault of the document and exits with 1; with `too_large`
        // still 0 the file could not be read, which exits with 2.
        if (!too_large) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "spearsquad: map data %s: %s\n", map_file.c_str(), MapDataReader::SizeProblem(too_large).c_str());
        return 1;
    }
    CommonSheetData::SHEETDATA_LIST list;
    if (!engine::ReadJson(text, list, &error)) {
        // Drops the six characters of the "JSON: " prefix, which separates text that fails to
        // parse from JSON of the wrong shape.
        if (error.starts_with("JSON: ")) error = "not JSON: " + error.substr(6);
        else error = "not a document of sheets: " + error;
        std::fprintf(stderr, "spearsquad: map data %s: %s\n", map_file.c_str(), error.c_str());
        return 1;
    }
    // The names are checked in a pass of their own, so a bad last name leaves no half-finished
    // export. Two equal names would write to one file, the second over the first.
    std::unordered_set<std::string> names;
    for (std::size_t s = 0; s < list.data_list.size(); ++s) {
        const std::string& name = list.data_list[s].name;
        std::string problem = FileNameProblem(name);
        if (problem.empty() && !names.insert(name).second) problem = "another sheet has that name";
        if (!problem.empty()) {
            std::fprintf(stderr, "spearsquad: map data %s: sheet %zu %s is no file name: %s\n", map_file.c_str(), s + 1,
                         MapDataReader::Quote(name).c_str(), problem.c_str());
            return 1;
        }
    }
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) {
        // Only a missing folder is made, and one level only, so its parent must exist. After
        // another stat error mkdir is not called and errno still holds that error.
        if (errno != ENOENT || ::mkdir(dir.c_str(), 0755) != 0) {
            std::fprintf(stderr, "spearsquad: cannot make the folder %s: %s\n", dir.c_str(), std::strerror(errno));
            return 1;
        }
    } else if (!S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "spearsquad: %s is no folder\n", dir.c_str());
        return 2;
    }
    for (const CommonSheetData::SHEETDATA& sheet : list.data_list) {
        const std::string file = dir + "/" + sheet.name + ".csv";
        // Possible when the map file itself lies in `dir` under a sheet's name with ".csv". Files
        // written for earlier sheets stay, here and after a failed write.
        if (SameFile(file, map_file)) {
            std::fprintf(stderr, "spearsquad: --map-to-sheets would write over its input %s\n", file.c_str());
            return 2;
        }
        if (!WriteWholeFile(file, RowsToCsv(sheet.data), error)) {
            std::fprintf(stderr, "spearsquad: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(out, "%s\n", file.c_str());
    }
    return 0;
}

}  // namespace mapcheck
