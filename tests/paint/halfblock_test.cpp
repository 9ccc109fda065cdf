// Half-block pixels: a cell before, the half painted, the colour and the
// iCE mode give the cell after, which must show both halves as meant.
#include <gtest/gtest.h>

#include "paint/halfblock.h"

namespace {

using namespace paint;
constexpr bool UP = false, LOW = true;

struct paint_case {
    cell before;
    bool lower;
    int colour;
    bool ice;
    cell after;
    halves shown;  // what the cell after reads back as
};

const paint_case cases[] = {
    // A blank takes the painted half; the other half keeps its background.
    {{' ', 0x07}, UP, 4, false, {UPPER_HALF, 0x04}, {4, 0}},
    {{' ', 0x07}, LOW, 4, false, {UPPER_HALF, 0x40}, {0, 4}},
    // Bright without iCE cannot be a background: the other glyph puts it in front.
    {{' ', 0x07}, LOW, 12, false, {LOWER_HALF, 0x0C}, {0, 12}},
    {{' ', 0x07}, LOW, 12, true, {UPPER_HALF, 0xC0}, {0, 12}},
    {{UPPER_HALF, 0x01}, LOW, 14, false, {LOWER_HALF, 0x1E}, {1, 14}},
    // Two different bright halves without iCE: the painted one shows exactly,
    // the other its dark colour; with iCE both show.
    {{UPPER_HALF, 0x0C}, LOW, 14, false, {LOWER_HALF, 0x4E}, {4, 14}},
    {{UPPER_HALF, 0x0C}, LOW, 14, true, {UPPER_HALF, 0xEC}, {12, 14}},
    {{LOWER_HALF, 0x0C}, UP, 14, false, {UPPER_HALF, 0x4E}, {14, 4}},
    // Another character is a blank of its background first.
    {{'A', 0x1F}, UP, 2, false, {UPPER_HALF, 0x12}, {2, 1}},
    {{'A', 0x1F}, LOW, 1, false, {' ', 0x1F}, {1, 1}},
    {{0xB1, 0x5F}, LOW, 15, false, {LOWER_HALF, 0x5F}, {5, 15}},
    // Both halves one colour: a blank where it can be a background, else a full block.
    {{UPPER_HALF, 0x04}, LOW, 4, false, {' ', 0x44}, {4, 4}},
    {{UPPER_HALF, 0x0C}, LOW, 12, false, {FULL_BLOCK, 0x0C}, {12, 12}},
    {{UPPER_HALF, 0x0C}, LOW, 12, true, {' ', 0xCC}, {12, 12}},
    {{FULL_BLOCK, 0x0F}, LOW, 0, false, {UPPER_HALF, 0x0F}, {15, 0}},
    {{FULL_BLOCK, 0x0F}, UP, 15, false, {FULL_BLOCK, 0x0F}, {15, 15}},
    // A lower half block stays one where it can.
    {{LOWER_HALF, 0x12}, UP, 3, false, {LOWER_HALF, 0x32}, {3, 2}},
    {{LOWER_HALF, 0x12}, LOW, 6, false, {LOWER_HALF, 0x16}, {1, 6}},
    // The blink bit: without iCE it blinks and is no colour; with iCE it is
    // the bright background.
    {{' ', 0x97}, UP, 4, false, {UPPER_HALF, 0x14}, {4, 1}},
    {{' ', 0x97}, UP, 4, true, {UPPER_HALF, 0x94}, {4, 9}},
    {{UPPER_HALF, 0x94}, UP, 4, false, {UPPER_HALF, 0x14}, {4, 1}},
};

TEST(halfblock, PaintingAHalfGivesTheCellThatShowsBothHalves) {
    for (const paint_case& c : cases) {
        const cell got = paint_half(c.before, c.lower, c.colour, c.ice);
        SCOPED_TRACE(testing::Message() << "before " << int(c.before.ch) << "/" << std::hex << int(c.before.attr)
                                        << (c.lower ? " lower " : " upper ") << std::dec << c.colour
                                        << (c.ice ? " iCE" : ""));
        EXPECT_EQ(int(got.ch), int(c.after.ch));
        EXPECT_EQ(int(got.attr), int(c.after.attr)) << std::hex << int(got.attr);
        EXPECT_EQ(read_halves(got, c.ice), c.shown);
    }
}

// Every cell before, half and colour: the painted half shows the colour,
// the other one keeps its colour (its dark colour when two bright colours
// cannot both show), and the cell is always one of the four glyphs.
TEST(halfblock, EveryPaintShowsThePaintedColourAndKeepsTheOther) {
    const unsigned char glyphs[] = {' ', UPPER_HALF, LOWER_HALF, FULL_BLOCK, 'x', 0};
    for (bool ice : {false, true})
        for (unsigned char g : glyphs)
            for (int attr = 0; attr < 256; ++attr)
                for (bool lower : {false, true})
                    for (int colour = 0; colour < 16; ++colour) {
                        const cell before{g, static_cast<unsigned char>(attr)};
                        const halves was = read_halves(before, ice);
                        const cell after = paint_half(before, lower, colour, ice);
                        const halves now = read_halves(after, ice);
                        ASSERT_EQ(lower ? now.lower : now.upper, colour);
                        const int other = lower ? was.upper : was.lower, kept = lower ? now.upper : now.lower;
                        const bool both_bright = !ice && other >= 8 && colour >= 8 && other != colour;
                        ASSERT_EQ(kept, both_bright ? (other & 7) : other) << int(g) << " " << attr;
                        ASSERT_TRUE(after.ch == ' ' || after.ch == UPPER_HALF || after.ch == LOWER_HALF ||
                                    after.ch == FULL_BLOCK);
                        if (!ice) {
                            ASSERT_EQ(after.attr & 0x80, 0);  // never blinks
                        }
                    }
}

}  // namespace
