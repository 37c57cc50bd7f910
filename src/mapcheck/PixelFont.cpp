/*
 * Draws labels into a picture from a fixed table of dot glyphs. PixelText looks up each character
 * through Dots and paints a filled square for each set dot, and PixelTextWidth lets a caller place
 * a label before drawing it. No state is kept between calls.
 */
#include "mapcheck/PixelFont.h"

namespace mapcheck {

namespace {

// 3 x 5 dots a glyph, rows from the top, '#' a dot.
struct GLYPH {
    char c;
    // Fifteen characters, read as dots[row * 3 + col]: index 7 is the middle dot of the third row.
    // A shorter string would be read past its end.
    const char* dots;
};
constexpr GLYPH kGlyphs[] = {
    {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"}, {'3', "###..####..####"},
    {'4', "#.##.####..#..#"}, {'5', "####..###..####"}, {'6', "####..####.####"}, {'7', "###..#..#..#..#"},
    {'8', "####.#####.####"}, {'9', "####.####..####"}, {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."},
    {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."}, {'E', "####..####..###"}, {'F', "####..####..#.."},
    {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."},
    {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"}, {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"},
    {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.###..##"}, {'R', "##.#.###.#.##.#"},
    {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."},
    {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"}, {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"},
    {'-', "......###......"}, {'+', "....#.###.#...."}, {'(', ".#.#..#..#...#."}, {')', ".#...#..#..#.#."},
    {':', "....#.....#...."}, {'.', ".............#."}, {',', "..........#.#.."}, {'/', "..#..#.#.#..#.."},
    {'%', "#.#..#.#.#..#.#"}, {'=', "...###...###..."}, {'>', "#...#...#.#.#.."}, {'<', "..#.#.#...#...#"},
};

const char* Dots(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const GLYPH& g : kGlyphs)
        if (g.c == c) return g.dots;
    return nullptr;
}

}  // namespace

// A character takes four dots, three drawn and one blank, less the blank after the last: two
// characters at scale 2 give 2 * 4 * 2 - 2 = 14.
int PixelTextWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

int PixelText(engine::Picture& picture, int x, int y, std::string_view text, int scale, engine::RGB color) {
    int pen = x;
    for (char c : text) {
        if (const char* dots = Dots(c))
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (dots[row * 3 + col] == '#')
                        picture.Rect(pen + col * scale, y + row * scale, pen + (col + 1) * scale - 1,
                                     y + (row + 1) * scale - 1, color);
        // Also runs for a missing glyph, which makes the gap. The returned total keeps the last
        // blank column, so two characters at scale 2 return 16.
        pen += 4 * scale;
    }
    return pen - x;
}

}  // namespace mapcheck
