/*
 * Tests text from bytes to quads: UTF-8 decoding first, then the layout of decoded text by a Font.
 * The fixture tests share the font from Font::Default() and check positions, line breaks, skipped
 * characters and atlas reuse through the TextLayout that Layout fills. The last two tests load
 * fonts from chosen files, to see that unusable files still give a callable font and that the
 * packaged faces hold the characters needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/StbFont.h"
#include "engine/render/Utf8.h"

using namespace engine;

namespace {

// DecodeUtf8 moves pos past what it consumed. It has to advance even on malformed input, or this
// loop would not end.
std::vector<std::uint32_t> Decode(std::string_view s) {
    std::vector<std::uint32_t> out;
    std::size_t pos = 0;
    while (pos < s.size()) out.push_back(DecodeUtf8(s, pos));
    return out;
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<std::uint32_t> code_points;
};

constexpr std::uint32_t R = kReplacementChar;

// Malformed input costs one replacement per rejected byte, and decoding resumes at the next:
// "a\xE6\x95" gives 'a' and two replacements. Some literals are split in two because a hex escape
// would otherwise swallow a following '1', 'a' or 'b' as another digit.
const Utf8Case kUtf8Cases[] = {
    {"ascii", "Az9", {'A', 'z', '9'}},
    {"latin1", "\xC3\xA9", {0xE9}},
    {"kanji", "\xE6\x95\xB5" "1", {0x6575, '1'}},   // 敵1
    {"four_bytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"stray_continuation", "\x80" "a", {R, 'a'}},
    {"truncated_at_end", "a\xE6\x95", {'a', R, R}},
    {"broken_sequence", "\xE6" "ab", {R, 'a', 'b'}},
    {"overlong", "\xC0\xAF", {R, R}},
    {"surrogate", "\xED\xA0\x80", {R, R, R}},
    {"beyond_unicode", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"invalid_lead", "\xFF", {R}},
};

class FontTest : public ::testing::Test {
protected:
    // The font outlives the fixture, while layout is new for each test because gtest builds a
    // fresh fixture every time.
    Font& font = Font::Default();
    TextLayout layout;
};

}  // namespace

TEST(Utf8Test, DecodesAndRecoversFromMalformedInput) {
    for (const auto& c : kUtf8Cases) EXPECT_EQ(Decode(c.bytes), c.code_points) << c.name;
}

TEST_F(FontTest, LaysOutLatinAndJapaneseOnOneLine) {
    font.Layout("Ab 敵1 ボス", 48.0f, layout);
    ASSERT_EQ(layout.quads.size(), 6u);   // the spaces advance but draw nothing
    EXPECT_FLOAT_EQ(layout.size.y, 48.0f);
    // Starts far to the left because padding may push the first quad below x = 0.
    float last_x = -1e9f;
    for (const auto& q : layout.quads) {
        EXPECT_GT(q.max.x, q.min.x);
        EXPECT_GT(q.max.y, q.min.y);
        EXPECT_GT(q.min.x, last_x);   // left to right
        last_x = q.min.x;
        EXPECT_GE(q.uv_min.x, 0.0f);
        EXPECT_LE(q.uv_max.x, 1.0f);
        EXPECT_LT(q.uv_min.y, q.uv_max.y);
        EXPECT_LE(q.uv_max.y, 1.0f);
    }
    EXPECT_GE(layout.size.x, layout.quads.back().max.x - 8.0f);   // padding may overhang a little
    EXPECT_GT(font.AtlasVersion(), 0u);
    EXPECT_EQ(font.AtlasPixels().size(), static_cast<std::size_t>(font.AtlasWidth() * font.AtlasHeight()));
}

TEST_F(FontTest, ScalesWithPixelSizeAndBreaksLines) {
    TextLayout big;
    font.Layout("Hello", 24.0f, layout);
    font.Layout("Hello", 48.0f, big);
    EXPECT_NEAR(big.size.x, 2.0f * layout.size.x, 0.01f);

    font.Layout("ab\nc\n", 20.0f, layout);
    EXPECT_FLOAT_EQ(layout.size.y, 60.0f);   // a trailing break opens an empty line
    ASSERT_EQ(layout.quads.size(), 3u);
    // The second line starts at y = 20, and 8 pixels are allowed for glyph padding above it.
    EXPECT_GT(layout.quads[2].min.y, 20.0f - 8.0f);   // 'c' sits on the second line
    EXPECT_LT(layout.quads[2].min.x, layout.quads[1].min.x);   // back at the left edge
    TextLayout one_line;
    font.Layout("ab", 20.0f, one_line);
    EXPECT_FLOAT_EQ(layout.size.x, one_line.size.x);   // the widest line
}

TEST_F(FontTest, SkipsMissingGlyphsAndSurvivesBadInput) {
    TextLayout plain;
    font.Layout("ab", 32.0f, plain);
    // Thai, an emoji, a control character and broken bytes have no glyph: nothing drawn, no advance
    font.Layout("a\xE0\xB8\x81\xF0\x9F\x98\x80\x01\xFF\xC3" "b", 32.0f, layout);
    ASSERT_EQ(layout.quads.size(), 2u);
    // A width equal to that of plain "ab" proves the skipped characters added no advance.
    EXPECT_FLOAT_EQ(layout.size.x, plain.size.x);
    EXPECT_EQ(layout.quads[1].min, plain.quads[1].min);

    for (float size : {0.0f, -5.0f}) {
        font.Layout("abc", size, layout);
        EXPECT_TRUE(layout.quads.empty());
        EXPECT_EQ(layout.size, Vec2(0.0f));
    }
    font.Layout("", 32.0f, layout);
    EXPECT_EQ(layout.size, Vec2(0.0f));
}

TEST_F(FontTest, ReusesTheOutputAndKeepsTheAtlasStableForKnownGlyphs) {
    // Both strings use the same five digits, so the second layout needs no new glyph in the atlas
    // and no larger quad buffer. An unchanged data pointer shows the vector was not reallocated.
    font.Layout("12345", 30.0f, layout);
    const auto version = font.AtlasVersion();
    const auto* data = layout.quads.data();
    font.Layout("54321", 30.0f, layout);
    EXPECT_EQ(font.AtlasVersion(), version);
    EXPECT_EQ(layout.quads.data(), data);
}

TEST(FontFileTest, UnreadableFilesLayOutNothing) {
    // The first path does not exist and the second is readable but not a font.
    auto font = LoadFont({"/nonexistent/font.ttf", SPEAR_SOURCE_DIR "/CMakeLists.txt"});
    TextLayout layout;
    font->Layout("abc", 32.0f, layout);
    EXPECT_TRUE(layout.quads.empty());
    EXPECT_EQ(layout.size, Vec2(0.0f));
}

TEST(FontFileTest, PackagedFontsHaveTheGameCharacters) {
    // the Japanese face alone covers the kana and kanji of the game's words (the Latin face,
    // tried first, has the digits)
    auto ja = LoadFont({DefaultFontFiles()[1]});
    TextLayout layout;
    ja->Layout("スタート！敵味方", 32.0f, layout);
    EXPECT_EQ(layout.quads.size(), 8u);
    auto latin = LoadFont({DefaultFontFiles()[0]});
    // Five letters and ten digits make 15 quads; the space draws none.
    latin->Layout("STAGE 0123456789", 32.0f, layout);
    EXPECT_EQ(layout.quads.size(), 15u);
}
