#include "format/heart.h"

#include <algorithm>

namespace heartfmt {

namespace {

// The rows a writer may walk: the rows asked for, as far as the grid holds.
int rows_in(std::span<const unsigned char> cells, int rows) {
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
        int prev = ~row[1] & 0xFF;
        for (int k = 0; k < SAVED_COLS; ++k) {
            int ch = row[2 * k], attr = row[2 * k + 1];
            if (attr != prev) {
                if (attr == 0) line += "\x03"
                                       "0";
                // An entry without a code text writes no code: a lone byte 3
                // would swallow the character after it when read back.
                for (size_t n = 0; n < t.color.size(); ++n)
                    if (t.color[n] == attr && !t.heart[n].empty()) {
                        line += '\x03';
                        line += t.heart[n];
                    }
            }
            prev = attr;
            if (ch != 0) {
                if (lead == std::string::npos) lead = line.size();
                line += static_cast<char>(ch);
            }
        }
        if (lead == std::string::npos) lead = line.size();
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
        if (line.empty()) line = "       ";
        out += line;
        out += "\r\n";
    }
    return out;
}

int code_attr(int code, const code_table& t) {
    int attr = -1;
    for (size_t n = 0; n < t.heart.size(); ++n) {
        int first = t.heart[n].empty() ? 0 : static_cast<unsigned char>(t.heart[n][0]);
        if (code == first) attr = t.color[n] & 0xFF;
    }
    return attr;
}

}  // namespace heartfmt
