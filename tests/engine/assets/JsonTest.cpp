/*
 * Checks how JSON text is read into plain records, with ReadJson as the entry point and ParseJson
 * for the bare document. A record lists its members in a Fields template, handing a visitor each
 * JSON name together with a reference to the member it fills; nested records and lists are
 * followed the same way. The tests rely on two rules: a member that is absent or null keeps the
 * value it had, and a failed read changes nothing in the record and describes its cause in one
 * line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Json.h"

using namespace engine;

namespace {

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

struct POINT {
    int x = -1;
    int y = -1;
    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
    }
};

// Covers the field types in one record. The scalar defaults are non-zero, so a reader that cleared
// a field instead of leaving it alone would show.
struct ALL {
    std::string text = "default";
    bool b_flag = true;
    int count = 7;
    std::int64_t big = 8;
    float ratio = 0.5f;
    double precise = 0.25;
    POINT origin;
    std::vector<POINT> points;
    std::vector<std::vector<int>> grid;
    std::vector<bool> flags;
    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("flag", b_flag);
        v("count", count);
        v("big", big);
        v("ratio", ratio);
        v("precise", precise);
        v("origin", origin);
        v("points", points);
        v("grid", grid);
        v("flags", flags);
    }
};

}  // namespace

TEST(JsonTest, FillsEveryFieldTypeByNameInAnyOrderIgnoringUnknownMembers) {
    ALL all;
    std::string error;
    ASSERT_TRUE(ReadJson(R"({
        "grid": [[1, 2], [], [3]], "unknown": {"deep": [1, 2]}, "text": "first",
        "flag": false, "count": -12, "big": 9007199254740993, "ratio": 1.5, "precise": 1e-300,
        "origin": {"y": 4, "x": 3}, "points": [{"x": 1}, {"y": 2}], "flags": [true, false, true],
        "text": "last"
    })", all, &error)) << error;
    EXPECT_EQ(all.text, "last");   // a repeated member: the last one counts
    EXPECT_FALSE(all.b_flag);
    EXPECT_EQ(all.count, -12);
    // This is 2^53 + 1, which a double can't hold; going through one would give 9007199254740992.
    EXPECT_EQ(all.big, 9007199254740993);   // not rounded through a double
    EXPECT_EQ(all.ratio, 1.5f);
    EXPECT_EQ(all.precise, 1e-300);
    EXPECT_EQ(all.origin.x, 3);
    EXPECT_EQ(all.origin.y, 4);
    ASSERT_EQ(all.points.size(), 2u);
    EXPECT_EQ(all.points[0].x, 1);
    EXPECT_EQ(all.points[0].y, -1);   // defaults hold inside list elements too
    EXPECT_EQ(all.points[1].x, -1);
    EXPECT_EQ(all.points[1].y, 2);
    EXPECT_EQ(all.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(all.flags, (std::vector<bool>{true, false, true}));
}

TEST(JsonTest, AbsentAndNullKeepDefaultsAndNullElementsAreDefaultElements) {
    ALL all;
    // Filled beforehand so that the null below is seen to keep the current contents, not just the
    // empty list of a new record.
    all.points = {{5, 6}};
    ASSERT_TRUE(ReadJson(R"({"text": null, "count": null, "origin": null, "grid": [null, [1]], "points": null})", all));
    EXPECT_EQ(all.text, "default");
    EXPECT_TRUE(all.b_flag);
    EXPECT_EQ(all.count, 7);
    EXPECT_EQ(all.big, 8);
    EXPECT_EQ(all.origin.x, -1);
    ASSERT_EQ(all.points.size(), 1u);
    EXPECT_EQ(all.points[0].x, 5);
    // Null acts differently inside a list: the element still counts, so [null, [1]] gives two
    // rows, the first one empty.
    EXPECT_EQ(all.grid, (std::vector<std::vector<int>>{{}, {1}}));

    ALL empty;
    EXPECT_TRUE(ReadJson("{}", empty));
    EXPECT_EQ(empty.text, "default");
}

TEST(JsonTest, ReadsTheMapDataShape) {
    SHEETDATA_LIST list;
    std::string error;
    ASSERT_TRUE(ReadJson(R"({"data_list": [
        {"name": "map0", "data": ["a, b ,c", ",,", ""]},
        {"name": "map1"},
        {"data": ["x"]}
    ]})", list, &error)) << error;
    ASSERT_EQ(list.data_list.size(), 3u);
    EXPECT_EQ(list.data_list[0].name, "map0");
    // Commas and blanks inside a string are plain text here; nothing splits or trims them.
    EXPECT_EQ(list.data_list[0].data, (std::vector<std::string>{"a, b ,c", ",,", ""}));
    EXPECT_TRUE(list.data_list[1].data.empty());
    EXPECT_EQ(list.data_list[2].name, "");

    SHEETDATA_LIST none;
    EXPECT_TRUE(ReadJson(R"({"other": 1})", none));   // parses, holds no sheets
    EXPECT_TRUE(none.data_list.empty());
}

TEST(JsonTest, IntegerFieldsTakeIntegralNumbersInRange) {
    struct Case {
        const char* text;
        bool ok;
        int count;
        std::int64_t big;
    };
    // `count` and `big` hold the expected values after the call, with 7 and 8 standing for an
    // untouched default. 3.0 passes since its fraction is zero; 2147483648 is one more than the
    // largest 32-bit int, and 1e19 lies beyond the 64-bit maximum of about 9.22e18.
    const Case cases[] = {
        {R"({"count": 3.0})", true, 3, 8},
        {R"({"count": -2147483648, "big": -9223372036854775808})", true, -2147483647 - 1, INT64_MIN},
        {R"({"big": 9223372036854775807})", true, 7, INT64_MAX},
        {R"({"count": 2147483648})", false, 7, 8},
        {R"({"big": 9223372036854775808})", false, 7, 8},
        {R"({"big": 1e19})", false, 7, 8},
        {R"({"count": 1.5})", false, 7, 8},
    };
    for (const Case& c : cases) {
        ALL all;
        std::string error;
        EXPECT_EQ(ReadJson(c.text, all, &error), c.ok) << c.text;
        EXPECT_EQ(all.count, c.count) << c.text;
        EXPECT_EQ(all.big, c.big) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(JsonTest, FailuresGiveOneLineNamingTheFieldAndLeaveTheRecordUntouched) {
    struct Case {
        const char* text;
        const char* error_part;
    };
    // Members are joined with dots and list elements counted from zero, so a bad `x` in the second
    // point is reported as points[1].x. `error_part` is looked up as a substring, which leaves the
    // rest of the wording free.
    const Case cases[] = {
        {"", "JSON"},
        {"not json", "JSON"},
        {R"({"text": "a")", "JSON"},
        {R"({"text": "a"} trailing)", "JSON"},
        {"[1, 2]", "top level is list"},
        {R"("text")", "top level is text"},
        {"null", "top level is null"},
        {R"({"text": 5})", "text: expected text, got integer"},
        {R"({"flag": 1})", "flag: expected boolean"},
        {R"({"count": "7"})", "count: expected integer, got text"},
        {R"({"count": 1.5})", "count: expected integer, got number"},
        {R"({"count": 3000000000})", "count: integer 3000000000 out of range"},
        {R"({"ratio": 1e300})", "ratio: number"},
        {R"({"ratio": true})", "ratio: expected number, got boolean"},
        {R"({"origin": [1]})", "origin: expected object, got list"},
        {R"({"origin": {"y": "4"}})", "origin.y: expected integer"},
        {R"({"points": [{"x": 1}, {"x": {}}]})", "points[1].x: expected integer, got object"},
        {R"({"grid": [[1], [2, "3"]]})", "grid[1][1]: expected integer"},
        {R"({"grid": {"a": 1}})", "grid: expected list, got object"},
    };
    for (const Case& c : cases) {
        ALL all;
        // These values differ from the defaults, so a record that was reset on failure would be
        // caught as well as one that was partly filled. In the points[1].x row the first point is
        // valid, yet the old single-element list must remain.
        all.text = "kept";
        all.points = {{1, 1}};
        std::string error;
        EXPECT_FALSE(ReadJson(c.text, all, &error)) << c.text;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(all.text, "kept") << c.text;
        EXPECT_EQ(all.points.size(), 1u) << c.text;
        EXPECT_EQ(all.count, 7) << c.text;
    }
    // The parser would end the input at a NUL byte and take what came before for the document.
    for (const std::string& text : {std::string(R"({"text": "a"})") + '\0' + " garbage {{{",
                                    std::string("{\"text\": \"a\0b\"}", 15), std::string(1, '\0')}) {
        // The NUL comes after a complete document, inside a string and on its own; the second text
        // gives its 15 bytes explicitly so that it doesn't end at the NUL.
        ALL all;
        std::string error;
        EXPECT_FALSE(ReadJson(text, all, &error)) << text.size();
        EXPECT_EQ(error.rfind("JSON: parse error at line 1, column ", 0), 0u) << error;
        EXPECT_NE(error.find("a NUL byte"), std::string::npos) << error;
        EXPECT_EQ(all.text, "default");
    }
    SHEETDATA_LIST list;
    EXPECT_FALSE(ReadJson(R"({"data_list": [{"name": "a"}, {"name": 5}]})", list));   // error optional
    // The first sheet was valid, but it isn't kept without the second.
    EXPECT_TRUE(list.data_list.empty());
}

TEST(JsonTest, Utf8PassesThroughAndIsValidated) {
    SHEETDATA sheet;
    std::string error;
    // Raw UTF-8, escapes (incl. a surrogate pair) and a leading byte order mark.
    ASSERT_TRUE(ReadJson("\xEF\xBB\xBF{\"name\": \"敵\\u6575\\ud83d\\ude00\", \"data\": [\"味方, 🙂 ,x\"]}", sheet, &error))
        << error;
    EXPECT_EQ(sheet.name, "敵敵\xF0\x9F\x98\x80");
    EXPECT_EQ(sheet.data, (std::vector<std::string>{"味方, 🙂 ,x"}));

    // Invalid UTF-8 is refused rather than passed on half-decoded.
    const char* invalid[] = {
        "{\"name\": \"\xFF\"}",           // never valid
        "{\"name\": \"\xE6\x95\"}",       // truncated sequence
        "{\"name\": \"\xC0\xAF\"}",       // overlong "/"
        "{\"name\": \"\\ud800\"}",        // lone surrogate escape
        "{\"name\": \"a\x01\"}",          // raw control character
    };
    for (const char* text : invalid) {
        SHEETDATA s;
        std::string e;
        EXPECT_FALSE(ReadJson(text, s, &e)) << text;
        EXPECT_EQ(e.find('\n'), std::string::npos);
        // The cast matters where char is signed: a byte of 0x80 or above would be negative and
        // fail the comparison.
        for (char ch : e) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << e;
    }
}

TEST(JsonTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
    std::string deep = "{\"data\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    SHEETDATA sheet;
    std::string error;
    EXPECT_FALSE(ReadJson(deep, sheet, &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

    // The enclosing object takes one level, so kMaxJsonDepth - 1 lists reach the limit exactly:
    // with a limit of 100, 99 lists and the object. This fixes the limit as inclusive.
    std::string fine = "{\"x\": " + std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']') + "}";
    JsonValue doc;
    EXPECT_TRUE(ParseJson(fine, doc, &error)) << error;
}
