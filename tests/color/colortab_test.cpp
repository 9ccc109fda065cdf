// The colour table as read at start-up, stepping, Ctrl-P and the sample.
#include <string>

#include "support/editor_fixture.h"
#include "editor/document.h"
#include "support/temp_dir.h"

namespace {

struct colour : editor_test {
    temp_dir dir;
};

TEST_F(colour, WithoutSettingsAnywhereTheSamplesTableIsUsed) {
    for (size_t n = 0; n < 16; ++n) {  // what an earlier read might have left
        color[n] = static_cast<int16_t>(n * 16 + 15);
        heart[n] = "h";
    }
    read_color();
    read_heart();
    const char* codes = "0123456789beiknp";
    for (size_t n = 0; n < 16; ++n) {
        EXPECT_EQ(color[n], default_color[n]);
        EXPECT_EQ(heart[n], std::string(1, codes[n]));
    }
    keys.type("a");
    run_top();
    EXPECT_EQ(cell_attr(1, 2), 7);  // typing shows, never black on black
    EXPECT_FALSE(std::filesystem::exists("KATRO.INI"));  // reading creates no file
    // A settings file that is there is read as it is, even one without a table.
    temp_dir::write("KATRO.INI", "[KATRO]\r\n");
    read_color();
    read_heart();
    for (size_t n = 0; n < 16; ++n) {
        EXPECT_EQ(color[n], 0);
        EXPECT_EQ(heart[n], "");
    }
}

TEST_F(colour, ReadingRules) {
    temp_dir::write("KATRO.INI",
                    "[KATRO]\r\n"
                    "COLOR[0] = 7\r\n"
                    "COLOR[2] = 0x0E\r\n"
                    "COLOR[3] = 14 ; yellow\r\n"
                    "COLOR[4] = 31\r\n"
                    "COLOR[5] = 300\r\n"
                    "COLOR[6] = 65543\r\n"   // beyond 16 bits: the low 16 bits, 7
                    "COLOR[7] = -1\r\n"
                    "COLOR[8] = 12abc\r\n"
                    ";COLOR[9] = 5\r\n"      // commented out: absent at start-up
                    "HEART[0] = 0\r\n"
                    "HEART[1] = a;b\r\n"
                    "HEART[2] = abcdefg\r\n"
                    ";HEART[3] = z\r\n"
                    "HEART[4] =\r\n"
                    "[OTHER]\r\n"
                    "COLOR[10] = 3\r\n");
    read_color();
    read_heart();
    EXPECT_EQ(color[0], 7);
    EXPECT_EQ(color[1], 0);
    EXPECT_EQ(color[2], 0);
    EXPECT_EQ(color[3], 14);
    EXPECT_EQ(color[4], 31);
    EXPECT_EQ(color[5], 300);
    EXPECT_EQ(color[6], 7);
    EXPECT_EQ(color[7], -1);
    EXPECT_EQ(color[8], 12);
    EXPECT_EQ(color[9], 0);
    EXPECT_EQ(color[10], 0);
    EXPECT_EQ(heart[0], "0");
    EXPECT_EQ(heart[1], "a");
    EXPECT_EQ(heart[2], "abcd");  // a slot holds four characters
    EXPECT_EQ(heart[3], "");
    EXPECT_EQ(heart[4], "");
}

TEST_F(colour, KeyLoopStartsFromTheFirstEntry) {
    temp_dir::write("KATRO.INI", "[katro] ; the editor\r\nCOLOR[0] = 11\r\n");
    read_color();
    keys.type("x");
    run_top();
    EXPECT_EQ(curfore, 11);
    EXPECT_EQ(cell_attr(1, 2), 11);
    EXPECT_EQ(row_text(1, 12, 5), "Color");
    EXPECT_EQ(cell_attr(16, 1), 11);
}

TEST_F(colour, Stepping) {
    struct c { int fore, back, key, want; };
    for (const c& t : {c{15, 0, key::ctrl_up, 0}, c{0, 0, key::ctrl_down, 15}, c{7, 0, key::ctrl_up, 8},
                       c{7, 0, key::ctrl_down, 6}, c{7, 3, key::ctrl_up, 7}, c{7, 1, key::ctrl_down, 7}}) {
        restart();
        run_top();
        curfore = t.fore;
        curback = t.back;
        keys.press(t.key);
        run_top();
        EXPECT_EQ(curfore, t.want) << t.fore << " on " << t.back;
        EXPECT_EQ(cell_attr(12, 1), t.back != 0 ? 0 : t.want);  // the sample is redrawn on black only
        EXPECT_EQ(cursor_x(), 1);
        EXPECT_EQ(cursor_y(), 2);
    }
}

TEST_F(colour, SteppingAFirstEntryOutOfRangeUsesItsLowBits) {
    color[0] = 0x1C;  // light red on blue as a foreground value
    keys.press(key::ctrl_up);
    run_top();
    EXPECT_EQ(curfore, 13);
}

TEST_F(colour, CtrlPKeys) {
    struct c { int key; int fore, back; };
    for (const c& t : {c{'0', 7, 0}, c{'4', 15, 1}, c{'9', 3, 0}, c{'b', 1, 0}, c{'B', 1, 0},
                       c{'e', 4, 0}, c{'E', 4, 0}, c{'i', 8, 0}, c{'K', 10, 0}, c{'n', 13, 0},
                       c{'p', 15, 0}, c{'P', 15, 0}}) {
        restart();
        keys.press({key::right, key::down, 16, t.key});
        run_top();
        EXPECT_EQ(curfore, t.fore) << char(t.key);
        EXPECT_EQ(curback, t.back) << char(t.key);
        EXPECT_EQ(row_text(1, 12, 5), "Color");
        EXPECT_EQ(cell_attr(12, 1), t.back * 16 + t.fore);
        EXPECT_EQ(cursor_x(), 2);
        EXPECT_EQ(cursor_y(), 3);
        EXPECT_EQ(doc_changed(), 1);  // Ctrl-P is an ordinary key
    }
}

TEST_F(colour, CtrlPIgnoresOtherKeys) {
    color[0] = 14;
    keys.press({16, 'A', 16, key::fn(1), 16, 13});
    run_top();
    EXPECT_EQ(curfore, 14);
    EXPECT_EQ(curback, 0);
    EXPECT_EQ(cell_char(1, 2), ' ');  // F1 after Ctrl-P types nothing
    EXPECT_EQ(cursor_y(), 2);         // Enter after Ctrl-P does not move
}

TEST_F(colour, CtrlPTableIsNotTheSettingsTable) {
    color[4] = 0x4E;
    keys.press({16, '4'});
    run_top();
    EXPECT_EQ(curfore, 15);
    EXPECT_EQ(curback, 1);
    keys.press({key::ctrl_up, key::ctrl_down});  // nothing on blue
    run_top();
    EXPECT_EQ(curfore, 15);
    keys.type("z");
    run_top();
    EXPECT_EQ(cell_attr(1, 2), 0x1F);
}

}  // namespace
