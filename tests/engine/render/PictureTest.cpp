/*
 * Draws small shapes, lines and text into a Picture and checks the pixels that come out. Results
 * with hard edges are turned into text by Ink and compared as a whole, so a failure shows the
 * shape itself. Blended or soft pixels are read one at a time through At, because their colour
 * matches neither ink nor background.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Picture.h"

using namespace engine;

namespace {

constexpr RGB kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{200, 0, 0};

// The picture's pixels as text, one row a line: '#' for `ink`, '.' for anything else.
std::string Ink(const Picture& p, RGB ink) {
    std::string out;
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) out += p.At(x, y) == ink ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace

TEST(PictureTest, RectanglesCoverTheirPixelsAndClipAtTheBorder) {
    Picture rect(5, 4, kWhite);
    rect.Rect(3, 2, 1, 1, kRed);   // corners in any order, both included
    EXPECT_EQ(Ink(rect, kRed), ".....\n.###.\n.###.\n.....\n");

    Picture fill(5, 4, kWhite);
    // Edges round to the nearest whole number and the far one is left out: 0.6..2.4 becomes 1..2,
    // which is column 1, and 0.4..1.6 becomes 0..2, which is rows 0 and 1.
    fill.FillRect(0.6f, 0.4f, 2.4f, 1.6f, kRed);   // edges at x 1..2, y 0..2
    fill.FillRect(3.3f, 0.0f, 3.4f, 4.0f, kRed);   // rounds to no width: nothing
    EXPECT_EQ(Ink(fill, kRed), ".#...\n.#...\n.....\n.....\n");

    Picture clipped(3, 3, kWhite);
    // Corner 0 is included, so what remains after clipping is column 0 in all three rows.
    clipped.Rect(-5, -5, 0, 10, kRed);
    // The left edge 1.6 rounds to 2 and the right one is cut at 3; the bottom edge 0.5 rounds up
    // to 1. That leaves the single pixel (2, 0).
    clipped.FillRect(1.6f, -3.0f, 9.0f, 0.5f, kRed);
    // Writes outside are dropped. In a buffer stored row by row, an unchecked (3, 0) would land on
    // the red pixel (0, 1) and show as a gap below.
    clipped.Pixel(3, 0, kBlack);
    clipped.Pixel(0, -1, kBlack);
    EXPECT_EQ(Ink(clipped, kRed), "#.#\n#..\n#..\n");
    EXPECT_EQ(clipped.At(-1, 0), kBlack);   // outside reads as black
}

TEST(PictureTest, BlendMixesByCoverage) {
    Picture p(4, 1, RGB{100, 100, 100});
    // Half coverage lands midway in each channel: 100 and 200 give 150, 100 and 0 give 50, 100 and
    // 50 give 75. Coverage above 1 acts as 1 and below 0 as 0.
    p.Blend(0, 0, RGB{200, 0, 50}, 0.5f);
    p.Blend(1, 0, RGB{200, 0, 50}, 3.0f);
    p.Blend(2, 0, RGB{200, 0, 50}, 0.0f);
    p.Blend(3, 0, RGB{200, 0, 50}, -1.0f);
    EXPECT_EQ(p.At(0, 0), (RGB{150, 50, 75}));
    EXPECT_EQ(p.At(1, 0), (RGB{200, 0, 50}));
    EXPECT_EQ(p.At(2, 0), (RGB{100, 100, 100}));
    EXPECT_EQ(p.At(3, 0), (RGB{100, 100, 100}));
    for (std::size_t i = 3; i < p.Pixels().size(); i += 4) EXPECT_EQ(p.Pixels()[i], 255) << "opaque";
}

TEST(PictureTest, DiscsAndRingsTakePixelsByTheirCentres) {
    Picture p(7, 7, kWhite);
    // The ring's thickness lies inside its radius, so it takes centres at a distance of 2 to 3,
    // both ends included. Pixel (3, 0) has its centre exactly 3 away and is in; (2, 0) is about
    // 3.16 away and is out.
    p.Ring(3.5f, 3.5f, 3.0f, 1.0f, kRed);
    p.Disc(3.5f, 3.5f, 1.0f, kBlack);
    EXPECT_EQ(Ink(p, kRed), "...#...\n.#####.\n.#...#.\n##...##\n.#...#.\n.#####.\n...#...\n");
    EXPECT_EQ(Ink(p, kBlack), ".......\n.......\n...#...\n..###..\n...#...\n.......\n.......\n");
}

TEST(PictureTest, LinesAreSolidInsideAndSoftAtTheirEdge) {
    Picture p(20, 9, kWhite);
    p.Line(3, 4.25f, 16, 4.25f, 3, kBlack);
    EXPECT_EQ(p.At(9, 4), kBlack);   // on the segment
    EXPECT_EQ(p.At(9, 3), kBlack);   // within half the thickness
    // The centre of row 2 is 2.5, which is 1.75 from the line. Coverage fades over one pixel
    // around the half thickness of 1.5, so 1.5 + 0.5 - 1.75 = 0.25 is black and 191 of 255
    // remains.
    EXPECT_EQ(p.At(9, 2).r, 191);    // its centre a quarter pixel inside the soft edge
    // The centre at 5.5 is 1.25 away, so coverage is 0.75 and 63.75 is stored as 63.
    EXPECT_EQ(p.At(9, 5).r, 63);
    EXPECT_EQ(p.At(9, 1), kWhite);
    EXPECT_EQ(p.At(9, 6), kWhite);
    EXPECT_LT(p.At(1, 4).r, 255);    // the round end reaches past the start
    EXPECT_EQ(p.At(0, 4), kWhite);
}

TEST(PictureTest, TextDrawsWithinItsWidthOnTheAlignedSide) {
    Picture left(200, 40, kWhite), right(200, 40, kWhite);
    const float width = left.Text("Map 1", 10, 8, 20, kBlack);
    EXPECT_GT(width, 30);
    // An alignment of 1 makes x the right end of the text; the returned width must not depend on
    // the side.
    EXPECT_EQ(right.Text("Map 1", 190, 8, 20, kBlack, 1.0f), width);
    auto ink_columns = [](const Picture& p, int& first, int& last) {
        first = p.Width(), last = -1;
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                if (p.At(x, y).r < 128) first = std::min(first, x), last = std::max(last, x);
    };
    int first = 0, last = 0;
    ink_columns(left, first, last);
    EXPECT_GE(first, 10);
    EXPECT_LE(last, 10 + static_cast<int>(width));
    ink_columns(right, first, last);
    // The cast drops the fraction of the width, hence the extra pixel: a width of 30.7 starts at
    // 159.3, in column 159, which is 190 - 30 - 1.
    EXPECT_GE(first, 190 - static_cast<int>(width) - 1);
    EXPECT_LE(last, 190);
}
