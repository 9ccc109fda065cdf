/*
 * Writes a grid of 80-column cells as heart-code or plain ASCII text, counts what that saving
 * loses, and words the counts as a notice. count_losses follows the writers' rules for rows, saved
 * columns and trimmed blanks, and reads_back repeats the choice of codes in heart_text, so a
 * change to a writer needs the same change there. Counts pass through loss_items, item_list and
 * loss_sentence before wrap_words fits them to a width. Reading from bytes only filters them here
 * and leaves the parsing to the other read_heart.
 */
#include "format/heart.h"

#include <algorithm>

namespace heartfmt {

namespace {

// The rows a writer may walk: the rows asked for, as far as the grid holds.
int rows_in(std::span<const unsigned char> cells, int rows) {
    // A partial row at the end of the cells is left out, so the loops can read a full row each
    // time.
    int held = static_cast<int>(cells.size() / (COLS * 2));
    return std::clamp(rows, 0, held);
}

}  // namespace

void trim_blanks(std::string& line) {
    size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
}

std::string heart_text(std::span<const unsigned char> cells, int rows, const code_table& t) {
    std::string out;
    int n_rows = rows_in(cells, rows);
    for (int r = 0; r < n_rows; ++r) {
        const unsigned char* row = cells.data() + static_cast<size_t>(r) * COLS * 2;
        std::string line;
        size_t lead = std::string::npos;  // the bytes of codes before the first character
        // The complement differs from the first cell's attribute (7 gives 0xF8), so each row
        // starts with its own code and does not lean on the row before.
        int prev = ~row[1] & 0xFF;
        for (int k = 0; k < SAVED_COLS; ++k) {
            int ch = row[2 * k], attr = row[2 * k + 1];
            if (attr != prev) {
                // The literal is split because "\x030" would be read as one longer hex escape.
                if (attr == 0) line += "\x03"
                                       "0";
                // An entry without a code text writes no code: a lone byte 3
                // would swallow the character after it when read back.
                for (size_t n = 0; n < t.color.size(); ++n)
                    if (t.color[n] == attr && !t.heart[n].empty()) {
                        // Entries that share a colour all write their code, and the last one that
                        // selects a colour decides; reads_back counts on this.
                        line += '\x03';
                        line += t.heart[n];
                    }
            }
            prev = attr;
            // A zero character writes nothing, so the characters after it in the row move one
            // column left when read back.
            if (ch != 0) {
                if (lead == std::string::npos) lead = line.size();
                line += static_cast<char>(ch);
            }
        }
        if (lead == std::string::npos) lead = line.size();
        // A row of spaces in a colour whose code is "1" shrinks to byte 3 and "1", with lead 2,
        // and gets the six spaces. A row that says just "Hi" in a colour without a code is also 2
        // bytes long, but its lead is 0, so it stays.
        trim_blanks(line);
        // A row blank in one colour would be only the code of its first
        // cell, which reads back as no row at all: six spaces stand for it.
        if (line.size() == 2 && lead >= 2) line = "      ";
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string ascii_text(std::span<const unsigned char> cells, int rows) {
    std::string out;
    int n_rows = rows_in(cells, rows);
    for (int r = 0; r < n_rows; ++r) {
        const unsigned char* row = cells.data() + static_cast<size_t>(r) * COLS * 2;
        std::string line;
        for (int k = 0; k < SAVED_COLS; ++k)
            if (row[2 * k] != 0) line += static_cast<char>(row[2 * k]);
        trim_blanks(line);
        // Without these a blank row would be a bare CR LF.
        if (line.empty()) line = "       ";
        out += line;
        out += "\r\n";
    }
    return out;
}

namespace {

bool blank_char(int ch) { return ch == ' ' || ch == 0; }
// Foreground and blink do not count on a blank, since only a background makes it show.
bool holds_something(const unsigned char* cell) { return !blank_char(cell[0]) || (cell[1] & 0x70) != 0; }
// Byte 26 is missing here because count_losses tests it first and counts it apart.
bool reader_control(int ch) {
    return ch == 3 || ch == 0 || ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13;
}

// Whether the codes heart_text writes for a change to `attr` read back as
// `attr`: the last of them that selects anything must select it.
bool reads_back(int attr, const code_table& t) {
    // Follows heart_text's loop code by code. If two entries both start with "1", for colours 9
    // and 12, code_attr gives 12 for it, so a cell in colour 9 does not read back.
    int got = -1;
    if (attr == 0) got = code_attr('0', t);
    for (size_t n = 0; n < t.color.size(); ++n)
        if (t.color[n] == attr && !t.heart[n].empty())
            if (int a = code_attr(static_cast<unsigned char>(t.heart[n][0]), t); a >= 0) got = a;
    return got == attr;
}

std::string count_of(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<std::string> loss_items(const heart_losses& l) {
    std::vector<std::string> items;
    if (l.col80) items.push_back(count_of(l.col80, "cell in column 80", "cells in column 80"));
    if (l.controls) items.push_back(std::to_string(l.controls) + " of byte 3, 0 or control");
    if (l.ctrl_z) items.push_back(std::to_string(l.ctrl_z) + " of byte 26");
    if (l.colours) items.push_back(std::to_string(l.colours) + " in colours with no code");
    if (l.backgrounds) items.push_back(count_of(l.backgrounds, "trimmed background", "trimmed backgrounds"));
    if (l.rows_below) items.push_back(count_of(l.rows_below, "row below", "rows below"));
    if (l.tinted) items.push_back(count_of(l.tinted, "cell in colour", "cells in colour"));
    if (l.past_80) items.push_back(count_of(l.past_80, "cell past column 80", "cells past column 80"));
    return items;
}

namespace {

constexpr const char* LOSS_LEAD = "Saved. Lost: ";

}  // namespace

namespace {

// The counts for a heart-code file (`t` given) or an ASCII file (none).
heart_losses count_losses(std::span<const unsigned char> cells, int rows, const code_table* t) {
    heart_losses l;
    // The walk covers every row held, not just those saved, so that rows below the saved ones can
    // be counted.
    int held = static_cast<int>(cells.size() / (COLS * 2));
    int n_rows = rows_in(cells, rows);
    // Remembers the answer for each attribute, so the table is searched once for an attribute and
    // not for each cell.
    std::array<signed char, 256> back{};  // 0 unknown, 1 reads back, -1 does not
    for (int r = 0; r < held; ++r) {
        const unsigned char* row = cells.data() + static_cast<size_t>(r) * COLS * 2;
        if (r >= n_rows) {
            bool any = false;
            for (int k = 0; k < COLS && !any; ++k) any = holds_something(row + 2 * k);
            l.rows_below += any;
            continue;
        }
        l.col80 += holds_something(row + 2 * SAVED_COLS);
        // Blanks after this column are trimmed by heart_text and lose their background; up to it a
        // cell can lose only its colour. With "AB" and then spaces on blue, last is 1 and the
        // spaces from column 2 on count as backgrounds.
        int last = -1;  // the last column the line keeps a character of
        for (int k = 0; k < SAVED_COLS; ++k)
            if (!blank_char(row[2 * k])) last = k;
        for (int k = 0; k < SAVED_COLS; ++k) {
            int ch = row[2 * k], attr = row[2 * k + 1];
            // The tests are in order of weight and each cell counts under one heading at most: a
            // control character in a colour without a code is only a control.
            if (ch == 26) {
                ++l.ctrl_z;
            } else if (reader_control(ch)) {
                ++l.controls;
            } else if (!t) {
                // Light grey and white pass as plain text; a letter in attribute 10 counts, a
                // space in it does not.
                bool plain = attr == 7 || attr == 15;
                l.tinted += holds_something(row + 2 * k) && !plain;
            } else if (k > last) {
                l.backgrounds += (attr & 0x70) != 0;
            } else if (ch != ' ' || (attr & 0x70) != 0) {
                signed char& b = back[static_cast<size_t>(attr)];
                if (b == 0) b = reads_back(attr, *t) ? 1 : -1;
                l.colours += b < 0;
            }
        }
    }
    return l;
}

}  // namespace

heart_losses losses_of(std::span<const unsigned char> cells, int rows, const code_table& t) {
    return count_losses(cells, rows, &t);
}

heart_losses ascii_losses_of(std::span<const unsigned char> cells, int rows) {
    return count_losses(cells, rows, nullptr);
}

std::vector<std::string> wrap_words(const std::string& text, std::size_t width, std::size_t max_lines) {
    std::vector<std::string> lines;
    // The shortening below needs room for three dots and at least one character.
    if (width < 4 || max_lines == 0) return lines;
    // Word by word into lines of at most `width`.
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // The 1 is the space between the words: at width 10, "Saved." and "Lost:" need 6 + 1 + 5 =
        // 12, so the second starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        // A word longer than the width is cut, and its rest is not carried to the next line.
        line += word.substr(0, width);
    }
    if (!line.empty()) lines.push_back(line);
    if (lines.size() > max_lines) {
        lines.resize(max_lines);
        std::string& tail = lines.back();
        // The dots mark dropped lines and stay within the width: at 10, "and fonts" becomes "and
        // fon...".
        tail = tail.substr(0, std::min(tail.size(), width - 3)) + "...";
    }
    return lines;
}

std::vector<std::string> loss_lines(const heart_losses& l, std::size_t width, std::size_t max_lines) {
    if (l.none()) return {};
    return wrap_words(loss_text(l), width, max_lines);
}

std::string loss_list(const heart_losses& l) { return item_list(loss_items(l)); }

std::string item_list(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // Three items read "a, b and c", two read "a and b".
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

std::string loss_sentence(const std::vector<std::string>& items) {
    // No losses give an empty string, not a lead with nothing after it.
    if (items.empty()) return {};
    return LOSS_LEAD + item_list(items) + ".";
}

std::string loss_text(const heart_losses& l) { return loss_sentence(loss_items(l)); }

// Looks at the first byte of each entry only, and the last match wins. An entry without text
// counts as code 0. The mask keeps colours in 0 to 255, so -1 can only mean no match.
int code_attr(int code, const code_table& t) {
    int attr = -1;
    for (size_t n = 0; n < t.heart.size(); ++n) {
        int first = t.heart[n].empty() ? 0 : static_cast<unsigned char>(t.heart[n][0]);
        if (code == first) attr = t.color[n] & 0xFF;
    }
    return attr;
}

heart_screen read_heart(std::span<const unsigned char> bytes, const code_table& t, bool section, int view,
                        int max_rows, int clear_attr) {
    std::size_t at = 0;
    auto next = [&]() -> int {
        while (at < bytes.size()) {
            const int c = bytes[at++];
            if (c == 13) continue;
            if (c == 26) {
                // Moving to the end makes later calls return -1 too. As every byte passes through
                // here, a Ctrl-Z ends the text even right after a byte 3.
                at = bytes.size();
                return -1;
            }
            return c;
        }
        return -1;
    };
    return read_heart(next, t, section, view, max_rows, clear_attr);
}

}  // namespace heartfmt
