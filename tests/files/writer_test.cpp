// The heart-code and ASCII writers, byte for byte.
#include <functional>

#include "files_fixture.h"
#include "editor/document.h"
#include "base/dosfs.h"

namespace {

using writer = files_test;

struct row_case {
    const char* what;
    std::function<void(canvas&)> draw;  // draws row 0
    std::function<void()> table;        // changes to the standard table
    std::string heart_line;             // the heart-code line, CR LF excluded
    std::string ascii_line;
};

TEST_F(writer, RowsByteForByte) {
    const std::vector<row_case> cases = {
        {"text in a colour with a code: the first cell carries it",
         [](canvas& c) { c.text(1, 0, "Hi", 7); }, nullptr, "\x03"
                                                           "0Hi",
         "Hi"},
        {"a colour change mid-row, one code per run",
         [](canvas& c) { c.text(1, 0, "ab", 11), c.text(3, 0, "cd", 14); }, nullptr,
         "\x03"
         "1ab\x03"
         "2cd",
         "abcd"},
        {"attribute 0 gets the fixed code 0", [](canvas& c) { c.text(1, 0, "A", 0); }, nullptr,
         "\x03"
         "0A",
         "A"},
        {"attribute 0 held by an entry: fixed code first, then the entry's",
         [](canvas& c) { c.text(1, 0, "A", 0); }, [] { color[15] = 0; },
         "\x03"
         "0\x03"
         "FA",
         "A"},
        {"two entries with the same attribute: both codes in entry order",
         [](canvas& c) { c.text(1, 0, "X", 7); }, [] { color[3] = 7; },
         "\x03"
         "0\x03"
         "3X",
         "X"},
        {"an attribute in no entry writes no code",
         [](canvas& c) { c.text(1, 0, "AB", 0x70), c.text(3, 0, "C", 7); }, nullptr,
         "AB\x03"
         "0C",
         "ABC"},
        {"a blank row in one colour becomes six spaces", [](canvas& c) { c.fill_row(0, ' ', 11); },
         nullptr, "      ", "       "},
        {"a blank row in a colour without a code is empty",
         [](canvas& c) { c.fill_row(0, ' ', 0x70); }, nullptr, "", "       "},
        {"two characters without a code stay as they are", [](canvas& c) { c.text(1, 0, "xy", 0x70); },
         nullptr, "xy", "xy"},
        {"one code and one character stay", [](canvas& c) { c.text(1, 0, "x", 7); }, nullptr,
         "\x03"
         "0x",
         "x"},
        {"a character byte 3 without a code is not taken for a blank row",
         [](canvas& c) { c.text(1, 0, "\x03y", 0x70); }, nullptr, "\x03y", "\x03y"},
        {"an entry without a code text writes no code", [](canvas& c) { c.text(1, 0, "AB", 0x0C); },
         [] { heart[6] = ""; color[6] = 0x0C; }, "AB", "AB"},
        {"an empty entry beside a matching one writes only the other",
         [](canvas& c) { c.text(1, 0, "AB", 0x0C); },
         [] {
             heart[6] = "";
             color[6] = 0x0C;
             heart[13] = "Q";
             color[13] = 0x0C;
         },
         "\x03"
         "QAB",
         "AB"},
        {"a blank row in a colour whose entry is empty is empty", [](canvas& c) { c.fill_row(0, ' ', 0x0C); },
         [] { heart[6] = ""; color[6] = 0x0C; }, "", "       "},
        {"trailing blanks go, a code between blanks stays",
         [](canvas& c) { c.text(1, 0, "A ", 7), c.text(3, 0, "   ", 11); }, nullptr,
         "\x03"
         "0A \x03"
         "1",
         "A"},
        {"byte 0 is skipped", [](canvas& c) { c.text(1, 0, std::string("A\0B", 3), 7); }, nullptr,
         "\x03"
         "0AB",
         "AB"},
        {"column 80 is never stored", [](canvas& c) { c.fill_row(0, 'x', 7); }, nullptr,
         "\x03"
         "0" +
             std::string(79, 'x'),
         std::string(79, 'x')},
        {"a long code string is written whole", [](canvas& c) { c.text(1, 0, "Z", 7); },
         [] { heart[0] = "AB12"; }, "\x03"
                                    "AB12Z",
         "Z"},
        {"an entry that cannot be an attribute never matches", [](canvas& c) { c.text(1, 0, "Q", 0xFF); },
         [] { color[4] = -1; }, "Q", "Q"},
        {"special bytes are written as they stand",
         [](canvas& c) { c.text(1, 0, "\x03\x07\x08\x09\x0a\x0d\x1a", 7); }, nullptr,
         "\x03"
         "0\x03\x07\x08\x09\x0a\x0d\x1a",
         "\x03\x07\x08\x09\x0a\x0d\x1a"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        standard_table();
        if (tc.table) tc.table();
        canvas c;
        c.fill_row(0, ' ', 0x70);  // the rest of the row in a colour without a code
        tc.draw(c);
        EXPECT_EQ(heart_text(c.cells, 1), tc.heart_line + "\r\n");
        EXPECT_EQ(ascii_text(c.cells, 1), tc.ascii_line + "\r\n");
    }
}

TEST_F(writer, SavesTheRowsDownToTheCursorRow) {
    canvas c;
    c.text(1, 0, "top", 7);
    c.text(1, 1, "second", 11);
    c.text(1, 2, "below the cursor", 7);
    cursor_row = 3;  // cursor on screen row 3: two lines
    set_doc_changed(1);
    ASSERT_TRUE(SaveToWwiv("a.msg", c.cells));
    // The blanks after "second" are light grey again: that code stays.
    EXPECT_EQ(temp_dir::read("a.msg"), "\x03"
                                       "0top\r\n\x03"
                                       "1second\x03"
                                       "0\r\n");
    EXPECT_EQ(doc_changed(), 0);
    set_doc_changed(1);
    ASSERT_TRUE(SaveToAscii("a.txt", c.cells));
    EXPECT_EQ(temp_dir::read("a.txt"), "top\r\nsecond\r\n");
    EXPECT_EQ(doc_changed(), 0);

    cursor_row = 25;
    ASSERT_TRUE(SaveToAscii("full.txt", c.cells));
    std::string full = temp_dir::read("full.txt");
    EXPECT_EQ(full.size(), 5 + 8 + 18 + 21 * 9u);
    EXPECT_EQ(full.substr(full.size() - 9), "       \r\n");
}

TEST_F(writer, ReplacesAnExistingFile) {
    temp_dir::write("old.msg", std::string(5000, 'z'));
    canvas c;
    c.text(1, 0, "new", 7);
    cursor_row = 2;
    ASSERT_TRUE(SaveToWwiv("old.msg", c.cells));
    EXPECT_EQ(temp_dir::read("old.msg"), "\x03"
                                         "0new\r\n");
}

// A write that fails at any step leaves the old file whole and the drawing
// marked as changed.
TEST_F(writer, FailedWriteKeepsTheOldFileAndTheChangedFlag) {
    for (replace_step step : {replace_step::create_temp, replace_step::write_temp,
                              replace_step::sync_temp, replace_step::rename_temp}) {
        static replace_step failing;
        failing = step;
        set_replace_fault_hook([](replace_step s) { return s == failing; });
        temp_dir::write("keep.msg", "old bytes\r\n");
        canvas c;
        cursor_row = 25;
        set_doc_changed(1);
        EXPECT_FALSE(SaveToWwiv("keep.msg", c.cells));
        EXPECT_FALSE(SaveToAscii("keep.msg", c.cells));
        EXPECT_EQ(doc_changed(), 1);
        EXPECT_EQ(temp_dir::read("keep.msg"), "old bytes\r\n");
        set_replace_fault_hook(nullptr);
    }
    // Nothing but the old file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(writer, NameThatCannotBeCreated) {
    std::filesystem::create_directory("adir");
    canvas c;
    cursor_row = 2;
    set_doc_changed(1);
    EXPECT_FALSE(SaveToWwiv("adir", c.cells));
    EXPECT_FALSE(SaveToWwiv("missing/dir/x.msg", c.cells));
    EXPECT_FALSE(SaveToAscii("", c.cells));
    EXPECT_EQ(doc_changed(), 1);
    EXPECT_TRUE(std::filesystem::is_directory("adir"));
}

}  // namespace
