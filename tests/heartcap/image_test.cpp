// heartcap's image: the fixed code table and the colour state that runs on
// from row to row.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "heartcap/image.h"

namespace {

using heartcap::screen;

// A screen of spaces in one attribute.
screen filled(int attr) {
    screen s = heartcap::blank_screen();
    for (size_t i = 1; i < s.size(); i += 2) s[i] = static_cast<unsigned char>(attr);
    return s;
}

void text(screen& s, int x, int y, const std::string& t, int attr) {
    for (unsigned char c : t) heartcap::set_cell(s, x++, y, c, attr);
}

// The first line of the image, and the lines after it.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t e; (e = bytes.find("\r\n", at)) != std::string::npos; at = e + 2) out.push_back(bytes.substr(at, e - at));
    EXPECT_EQ(at, bytes.size()) << "every line ends with CR LF";
    return out;
}

struct image_case {
    const char* name;
    std::function<void(screen&)> draw;  // on a screen of light grey on black
    std::string first_line;
};

TEST(heart_image, FixedTableRules) {
    const int GREY = 0x07, WHITE_ON_BLUE = 0x1F, WHITE = 0x0F, GREY_ON_BLUE = 0x17;
    const std::vector<image_case> cases = {
        {"grey on black: background rule, then the foreground code",
         [](screen& s) { text(s, 1, 1, "Hi", GREY); }, "\x03" "0\x03" "0Hi"},
        {"white on blue after grey on black: p, then 4",
         [&](screen& s) { text(s, 1, 1, "a", GREY); text(s, 2, 1, "b", WHITE_ON_BLUE); },
         "\x03" "0\x03" "0a\x03p\x03" "4b\x03" "0\x03" "0"},
        {"white on blue back to white on black: only the background code",
         [&](screen& s) { text(s, 1, 1, "a", WHITE_ON_BLUE); text(s, 2, 1, "b", WHITE); },
         "\x03p\x03" "4a\x03" "0b\x03" "0"},
        {"grey on blue after grey on black: no code",
         [&](screen& s) { text(s, 1, 1, "a", GREY); text(s, 2, 1, "b", GREY_ON_BLUE); },
         "\x03" "0\x03" "0ab\x03" "0"},
        {"blinking and steady cells of one colour: no code",
         [&](screen& s) { text(s, 1, 1, "a", GREY); text(s, 2, 1, "b", GREY | 0x80); text(s, 3, 1, "c", GREY); },
         "\x03" "0\x03" "0abc"},
        {"black foreground has no code, its background rule still applies",
         [](screen& s) { text(s, 1, 1, "a", 0x07); text(s, 2, 1, "b", 0x20); text(s, 3, 1, "c", 0x00); },
         "\x03" "0\x03" "0a\x03" "0b\x03" "0c\x03" "0"},
        {"every foreground code",
         [](screen& s) {
             for (int f = 0; f < 16; ++f) text(s, 1 + f, 1, "x", f);
         },
         "\x03" "0x" "\x03" "bx\x03" "5x\x03" "9x\x03" "ex\x03" "3x\x03" "8x\x03" "0x"
         "\x03ix\x03" "7x\x03kx\x03" "1x\x03" "6x\x03nx\x03" "2x\x03px\x03" "0"},
        {"column 80 is left out, trailing blanks trimmed",
         [](screen& s) { text(s, 1, 1, "a   ", 0x07); text(s, 80, 1, "Z", 0x4E); },
         "\x03" "0\x03" "0a"},
        {"codes between blanks stay", [](screen& s) { text(s, 5, 1, "  ", 0x0E); },
         "\x03" "0\x03" "0    \x03" "2  \x03" "0"},
        {"a zero character byte adds nothing", [](screen& s) { text(s, 1, 1, std::string("a\0b", 3), 7); },
         "\x03" "0\x03" "0ab"},
    };
    for (const image_case& c : cases) {
        SCOPED_TRACE(c.name);
        screen s = filled(0x07);
        c.draw(s);
        std::vector<std::string> lines = lines_of(heartcap::heart_image(s));
        ASSERT_EQ(lines.size(), 23u);
        EXPECT_EQ(lines[0], c.first_line);
    }
}

TEST(heart_image, ColourRunsOnAcrossRowsAndBlankRowsAreOneSpace) {
    screen s = filled(0x07);
    text(s, 1, 1, "red", 0x04);
    text(s, 1, 3, "still red", 0x04);  // no code: the colour runs on
    text(s, 1, 4, "grey", 0x07);
    text(s, 1, 24, "row 24", 0x0E);
    text(s, 1, 25, "row 25", 0x0E);
    std::vector<std::string> lines = lines_of(heartcap::heart_image(s));
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[0], "\x03" "0\x03" "ered\x03" "0");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], "\x03" "estill red\x03" "0");
    EXPECT_EQ(lines[3], "grey");
    for (size_t i = 4; i < 23; ++i) EXPECT_EQ(lines[i], " ") << i;
}

TEST(heart_image, FirstCellIsCodedFromTheComplementOfItsOwnAttribute) {
    // White on blue at the top left: its complement is a non-blue background
    // and another foreground, so the cell gets p and 4.
    screen s = filled(0x1F);
    std::vector<std::string> lines = lines_of(heartcap::heart_image(s));
    EXPECT_EQ(lines[0], "\x03p\x03" "4");
    EXPECT_EQ(lines[1], " ");
}

}  // namespace
