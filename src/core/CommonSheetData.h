#pragma once
// Named sheets of text cells read from one JSON document:
//   {"data_list": [{"name": "Sheet2", "data": ["row text", ...]}, ...]}
// Each row text is split at every comma (no quoting) and each cell is trimmed of Unicode
// white space at both ends; empty cells are kept and rows may differ in width.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CommonSheetData {
public:
    struct SHEETDATA {
        std::string name;
        std::vector<std::string> data;
        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("data", data);
        }
    };
    struct SHEETDATA_LIST {
        std::vector<SHEETDATA> data_list;
        template <class V>
        void Fields(V& v) {
            v("data_list", data_list);
        }
    };

    // One sheet: table[y][x], rows from the top, cells from the left.
    class TableData {
    public:
        using Row = std::vector<std::string>;

        std::string name;
        std::vector<Row> table;

        // The cell, or the empty text outside the grid.
        const std::string& GetData(int x, int y) const;
        // Grows the grid as needed (only row y widens); negative coordinates are ignored.
        void SetData(int x, int y, std::string s);
        int GetHeight() const { return static_cast<int>(table.size()); }
        int GetWidth() const;   // cells of the longest row

        // fnc(y, row) for each row until it returns false; the row itself is passed.
        template <class F>
        void EachY(F&& fnc) {
            for (std::size_t y = 0; y < table.size(); ++y)
                if (!fnc(static_cast<int>(y), table[y])) return;
        }
        template <class F>
        void EachY(F&& fnc) const {
            for (std::size_t y = 0; y < table.size(); ++y)
                if (!fnc(static_cast<int>(y), table[y])) return;
        }
        // fnc(x, y, cell) row by row, each row from the left; the first false ends the walk.
        template <class F>
        void Each(F&& fnc) const {
            for (std::size_t y = 0; y < table.size(); ++y) {
                const Row& row = table[y];
                for (std::size_t x = 0; x < row.size(); ++x)
                    if (!fnc(static_cast<int>(x), static_cast<int>(y), row[x])) return;
            }
        }
    };

    // Replaces every sheet by those of `txt`. False, with no sheets, when the text does not
    // read as the document above. A repeated sheet name throws std::invalid_argument at that
    // sheet; the sheets before it stay and no later sheet is read.
    bool Create(std::string_view txt);
    // The sheet of exactly that name, or null.
    TableData* GetTableData(std::string_view sheet_name);
    const TableData* GetTableData(std::string_view sheet_name) const;
    // The sheet names in document order (the live list).
    const std::vector<std::string>& GetSheetNameList() const { return seet_names; }

    // Splits a row text at every comma and trims each cell.
    static TableData::Row SplitRow(std::string_view row_text);
    // Drops Unicode white space at both ends of UTF-8 text; inner white space stays.
    static std::string_view Trim(std::string_view text);

private:
    std::unordered_map<std::string, TableData> data_tables;
    std::vector<std::string> seet_names;
};
