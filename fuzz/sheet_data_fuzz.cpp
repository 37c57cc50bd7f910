// libFuzzer target: any text through the sheet reader, then every walk over what it read.
// Built by fuzz/run.sh only; not part of the unit tests.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/CommonSheetData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CommonSheetData sheets;
    try {
        sheets.Create(text);
    } catch (const std::invalid_argument&) {
        // A repeated sheet name: the sheets before it stay and are walked below.
    }
    std::size_t cells = 0;
    for (const std::string& name : sheets.GetSheetNameList()) {
        CommonSheetData::TableData* table = sheets.GetTableData(name);
        if (!table) __builtin_trap();   // every listed name must resolve
        const int height = table->GetHeight();
        const int width = table->GetWidth();
        table->Each([&](int x, int y, const std::string& s) {
            if (x >= width || y >= height || table->GetData(x, y) != s) __builtin_trap();
            // A trimmed cell never starts or ends with ASCII white space.
            if (!s.empty() && (s.front() == ' ' || s.back() == ' ' || s.front() == '\t' || s.back() == '\n'))
                __builtin_trap();
            ++cells;
            return true;
        });
        table->EachY([&](int y, CommonSheetData::TableData::Row& row) {
            if (row.empty() || static_cast<int>(row.size()) > width || y >= height) __builtin_trap();
            return true;
        });
        (void)table->GetData(-1, 0);
        (void)table->GetData(width, height);
    }
    // Splitting and trimming on the raw bytes too (not necessarily valid UTF-8).
    for (const std::string& cell : CommonSheetData::SplitRow(text)) {
        if (CommonSheetData::Trim(cell) != cell) __builtin_trap();   // trimming is idempotent
    }
    return static_cast<int>(cells & 0);
}
