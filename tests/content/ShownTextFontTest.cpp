#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Utf8.h"

// The packaged fonts are cut down to the characters the game shows; text added to the game
// without rebuilding them (assets/fonts/make_fonts.sh) would draw with holes.
TEST(ShownTextFontTest, EveryCharacterTheGameShowsHasAGlyph) {
    const std::string command = std::string("python3 ") + SPEAR_SOURCE_DIR + "/assets/fonts/shown_text.py " +
                                SPEAR_SOURCE_DIR + "/src";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
    ASSERT_EQ(pclose(pipe), 0) << command;
    ASSERT_GT(text.size(), 95u);   // printable ASCII at least

    engine::Font& font = engine::Font::Default();
    engine::TextLayout layout;
    std::string missing;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const std::uint32_t cp = engine::DecodeUtf8(text, pos);
        if (cp == ' ' || cp == '\n' || cp == 0x3000) continue;   // spaces draw nothing
        font.Layout(std::string_view(text).substr(start, pos - start), 32.0f, layout);
        if (layout.quads.empty()) missing += text.substr(start, pos - start);
    }
    EXPECT_EQ(missing, "") << "no glyph for these; run assets/fonts/make_fonts.sh";
}
