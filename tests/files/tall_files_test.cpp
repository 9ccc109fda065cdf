// Drawings taller than the screen in files: every row loaded and saved
// back byte for byte in each format, the save question's warning about
// rows it leaves out, and the emergency copy of the whole drawing.
#include <random>

#include "editor/document.h"
#include "editor/drawing.h"
#include "files/ansifile.h"
#include "files_fixture.h"
#include "format/ansi.h"

namespace {

using tall_files = files_test;

// A grid of `rows` rows: each a run of non-blank characters of its own
// length (a row of blanks alone comes back in the colour before it), each character in one of the table's colours,
// the blanks in `blank` (the reader of heart codes clears in white).
std::vector<unsigned char> grid(int rows, bool colours, unsigned char blank = 7) {
    std::mt19937 rng(static_cast<unsigned>(rows));
    std::vector<unsigned char> cells(static_cast<std::size_t>(rows) * 160);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = blank;
    }
    for (int r = 0; r < rows; ++r) {
        int len = 1 + static_cast<int>(rng() % 79);
        for (int x = 0; x < len && x < 79; ++x) {
            std::size_t at = (static_cast<std::size_t>(r) * 80 + static_cast<std::size_t>(x)) * 2;
            cells[at] = static_cast<unsigned char>('!' + rng() % 90);
            cells[at + 1] = static_cast<unsigned char>(colours ? color[rng() % 16] : 7);
        }
    }
    return cells;
}

std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST_F(tall_files, HundredRowFilesLoadAndSaveBackByteForByte) {
    struct fcase {
        const char* name;
        std::string bytes;
        const char* format;
    };
    ansifmt::sauce rec;
    rec.title = "Tall";
    rec.tinfo1 = 80;
    rec.tinfo2 = 100;
    std::vector<unsigned char> ansi_cells = grid(100, true);
    for (std::size_t i = 1; i < ansi_cells.size(); i += 14) ansi_cells[i] |= 0x40;  // backgrounds too
    const fcase cases[] = {
        {"tall.msg", heart_text(grid(100, true, 15), 100), "w"},
        {"tall.txt", ascii_text(grid(100, false), 100), "i"},
        {"tall.ans", ansifmt::ansi_file(ansi_cells, 100, &rec), "a"},
    };
    for (const fcase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        standard_table();
        temp_dir::write(c.name, c.bytes);
        keys.press(key::alt_l);
        keys.type(std::string(c.name) + "\r");
        run_top();
        EXPECT_EQ(dheight(), 100);
        EXPECT_EQ(vtop(), 0);
        temp_dir::write(c.name, "");  // the save must write it all again
        keys.press({key::ctrl_end, key::alt_s});
        keys.type(std::string("yy") + c.format);
        run_top();
        EXPECT_EQ(doc_changed(), 0);
        EXPECT_TRUE(temp_dir::read(c.name) == c.bytes) << temp_dir::read(c.name).size() << " bytes against "
                                                       << c.bytes.size();
    }
    // The SAUCE record keeps the height.
    ansifmt::picture back = ansifmt::read_ansi(bytes_of(temp_dir::read("tall.ans")));
    ASSERT_TRUE(back.record);
    EXPECT_EQ(back.record->tinfo2, 100);
    EXPECT_EQ(back.rows, 100);
}

TEST_F(tall_files, TheSaveQuestionTellsOfRowsWithArtBelow) {
    struct qcase {
        int art_rows;  // rows 1..art_rows hold something
        int key_row;   // the drawing row the cursor is taken to
        std::string want;
        int height = 100;
    };
    const qcase cases[] = {
        {100, 24, "Save 24 lines? (76 rows with art below, 25-100, are not saved) [No] "},
        {100, 100, "Save 100 lines? [No] "},
        {25, 24, "Save 24 lines? (1 row with art below, 25-25, is not saved) [No] "},
        {24, 24, "Save 24 lines? [No] "},
        {24, 3, "Save 3 lines? (21 rows with art below, 4-24, are not saved) [No] "},
        // Down to the last row of art, not to the cursor, in a tall drawing.
        {30, 100, "Save 30 lines? [No] "},
        {30, 60, "Save 30 lines? [No] "},
        {0, 100, "Save 1 lines? [No] "},
        // A drawing of 24 rows saves to the cursor's row, art or none.
        {3, 24, "Save 24 lines? [No] ", 24},
    };
    for (const qcase& c : cases) {
        SCOPED_TRACE(c.want);
        restart();
        standard_table();
        set_dheight(c.height);
        drow_t row = blank_drow();
        row[0] = '#';
        for (int r = 0; r < c.art_rows; ++r) put_drow(r, row);
        run_top();
        if (c.key_row == 100) keys.press(key::ctrl_end);
        else if (c.key_row > 24) keys.press({key::ctrl_end, key::pgup, key::up, key::up, key::up, key::up});
        else go(1, c.key_row + 1);
        keys.press(key::alt_s);
        keys.type("n");
        run_top();
        keys.press(key::alt_s);
        run_top();  // the question, waiting
        EXPECT_EQ(row_text(24, 1, static_cast<int>(c.want.size()) - 5), c.want.substr(0, c.want.size() - 5));
    }
}

TEST_F(tall_files, TheEmergencyCopyHoldsTheWholeDrawing) {
    set_dheight(100);
    drow_t row = blank_drow();
    row[0] = 'L';
    put_drow(99, row);
    set_vtop(50);
    set_cell(1, 2, 'V', 7);  // drawing row 51, on the screen only
    set_doc_changed(1);
    ASSERT_EQ(emergency_file(), "katro.save");
    std::string bytes = temp_dir::read("katro.save");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 100u);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "L\r\n");
    EXPECT_NE(bytes.find("V\r\n"), std::string::npos);
}

TEST_F(tall_files, AHeartCodeFileLongerThanADrawingIsCutAndTold) {
    std::string f;
    for (int r = 1; r <= 10050; ++r) f += "line " + std::to_string(r) + "\r\n";
    f += std::string(200, 'w');  // three more rows, wrapped
    temp_dir::write("huge.msg", f);
    keys.press(key::alt_l);
    keys.type("huge.msg\r");
    run_top();
    const std::string notice = "This piece has 10053 rows; the first 10000 are loaded. Press a key.";
    EXPECT_EQ(row_text(24, 1, static_cast<int>(notice.size())), notice);
    EXPECT_EQ(row_text(2, 1, 7), "line 1 ");
    restart();
    standard_table();
    keys.press(key::alt_l);
    keys.type("huge.msg\rq");
    run_top();
    EXPECT_EQ(dheight(), DRAW_MAX);
    EXPECT_EQ(row_text(24, 1, 8), "line 23 ");
    const drow_t& last = get_drow(DRAW_MAX - 1);
    EXPECT_EQ(std::string({static_cast<char>(last[0]), static_cast<char>(last[2 * 6])}), "l0");  // "line 10000"
    EXPECT_EQ(doc_file(), "huge.msg");
}

}  // namespace
