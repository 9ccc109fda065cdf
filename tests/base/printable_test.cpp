#include "base/printable.h"

#include <gtest/gtest.h>

TEST(Printable, ReplacesEveryControlAndKeepsWellFormedUtf8) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain.msg", "plain.msg"},
        {"a\x1b[2Jb.msg", "a?[2Jb.msg"},
        {std::string("nul\0x", 5), "nul?x"},
        {"bell\a del\x7f", "bell? del?"},
        {"\x1b]0;title\x07", "?]0;title?"},
        {"csi\x9b" "2J", "csi?2J"},                // a lone C1 byte
        {"c1\xc2\x9b" "2J", "c1?2J"},              // C1 control written as UTF-8
        {"caf\xc3\xa9", "caf\xc3\xa9"},            // é stays
        {"\xe2\x96\x88", "\xe2\x96\x88"},          // █ stays
        {"cut\xe2\x96", "cut??"},                  // a truncated sequence
        {"\xc0\xaf", "??"},                        // overlong
        {"\xed\xa0\x80", "???"},                   // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.in;
}

// Both ways out (the menu's quit, a hang-up) print this one line.
TEST(Printable, RescueNoteNamesTheFileOnOneLineWithoutControls) {
    EXPECT_EQ(rescue_note("art.msg.save"), "katro: the unsaved drawing was written to art.msg.save");
    EXPECT_EQ(rescue_note("a\nb\x1b[2J.save"), "katro: the unsaved drawing was written to a?b?[2J.save");
    EXPECT_EQ(rescue_note("a\x1b[2Jb.msg.save"), "katro: the unsaved drawing was written to a?[2Jb.msg.save");
}
