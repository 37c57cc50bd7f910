// libFuzzer target: any bytes as a CSV sheet. What is read survives its own CSV, and the
// document of it reads back as the same sheet. Built by fuzz/run.sh only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Json.h"
#include "mapcheck/SheetsCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> rows;
    std::string error;
    if (!mapcheck::CsvToRows(csv, rows, error)) {
        if (error.empty() || error.find('\n') != std::string::npos || !rows.empty()) __builtin_trap();
        return 0;
    }
    std::vector<std::string> again;
    if (!mapcheck::CsvToRows(mapcheck::RowsToCsv(rows), again, error) || again != rows) __builtin_trap();
    CommonSheetData::SHEETDATA_LIST list;
    const std::vector<CommonSheetData::SHEETDATA> sheets = {{"Sheet2", rows}};
    if (!engine::ReadJson(mapcheck::SheetsDocument(sheets), list) || list.data_list.size() != 1 ||
        list.data_list[0].data != rows)
        __builtin_trap();
    return 0;
}
