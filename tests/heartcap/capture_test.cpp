// Screens from their sources' bytes: snapshot files, virtual-console dumps
// and tmux's pane text.
#include <gtest/gtest.h>

#include "heartcap/sources.h"

namespace {

using heartcap::screen;

int ch_at(const screen& s, int x, int y) { return s[static_cast<size_t>(((y - 1) * 80 + x - 1) * 2)]; }
int attr_at(const screen& s, int x, int y) { return s[static_cast<size_t>(((y - 1) * 80 + x - 1) * 2 + 1)]; }

std::string vcsa(int rows, int cols, int fill_attr) {
    std::string d = {static_cast<char>(rows), static_cast<char>(cols), 3, 4};
    for (int i = 0; i < rows * cols; ++i) {
        d += static_cast<char>('A' + i % 26);
        d += static_cast<char>(fill_attr);
    }
    return d;
}

TEST(snapshot, RawScreensAndConsoleDumpsOfAnySizeOthersRefused) {
    screen s{};
    std::string raw(4000, '\0');
    raw[0] = 'X';
    raw[1] = 0x1E;
    raw[3999] = 0x4F;
    ASSERT_TRUE(heartcap::parse_snapshot(raw, s));
    EXPECT_EQ(ch_at(s, 1, 1), 'X');
    EXPECT_EQ(attr_at(s, 1, 1), 0x1E);
    EXPECT_EQ(attr_at(s, 80, 25), 0x4F);

    ASSERT_TRUE(heartcap::parse_snapshot(vcsa(25, 80, 0x17), s));
    EXPECT_EQ(ch_at(s, 1, 1), 'A');
    EXPECT_EQ(ch_at(s, 80, 25), 'A' + (24 * 80 + 79) % 26);
    EXPECT_EQ(attr_at(s, 80, 25), 0x17);

    // A larger console is cut to 80 x 25, a smaller one padded with blanks.
    ASSERT_TRUE(heartcap::parse_snapshot(vcsa(30, 100, 0x2A), s));
    EXPECT_EQ(ch_at(s, 1, 2), 'A' + 100 % 26);
    EXPECT_EQ(ch_at(s, 80, 25), 'A' + (24 * 100 + 79) % 26);
    ASSERT_TRUE(heartcap::parse_snapshot(vcsa(10, 40, 0x2A), s));
    EXPECT_EQ(ch_at(s, 40, 10), 'A' + (9 * 40 + 39) % 26);
    EXPECT_EQ(ch_at(s, 41, 10), ' ');
    EXPECT_EQ(attr_at(s, 41, 10), 7);
    EXPECT_EQ(attr_at(s, 1, 11), 7);

    std::string dump = vcsa(25, 80, 7);
    for (const std::string& bad : {std::string(), std::string(3999, ' '), std::string(4001, ' '),
                                   dump.substr(0, dump.size() - 1), dump + "x", std::string("\0\0\0\0", 4),
                                   std::string(8000, ' ')}) {
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(heartcap::parse_snapshot(bad, s));
    }
    EXPECT_FALSE(heartcap::parse_vcsa(raw, s));  // a raw screen has no header
}

TEST(tmux_capture, ColoursRunOnAcrossLinesAndShortLinesAreBlank) {
    screen s = heartcap::parse_tmux_capture(
        "\x1b[1m\x1b[33m\x1b[44mYB\x1b[0m\x1b[39m\x1b[49m plain \x1b[31mred\n"
        "next\n"
        "\x1b[0m\n"
        "\x1b[7mrev\x1b[1mB\x1b[27m\x1b[5mk\n");
    EXPECT_EQ(ch_at(s, 1, 1), 'Y');
    EXPECT_EQ(attr_at(s, 1, 1), 0x1E);  // bold yellow on blue: yellow (14) on blue
    EXPECT_EQ(attr_at(s, 3, 1), 0x07);  // the terminal's default colours
    EXPECT_EQ(attr_at(s, 10, 1), 0x04);
    EXPECT_EQ(attr_at(s, 1, 2), 0x04);  // red carries on into the next line
    EXPECT_EQ(ch_at(s, 5, 2), ' ');     // past the line's end: a blank in the default colours
    EXPECT_EQ(attr_at(s, 5, 2), 0x07);
    EXPECT_EQ(attr_at(s, 80, 2), 0x07);
    EXPECT_EQ(attr_at(s, 1, 4), 0x70);  // reverse video: black on light grey
    EXPECT_EQ(attr_at(s, 4, 4), 0x70);  // bold brightens the text colour, which reverse puts behind
    EXPECT_EQ(attr_at(s, 5, 4), 0x8F);  // reverse off, bold on, blinking: white, blink bit
    for (int y = 5; y <= 25; ++y) EXPECT_EQ(attr_at(s, 1, y), 0x07) << y;
}

TEST(tmux_capture, ColourFormsAndCharacters) {
    struct colour_case {
        const char* sgr;
        int attr;
    };
    for (colour_case c : {colour_case{"32", 0x02}, {"92", 0x0A}, {"1;34", 0x09}, {"41", 0x47},
                          {"101", 0x47}, {"38;5;9", 0x0C}, {"38;5;4", 0x01}, {"38:5:11", 0x0E},
                          {"48;5;12", 0x17}, {"38;5;231", 0x0F}, {"38;5;16", 0x00}, {"38;5;240", 0x08},
                          {"38;2;255;255;255", 0x0F}, {"38:2::0:170:0", 0x02}, {"48;2;170;0;0", 0x47},
                          {"38;2;300;0;0", 0x07}, {"31;0", 0x07}, {"", 0x07}, {"4;3;9", 0x07}}) {
        SCOPED_TRACE(c.sgr);
        screen s = heartcap::parse_tmux_capture(std::string("\x1b[") + c.sgr + "mx");
        EXPECT_EQ(attr_at(s, 1, 1), c.attr);
    }
    // Box glyphs and letters become their code page 437 bytes; a character
    // without one becomes "?"; a wide one takes two cells; a combining mark
    // none; a hyperlink or other string sequence nothing.
    screen s = heartcap::parse_tmux_capture("\xe2\x94\x8c\xe2\x94\x80\xe2\x95\x97\xc3\xa9\xe2\x96\x88\xe2\x99\xa5"
                                            "\xe2\x82\xac\xe4\xb8\xadx"
                                            "e\xcc\x81"
                                            "\x1b]8;;http://a\x1b\\L\x1b]8;;\x1b\\"
                                            "\xff\xc3z");
    std::string want = "\xDA\xC4\xBB\x82\xDB\x03??" " xeL??z";
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(ch_at(s, static_cast<int>(i) + 1, 1), static_cast<unsigned char>(want[i])) << i;
    EXPECT_EQ(ch_at(s, static_cast<int>(want.size()) + 1, 1), ' ');
}

TEST(tmux_capture, LongLinesAndManyLinesAreCutAndBrokenSequencesSurvive) {
    std::string text;
    for (int y = 0; y < 40; ++y) text += std::string(120, static_cast<char>('a' + y % 26)) + "\n";
    screen s = heartcap::parse_tmux_capture(text);
    EXPECT_EQ(ch_at(s, 80, 25), 'a' + 24);
    EXPECT_EQ(ch_at(s, 1, 2), 'b');
    for (const char* broken : {"\x1b", "\x1b[", "\x1b[38;5", "\x1b[38;2;1m", "\x1b]8;;", "\xe2\x94", "\x1b[99999999999m"}) {
        screen b = heartcap::parse_tmux_capture(std::string("ab") + broken);
        EXPECT_EQ(ch_at(b, 1, 1), 'a') << broken;
    }
}

TEST(nearest_color, PicksTheClosestConsoleColour) {
    EXPECT_EQ(heartcap::nearest_color(0, 0, 0, false), 0);
    EXPECT_EQ(heartcap::nearest_color(250, 250, 80, false), 14);
    EXPECT_EQ(heartcap::nearest_color(250, 250, 80, true), 7);  // backgrounds have no bright colours
    EXPECT_EQ(heartcap::nearest_color(170, 85, 0, false), 6);
}

}  // namespace
