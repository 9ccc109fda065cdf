// The scene's binary formats: XBin (header, palette, font, compressed
// cells) and BIN (the bare character and attribute pairs of screen memory).
#include "format/board.h"
#include "format/boardtext.h"

#include <algorithm>
#include <cstring>

#include "format/ansi.h"

namespace boardfmt {

namespace {

constexpr std::size_t XB_HEADER = 11;
constexpr int XB_PALETTE = 1, XB_FONT = 2, XB_COMPRESS = 4, XB_NONBLINK = 8, XB_512 = 16;
constexpr std::size_t PALETTE_SIZE = 48;
constexpr int BIN_WIDTH = 160;

int le16(std::span<const unsigned char> b, std::size_t at) { return b[at] | b[at + 1] << 8; }

void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// The rows of `width` cells a reading keeps of `rows`.
int rows_kept(long rows, int width, int rows_max) {
    long most = std::min<long>(std::clamp(rows_max, 0, ansifmt::ROWS_HELD_MAX), CELLS_MAX / std::max(width, 1));
    return static_cast<int>(std::clamp(rows, 0L, most));
}

// Sizes the screen for a file `width` columns wide and `rows` rows tall
// (what it keeps of them) and fills it with blanks.
void size_cells(screen& s, int width, long rows, int rows_max) {
    s.cols = std::min(width, WIDTH_MAX);
    s.text_cols = width > s.cols ? width : 0;
    s.rows = rows_kept(rows, width, rows_max);
    s.rows_in_text = rows;
    s.cells.resize(static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(s.cols) * 2);
    for (std::size_t i = 0; i < s.cells.size(); i += 2) {
        s.cells[i] = ' ';
        s.cells[i + 1] = 7;
    }
}

// Where the cells of a file `width` columns wide go in a screen that keeps
// its first s.cols columns and s.rows rows.
struct cell_sink {
    screen& s;
    long width;
    long n = 0;  // cells of the file placed so far
    bool full() const { return n >= width * s.rows; }
    void put(unsigned char ch, unsigned char attr) {
        long row = n / width, col = n % width;
        ++n;
        if (row >= s.rows || col >= s.cols) return;
        std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(s.cols) + static_cast<std::size_t>(col)) * 2;
        s.cells[at] = ch;
        s.cells[at + 1] = attr;
    }
};

}  // namespace

