// Undo and redo through the keys: which key presses make one step, what
// Alt-Backspace and Alt-R put back (cells, height, cursor), and a random run
// of every kind of step undone to the start and redone to the end.
#include <random>
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/ice.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "files/ansifile.h"
#include "font/font_fixture.h"
#include "format/sauce.h"
#include "platform/display.h"
#include "support/editor_fixture.h"
#include "support/hangup.h"
#include "support/temp_dir.h"

namespace {

using keyseq = std::vector<int>;

keyseq operator+(keyseq a, const keyseq& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
keyseq text(const std::string& s) {
    keyseq k;
    for (unsigned char c : s) k.push_back(c);
    return k;
}
keyseq times(int n, int k) { return keyseq(static_cast<size_t>(n), k); }

// The drawing (every row and the height) and the cursor in drawing terms.
struct editor_snap {
    std::vector<drow_t> rows;
    int x, row;
    bool operator==(const editor_snap&) const = default;
};

editor_snap snap() {
    pull_view();
    editor_snap s{{}, wherex(), vtop() + wherey() - VIEW_FIRST};
    for (int r = 0; r < dheight(); ++r) s.rows.push_back(get_drow(r));
    return s;
}

std::string cells_of(const editor_snap& s, int row) {
    std::string t;
    for (int c = 0; c < DRAW_W; ++c) t += static_cast<char>(s.rows[static_cast<size_t>(row)][static_cast<size_t>(c) * 2]);
    return t;
}

struct undo_keys : editor_test {
    temp_dir dir;
    void SetUp() override {
        editor_test::SetUp();
        standard_table();
        thisfont = sample_font();
        temp_dir::write("pic.msg", std::string("\x03" "4Loaded\r\n\x03" "2picture\r\n"));
        std::string tall;
        for (int r = 0; r < 70; ++r) tall += "\x03" + std::to_string(1 + r % 6) + "tall row " + std::to_string(r) + "\r\n";
        temp_dir::write("tall.msg", tall);
    }
    void press(const keyseq& ks) {
        for (int k : ks) keys.press(k);
        run_top();
    }
};

// Some cells to work on: three rows of text from (3,3).
const keyseq busy = times(2, key::right) + times(1, key::down) + text("The quick brown fox") + times(19, key::left) +
                    times(1, key::down) + text("jumps over the lazy dog") + times(23, key::left) + times(1, key::down) +
                    text("0123456789abcdefghij") + times(10, key::left) + times(1, key::up);

struct step_case {
    const char* name;
    keyseq setup;  // after `busy`
    keyseq step;
    int steps;     // 1: one step; 0: no step, and the cells stay
};

const step_case cases[] = {
    {"typed character", {}, text("X"), 1},
    {"typed character in insert mode", {key::ins}, text("X"), 1},
    {"F-key glyph", {}, {key::F3}, 1},
    {"Backspace", {}, {key::backspace}, 1},
    {"Tab", {}, {key::tab}, 1},
    {"Del", {}, {key::del}, 1},
    {"Alt-I", {}, {key::alt_i}, 1},
    {"Alt-Y", {}, {key::alt_y}, 1},
    {"Alt-Left", {}, {key::alt_left}, 1},
    {"Alt-Right", {}, {key::alt_right}, 1},
    {"block move", {}, keyseq{key::alt_b} + times(4, key::right) + times(2, key::down) + text(" m") + times(3, key::right) + times(5, key::down) + text("\r"), 1},
    {"block copy with stamps", {}, keyseq{key::alt_b} + times(4, key::right) + text(" c") + times(10, key::down) + text("s") + times(8, key::right) + text("s") + times(3, key::down) + text("\r"), 1},
    {"block delete", {}, keyseq{key::alt_b} + times(6, key::right) + times(1, key::down) + text(" d"), 1},
    {"block box", {}, keyseq{key::alt_b} + times(9, key::right) + times(4, key::down) + text(" bd"), 1},
    {"block fill", {}, keyseq{key::alt_b} + times(9, key::right) + times(4, key::down) + text(" f#"), 1},
    {"global recolour", {key::ctrl_up, key::ctrl_up}, {key::alt_g}, 1},
    {"clear screen", {}, keyseq{key::alt_c} + text("y"), 1},
    {"substitution code", {}, keyseq{key::alt_m, key::down, key::right} + text("\r"), 1},
    {"large-letter glyph", {key::alt_o}, text("A"), 1},
    {"load", {}, keyseq{key::alt_l} + text("pic.msg\r"), 1},
    {"menu: clear screen", {}, keyseq{key::esc} + text("ECy"), 1},
    {"menu: insert line", {}, keyseq{key::esc} + text("EI"), 1},
    {"load of a tall drawing", {}, keyseq{key::alt_l} + text("tall.msg\r"), 1},
    {"load over a tall drawing", keyseq{key::alt_l} + text("tall.msg\r") + keyseq{key::ctrl_end},
     keyseq{key::alt_l} + text("pic.msg\r"), 1},
    {"clear screen over a tall drawing", keyseq{key::alt_l} + text("tall.msg\r") + keyseq{key::pgdn, key::pgdn},
     keyseq{key::alt_c} + text("y"), 1},
    {"Alt-I in a tall drawing scrolled", keyseq{key::alt_l} + text("tall.msg\r") + times(3, key::pgdn) + times(4, key::up),
     {key::alt_i}, 1},
    {"Alt-Y in a tall drawing scrolled", keyseq{key::alt_l} + text("tall.msg\r") + times(2, key::pgdn), {key::alt_y}, 1},
    {"typing on past the view's last row", keyseq{key::alt_l} + text("tall.msg\r") + keyseq{key::pgdn, key::end},
     text("X"), 1},
    {"block fill in a tall drawing scrolled", keyseq{key::alt_l} + text("tall.msg\r") + times(2, key::pgdn),
     keyseq{key::alt_b} + times(9, key::right) + times(4, key::down) + text(" f#"), 1},
    {"Alt-H grows the drawing", {}, keyseq{key::alt_h} + text("\r100\r"), 1},
    {"Alt-H cuts rows with art", keyseq{key::alt_l} + text("tall.msg\r") + keyseq{key::ctrl_end},
     keyseq{key::alt_h} + text("\r30\ry"), 1},
    {"Alt-H cut refused", keyseq{key::alt_l} + text("tall.msg\r") + keyseq{key::ctrl_end},
     keyseq{key::alt_h} + text("\r30\rn"), 0},
    {"block moved, marked across the view", keyseq{key::alt_l} + text("tall.msg\r") + times(3, key::down),
     keyseq{key::alt_b} + times(30, key::down) + times(6, key::right) + text(" m") + times(3, key::down) +
         times(4, key::right) + text("\r"), 1},
    {"block copied across the view, left with Esc", keyseq{key::alt_l} + text("tall.msg\r"),
     keyseq{key::alt_b} + times(28, key::down) + times(6, key::right) + text(" c") + times(5, key::down) + text("s") +
         keyseq{key::esc}, 0},
    {"scrolling through a tall drawing", keyseq{key::alt_l} + text("tall.msg\r"),
     {key::pgdn, key::pgdn, key::ctrl_end, key::pgup, key::ctrl_home}, 0},
    {"cursor moves", {}, {key::down, key::right, key::pgdn, key::home, key::up}, 0},
    {"Enter", {}, text("\r"), 0},
    {"colour and set changes", {}, {key::ctrl_up, key::ctrl_down, key::alt_fn(3), key::alt_digit(2)}, 0},
    {"typing mode", {}, {key::ins, key::ins}, 0},
    {"save", {key::pgdn}, keyseq{key::alt_s} + text("yout.msg\rw"), 0},
    {"block left with Esc while marking", {}, keyseq{key::alt_b} + times(5, key::right) + times(2, key::down) + keyseq{key::esc}, 0},
    {"block move left with Esc", {}, keyseq{key::alt_b} + times(5, key::right) + text(" m") + times(4, key::down) + keyseq{key::esc}, 0},
    {"block copy stamped, left with Esc", {}, keyseq{key::alt_b} + times(5, key::right) + text(" c") + times(4, key::down) + text("s") + times(4, key::right) + keyseq{key::esc}, 0},
    {"block fill left with Esc", {}, keyseq{key::alt_b} + times(5, key::right) + text(" f") + keyseq{key::esc}, 0},
    {"clear screen answered no", {}, keyseq{key::alt_c} + text("n"), 0},
    {"menu opened and left", {}, keyseq{key::esc, key::esc}, 0},
};

// A typed key is one step of at most 72 bytes, over blank cells and over
// cells typed before (the store's figure per key, deterministic).
TEST_F(undo_keys, a_typed_key_holds_at_most_72_bytes) {
    press(busy + keyseq{key::home});
    reset_undo_state();
    press(times(40, 'x') + keyseq{key::home} + times(40, 'y'));
    ASSERT_EQ(undo_count(), 80u);
    EXPECT_LE(undo_bytes(), std::size_t{80} * 72);
}

TEST_F(undo_keys, each_kind_of_step_undoes_and_redoes_cells_and_cursor) {
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        standard_table();
        thisfont = sample_font();
        press(busy + c.setup);
        const editor_snap before = snap();
        const std::size_t held = undo_count();
        press(c.step);
        const editor_snap after = snap();
        ASSERT_EQ(undo_count(), held + static_cast<std::size_t>(c.steps));
        if (c.steps == 0) {
            EXPECT_TRUE(after.rows == before.rows);
            continue;
        }
        EXPECT_FALSE(after.rows == before.rows);
        set_doc_changed(0);
        press({key::alt_backspace});
        EXPECT_TRUE(snap() == before) << "row 2 after undo: " << cells_of(snap(), 1);
        EXPECT_EQ(doc_changed(), 1);
        EXPECT_EQ(redo_count(), 1u);
        press({key::alt_r});
        EXPECT_TRUE(snap() == after) << "row 2 after redo: " << cells_of(snap(), 1);
        press({key::alt_backspace});
        EXPECT_TRUE(snap() == before);
    }
}

TEST_F(undo_keys, undo_takes_back_typing_one_key_at_a_time) {
    press(text("abc"));
    EXPECT_EQ(row_text(2, 1, 4), "abc ");
    press({key::alt_backspace});
    EXPECT_EQ(row_text(2, 1, 4), "ab  ");
    EXPECT_EQ(cursor_x(), 3);
    EXPECT_EQ(cursor_y(), 2);
    press({key::alt_backspace, key::alt_backspace});
    EXPECT_EQ(row_text(2, 1, 4), "    ");
    EXPECT_EQ(cursor_x(), 1);
    // Nothing left: the key does nothing, no bell.
    press({key::alt_backspace});
    EXPECT_EQ(keys.bells, 0);
    EXPECT_EQ(row_text(2, 1, 4), "    ");
    press({key::alt_r, key::alt_r});
    EXPECT_EQ(row_text(2, 1, 4), "ab  ");
    EXPECT_EQ(cursor_x(), 3);
    // A new key after an undo: the step that could be redone is gone.
    press({key::alt_backspace});
    press(text("Z"));
    press({key::alt_r});
    EXPECT_EQ(row_text(2, 1, 4), "aZ  ");
    EXPECT_EQ(redo_count(), 0u);
    EXPECT_EQ(keys.bells, 0);
}

// A piece of one row whose SAUCE record asks for iCE colours.
std::string ice_piece() {
    std::string rec = "\x1a" "SAUCE00" + std::string(35 + 20 + 20, ' ') + "20270102";
    const unsigned char fields[] = {0, 0, 0, 0, 1, 1, 80, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    rec.append(reinterpret_cast<const char*>(fields), sizeof fields);
    rec.append(22, '\0');
    return "\x1b[0;5;41mpiece\r\n" + rec;
}

TEST_F(undo_keys, undoing_a_load_puts_back_the_file_name_and_the_ice_mode) {
    temp_dir::write("ice.ans", ice_piece());
    press(keyseq{key::alt_l} + text("pic.msg\r"));
    ASSERT_EQ(doc_file(), "pic.msg");
    ASSERT_FALSE(doc_ice());
    press(keyseq{key::alt_l} + text("ice.ans\r"));
    ASSERT_EQ(doc_file(), "ice.ans");
    ASSERT_TRUE(doc_ice());
    EXPECT_EQ(row_text(1, ICE_MARK_COL, 3), "iCE");
    // Undo of the load: the drawing, its name and its mode as before, so
    // that a save offers the name of the drawing shown.
    press({key::alt_backspace});
    EXPECT_EQ(row_text(2, 1, 6), "Loaded");
    EXPECT_EQ(doc_file(), "pic.msg");
    EXPECT_FALSE(doc_ice());
    EXPECT_EQ(row_text(1, ICE_MARK_COL, 3), "   ");
    press({key::alt_r});
    EXPECT_EQ(row_text(2, 1, 5), "piece");
    EXPECT_EQ(doc_file(), "ice.ans");
    EXPECT_TRUE(doc_ice());
    EXPECT_EQ(row_text(1, ICE_MARK_COL, 3), "iCE");
    // A step that is no load leaves both alone.
    press(text("x") + keyseq{key::alt_backspace});
    EXPECT_EQ(doc_file(), "ice.ans");
    EXPECT_TRUE(doc_ice());
}

std::string titled_piece(const std::string& title) {
    std::string t = title;
    t.resize(35, ' ');
    std::string rec = "\x1a" "SAUCE00" + t + std::string(20 + 20, ' ') + "20270102";
    const unsigned char fields[] = {0, 0, 0, 0, 1, 1, 80, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    rec.append(reinterpret_cast<const char*>(fields), sizeof fields);
    rec.append(22, '\0');
    return "\x1b[0;31m" + title + "\r\n" + rec;
}

std::string sauce_title() {
    return doc_sauce() ? ansifmt::field_text(doc_sauce()->title) : std::string("(none)");
}

// The SAUCE record goes with the drawing it came with: a save as ANSI after
// undoing a load writes the earlier piece's record, not the loaded one's.
TEST_F(undo_keys, undoing_a_load_puts_back_the_sauce_record) {
    temp_dir::write("first.ans", titled_piece("First"));
    temp_dir::write("second.ans", titled_piece("Second"));
    press(keyseq{key::alt_l} + text("first.ans\r"));
    ASSERT_EQ(sauce_title(), "First");
    press(keyseq{key::alt_l} + text("second.ans\r"));
    ASSERT_EQ(sauce_title(), "Second");
    press({key::alt_backspace});
    EXPECT_EQ(sauce_title(), "First");
    press({key::alt_r});
    EXPECT_EQ(sauce_title(), "Second");
    press({key::alt_backspace, key::alt_backspace});
    EXPECT_EQ(sauce_title(), "(none)");  // the drawing before any load had none
    press({key::alt_r});
    EXPECT_EQ(sauce_title(), "First");
    // Typing keeps the record as it is.
    press(text("x") + keyseq{key::alt_backspace});
    EXPECT_EQ(sauce_title(), "First");
}

TEST_F(undo_keys, the_menu_undoes_and_redoes) {
    press(text("abc"));
    press(keyseq{key::esc} + text("EU"));
    EXPECT_EQ(row_text(2, 1, 4), "ab  ");
    press(keyseq{key::esc} + text("EU"));
    press(keyseq{key::esc} + text("ER"));
    EXPECT_EQ(row_text(2, 1, 4), "ab  ");
    EXPECT_EQ(undo_count(), 2u);
}

// A dropped line after undo and redo, in the middle of a block move (an
// open step): the emergency copy holds the drawing as the undo left it.
TEST_F(undo_keys, a_hang_up_in_a_step_after_undo_saves_the_drawing_as_it_stands) {
    const std::string bytes = drop_line_after(
        {key::alt_backspace, key::alt_backspace, key::alt_r, key::alt_backspace, key::home, key::alt_b, key::right,
         ' ', 'm', key::down, key::right},
        &keys);
    EXPECT_EQ(bytes.substr(0, 9), "\x03" "0DRAWING");
    EXPECT_NE(bytes.find("       row t\r\n"), std::string::npos) << bytes;  // two undone, one redone, undone
    EXPECT_EQ(bytes.find("MOVE BLOCK"), std::string::npos);
    EXPECT_FALSE(undo_open());
}

// Every kind of step, picked at random, with cursor moves between: undoing
// them all gives the start, redoing them all the end.
TEST_F(undo_keys, random_steps_round_trip) {
    const keyseq kinds[] = {
        text("Q"), text("ab"), {key::F5}, {key::backspace}, {key::tab}, {key::del}, {key::alt_i}, {key::alt_y},
        {key::alt_left}, {key::alt_right}, {key::ins}, {key::ctrl_up},
        keyseq{key::alt_b} + times(3, key::right) + times(2, key::down) + text(" m") + times(2, key::right) + text("\r"),
        keyseq{key::alt_b} + times(2, key::right) + text(" c") + times(3, key::down) + text("s") + times(2, key::left) + text("\r"),
        keyseq{key::alt_b} + times(4, key::right) + text(" d"),
        keyseq{key::alt_b} + times(5, key::right) + times(3, key::down) + text(" b1"),
        keyseq{key::alt_b} + times(5, key::right) + times(3, key::down) + text(" f%"),
        keyseq{key::alt_b} + times(5, key::right) + text(" m") + keyseq{key::down, key::esc},
        {key::alt_g}, keyseq{key::alt_c} + text("y"), keyseq{key::pgup, key::home, key::alt_m, key::right} + text("\r"),  // where the code fits
        keyseq{key::alt_o} + text("AB") + keyseq{key::alt_o}, keyseq{key::alt_l} + text("pic.msg\r"),
        keyseq{key::alt_l} + text("tall.msg\r"), keyseq{key::alt_h} + text("\r30\ry"), keyseq{key::alt_h} + text("\r120\r"),
        keyseq{key::alt_b} + times(27, key::down) + times(3, key::right) + text(" m") + times(2, key::down) + text("\r"),
    };
    const int walks[] = {key::up, key::down, key::left, key::right, key::home, key::end, key::pgdn, key::ctrl_end, key::ctrl_home};
    std::mt19937 rng(2022);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    press(busy);
    const editor_snap start = snap();
    reset_undo_state();
    int n_kinds = static_cast<int>(std::size(kinds));
    for (int i = 0; i < 150; ++i) {
        keyseq moves;
        for (int m = pick(6); m > 0; --m) moves.push_back(walks[pick(static_cast<int>(std::size(walks)))]);
        press(moves + kinds[pick(n_kinds)]);
    }
    const editor_snap end = snap();
    ASSERT_NE(end.rows, start.rows);
    const std::size_t steps = undo_count();
    ASSERT_GT(steps, 100u);
    for (std::size_t i = 0; i < steps; ++i) keys.press(key::alt_backspace);
    run_top();
    EXPECT_EQ(undo_count(), 0u);
    EXPECT_TRUE(snap().rows == start.rows);
    for (std::size_t i = 0; i < steps; ++i) keys.press(key::alt_r);
    run_top();
    EXPECT_TRUE(snap().rows == end.rows);
}

}  // namespace
