#include "core/CommonSheetData.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/Json.h"

namespace {

const std::string kEmpty;

// The code points that count as white space in cell texts: the ASCII controls \t..\r and
// space, NEL, NBSP, the Ogham space mark, the en/em spaces, line and paragraph separators,
// the narrow no-break space, the medium mathematical space and the ideographic space.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Decodes the UTF-8 sequence at text[i]; its length goes to `len`. A malformed sequence reads
// as one byte that is no white space, so trimming never splits a character of unknown shape.
char32_t DecodeAt(std::string_view text, std::size_t i, std::size_t& len) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    len = 1;
    if (b0 < 0x80) return b0;
    std::size_t n = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        c = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    if (i + n > text.size()) return 0xFFFD;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
    }
    len = n;
    return c;
}

}  // namespace

std::string_view CommonSheetData::Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t len = 0;
        if (!IsWhiteSpace(DecodeAt(text, begin, len))) break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the lead byte of the last character (at most three continuation bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t len = 0;
        const char32_t c = DecodeAt(text, start, len);
        if (start + len != end || !IsWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

CommonSheetData::TableData::Row CommonSheetData::SplitRow(std::string_view row_text) {
    TableData::Row row;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = row_text.find(',', from);
        const std::string_view piece = row_text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        row.emplace_back(Trim(piece));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return row;
}

bool CommonSheetData::Create(std::string_view txt) {
    data_tables.clear();
    seet_names.clear();
    SHEETDATA_LIST list;
    if (!engine::ReadJson(txt, list)) return false;
    for (SHEETDATA& sheet : list.data_list) {
        TableData table;
        table.table.reserve(sheet.data.size());
        for (const std::string& row_text : sheet.data) table.table.push_back(SplitRow(row_text));
        table.name = sheet.name;
        if (data_tables.count(sheet.name))
            throw std::invalid_argument("sheet data: duplicate sheet name \"" + sheet.name + "\"");
        data_tables.emplace(sheet.name, std::move(table));
        seet_names.push_back(std::move(sheet.name));
    }
    return true;
}

CommonSheetData::TableData* CommonSheetData::GetTableData(std::string_view sheet_name) {
    auto it = data_tables.find(std::string(sheet_name));
    return it == data_tables.end() ? nullptr : &it->second;
}

const CommonSheetData::TableData* CommonSheetData::GetTableData(std::string_view sheet_name) const {
    auto it = data_tables.find(std::string(sheet_name));
    return it == data_tables.end() ? nullptr : &it->second;
}

const std::string& CommonSheetData::TableData::GetData(int x, int y) const {
    if (x < 0 || y < 0) return kEmpty;
    if (static_cast<std::size_t>(y) >= table.size()) return kEmpty;
    const Row& row = table[static_cast<std::size_t>(y)];
    if (static_cast<std::size_t>(x) >= row.size()) return kEmpty;
    return row[static_cast<std::size_t>(x)];
}

void CommonSheetData::TableData::SetData(int x, int y, std::string s) {
    if (x < 0 || y < 0) return;
    const auto ux = static_cast<std::size_t>(x);
    const auto uy = static_cast<std::size_t>(y);
    if (table.size() <= uy) table.resize(uy + 1);
    Row& row = table[uy];
    if (row.size() <= ux) row.resize(ux + 1);
    row[ux] = std::move(s);
}

int CommonSheetData::TableData::GetWidth() const {
    int width = 0;
    EachY([&](int, const Row& row) {
        width = std::max(width, static_cast<int>(row.size()));
        return true;
    });
    return width;
}