screen read_xbin(std::span<const unsigned char> bytes, int rows_max) {
    screen s;
    std::size_t end = bytes.size();
    std::optional<ansifmt::sauce> record = ansifmt::read_sauce(bytes, end);
    auto b = bytes.first(end);
    if (b.size() < XB_HEADER || std::memcmp(b.data(), "XBIN\x1a", 5) != 0) {
        s.error = "not an XBin file (no XBIN header)";
        return s;
    }
    int width = le16(b, 5), height = le16(b, 7), font_height = b[9], flags = b[10];
    if (width == 0) {
        s.error = "an XBin file of no columns";
        return s;
    }
    if (font_height == 0 || font_height > 32) {
        if (flags & XB_FONT) {
            s.error = "an XBin font of " + std::to_string(font_height) + " pixel rows";
            return s;
        }
        font_height = 16;
    }
    std::size_t at = XB_HEADER;
    if (flags & XB_PALETTE) {
        if (b.size() - at < PALETTE_SIZE) {
            s.error = "an XBin file cut short in its palette";
            return s;
        }
        for (std::size_t i = 0; i < PALETTE_SIZE; ++i) s.palette.push_back(b[at + i] & 63);
        at += PALETTE_SIZE;
    }
    if (flags & XB_FONT) {
        std::size_t size = static_cast<std::size_t>(font_height) * ((flags & XB_512) ? 512 : 256);
        if (b.size() - at < size) {
            s.error = "an XBin file cut short in its font";
            return s;
        }
        s.font.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    s.font_height = font_height;
    s.ice = (flags & XB_NONBLINK) != 0;
    s.record = record;
    size_cells(s, width, height, rows_max);
    cell_sink sink{s, width};
    auto data = b.subspan(at);
    std::size_t i = 0;
    if (!(flags & XB_COMPRESS)) {
        for (; i + 1 < data.size() && !sink.full(); i += 2) sink.put(data[i], data[i + 1]);
        return s;
    }
    // Runs of 1..64 cells: a byte of kind (top two bits) and count - 1, then
    // the cells (kind 0), one character and the attributes (1), one attribute
    // and the characters (2), or one cell for all (3).
    while (i < data.size() && !sink.full()) {
        int kind = data[i] >> 6, n = (data[i] & 63) + 1;
        ++i;
        switch (kind) {
        case 0:
            for (int k = 0; k < n && i + 1 < data.size(); ++k, i += 2) sink.put(data[i], data[i + 1]);
            break;
        case 1: {
            if (i >= data.size()) return s;
            unsigned char ch = data[i++];
            for (int k = 0; k < n && i < data.size(); ++k) sink.put(ch, data[i++]);
            break;
        }
        case 2: {
            if (i >= data.size()) return s;
            unsigned char attr = data[i++];
            for (int k = 0; k < n && i < data.size(); ++k) sink.put(data[i++], attr);
            break;
        }
        default:
            if (i + 1 >= data.size()) return s;
            for (int k = 0; k < n; ++k) sink.put(data[i], data[i + 1]);
            i += 2;
            break;
        }
    }
    return s;
}

namespace {

// One row of cells compressed into runs that stay within the row.
void compress_row(std::string& out, const unsigned char* row, int cols) {
    auto same = [&](int a, int b) { return row[2 * a] == row[2 * b] && row[2 * a + 1] == row[2 * b + 1]; };
    auto run = [&](int k, auto eq) {
        int n = 1;
        while (k + n < cols && n < 64 && eq(k, k + n)) ++n;
        return n;
    };
    auto same_char = [&](int a, int b) { return row[2 * a] == row[2 * b]; };
    auto same_attr = [&](int a, int b) { return row[2 * a + 1] == row[2 * b + 1]; };
    int k = 0;
    while (k < cols) {
        int both = run(k, same);
        if (both >= 2) {
            out += static_cast<char>(0xC0 | (both - 1));
            out += static_cast<char>(row[2 * k]);
            out += static_cast<char>(row[2 * k + 1]);
            k += both;
            continue;
        }
        int attrs = run(k, same_attr), chars = run(k, same_char);
        if (attrs >= 3 || chars >= 3) {
            bool by_attr = attrs >= chars;
            int n = by_attr ? attrs : chars;
            out += static_cast<char>((by_attr ? 0x80 : 0x40) | (n - 1));
            out += static_cast<char>(by_attr ? row[2 * k + 1] : row[2 * k]);
            for (int j = k; j < k + n; ++j) out += static_cast<char>(by_attr ? row[2 * j] : row[2 * j + 1]);
            k += n;
            continue;
        }
        // Plain cells up to the next run worth compressing.
        int n = 1;
        while (k + n < cols && n < 64 && run(k + n, same) < 2 && run(k + n, same_attr) < 3 && run(k + n, same_char) < 3)
            ++n;
        out += static_cast<char>(n - 1);
        for (int j = k; j < k + n; ++j) {
            out += static_cast<char>(row[2 * j]);
            out += static_cast<char>(row[2 * j + 1]);
        }
        k += n;
    }
}

}  // namespace

std::string xbin_file(const screen& s) {
    std::string out = "XBIN\x1a";
    int rows = std::min(s.rows, 0xFFFF);
    put16(out, std::min(s.cols, 0xFFFF));
    put16(out, rows);
    bool has_font = !s.font.empty();
    int font_height = has_font ? s.font_height : 16;
    int flags = XB_COMPRESS;
    if (s.palette.size() == PALETTE_SIZE) flags |= XB_PALETTE;
    if (has_font) flags |= XB_FONT;
    if (has_font && s.font.size() == static_cast<std::size_t>(font_height) * 512) flags |= XB_512;
    if (s.ice) flags |= XB_NONBLINK;
    out += static_cast<char>(font_height);
    out += static_cast<char>(flags);
    if (flags & XB_PALETTE) out.append(s.palette.begin(), s.palette.end());
    if (has_font) out.append(s.font.begin(), s.font.end());
    for (int r = 0; r < rows; ++r)
        compress_row(out, s.cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.cols) * 2, s.cols);
    if (!s.record) {
        // Bytes past the cells are not read.
        keep_off_sauce(out, '\0');
        return out;
    }
    ansifmt::sauce rec = *s.record;
    rec.filesize = static_cast<uint32_t>(out.size());
    rec.datatype = 6;
    rec.filetype = 0;
    rec.tinfo1 = static_cast<uint16_t>(std::min(s.cols, 0xFFFF));
    rec.tinfo2 = static_cast<uint16_t>(rows);
    rec.flags = 0;
    return out + ansifmt::sauce_bytes(rec);
}

screen read_bin(std::span<const unsigned char> bytes, int rows_max) {
    screen s;
    std::size_t end = bytes.size();
    s.record = ansifmt::read_sauce(bytes, end);
    auto data = bytes.first(end);
    int width = BIN_WIDTH;
    if (s.record) {
        if (s.record->datatype == 5 && s.record->filetype > 0) width = s.record->filetype * 2;
        else if (s.record->tinfo1 > 0) width = s.record->tinfo1;
        s.ice = ansifmt::ice_colors(*s.record);
    }
    long pairs = static_cast<long>(data.size() / 2);
    long rows = (pairs + width - 1) / width;
    size_cells(s, width, rows, rows_max);
    cell_sink sink{s, width};
    for (std::size_t i = 0; i + 1 < data.size() && !sink.full(); i += 2) sink.put(data[i], data[i + 1]);
    return s;
}

std::string bin_file(const screen& s) {
    int width = s.cols + (s.cols & 1);
    std::string out;
    out.reserve(static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(width) * 2 + 256);
    for (int r = 0; r < s.rows; ++r) {
        const unsigned char* row = s.cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.cols) * 2;
        out.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(s.cols) * 2);
        if (width != s.cols) out += " \x07";
    }
    ansifmt::sauce rec = s.record ? *s.record : ansifmt::sauce{};
    rec.filesize = static_cast<uint32_t>(out.size());
    rec.datatype = 5;
    // Binary text gives half its width as its file type (none past 510);
    // the first number holds the width too, as some viewers read it there.
    rec.filetype = static_cast<uint8_t>(width <= 510 ? width / 2 : 0);
    rec.tinfo1 = static_cast<uint16_t>(std::min(width, 0xFFFF));
    rec.tinfo2 = 0;
    rec.flags = static_cast<uint8_t>((rec.flags & ~1) | (s.ice ? 1 : 0));
    return out + ansifmt::sauce_bytes(rec);
}

}  // namespace boardfmt
