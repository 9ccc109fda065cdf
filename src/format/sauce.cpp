/*
 * Converts between a SAUCE record at the end of a byte buffer and a struct of its fields. Reading
 * works backwards from the end: the record is found first, its comment count then locates the
 * block before it, and what remains in front is the text. Writing emits the same parts front to
 * back. Both directions rely on the same fixed field widths, so a change to one needs the matching
 * change in the other.
 */
#include "format/sauce.h"

#include <algorithm>

namespace ansifmt {

namespace {

constexpr std::size_t COMNT_LEN = 5;  // "COMNT"

std::string field(std::span<const unsigned char> rec, std::size_t at, std::size_t len) {
    return std::string(reinterpret_cast<const char*>(rec.data() + at), len);
}

uint16_t le16(std::span<const unsigned char> rec, std::size_t at) {
    return static_cast<uint16_t>(rec[at] | rec[at + 1] << 8);
}

uint32_t le32(std::span<const unsigned char> rec, std::size_t at) {
    // Each byte is widened before the shift, since a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(rec[at]) | static_cast<uint32_t>(rec[at + 1]) << 8 |
           static_cast<uint32_t>(rec[at + 2]) << 16 | static_cast<uint32_t>(rec[at + 3]) << 24;
}

void put_field(std::string& out, const std::string& s, std::size_t len) {
    // Cutting and padding to exactly len keeps every later field at its offset.
    std::string f = s.substr(0, len);
    f.resize(len, ' ');
    out += f;
}

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string field_text(const std::string& f) {
    // The length 2 is given explicitly because the zero byte would otherwise end the literal and
    // leave only the space in the set.
    std::size_t end = f.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : f.substr(0, end + 1);
}

std::optional<sauce> read_sauce(std::span<const unsigned char> bytes, std::size_t& text_end) {
    // Set before the early returns, so a caller can use it even when no record is found.
    text_end = bytes.size();
    if (bytes.size() < SAUCE_SIZE) return std::nullopt;
    std::size_t at = bytes.size() - SAUCE_SIZE;
    auto rec = bytes.subspan(at, SAUCE_SIZE);
    if (field(rec, 0, 5) != "SAUCE") return std::nullopt;
    sauce s;
    s.version = field(rec, 5, 2);
    s.title = field(rec, 7, 35);
    s.author = field(rec, 42, 20);
    s.group = field(rec, 62, 20);
    s.date = field(rec, 82, 8);
    s.filesize = le32(rec, 90);
    s.datatype = rec[94];
    s.filetype = rec[95];
    s.tinfo1 = le16(rec, 96);
    s.tinfo2 = le16(rec, 98);
    s.tinfo3 = le16(rec, 100);
    s.tinfo4 = le16(rec, 102);
    std::size_t n = rec[104];
    s.flags = rec[105];
    s.tinfos = field(rec, 106, 22);
    // The comment block stands right before the record; a count that does
    // not match one is taken as no comments.
    std::size_t block = COMNT_LEN + n * COMMENT_LEN;
    // The size test must precede the subtraction, which would wrap on a short file. With two
    // comments the block takes 5 + 2 * 64 = 133 bytes.
    if (n > 0 && at >= block && field(bytes.subspan(at - block, COMNT_LEN), 0, COMNT_LEN) == "COMNT") {
        at -= block;
        for (std::size_t i = 0; i < n; ++i)
            s.comments.push_back(field(bytes, at + COMNT_LEN + i * COMMENT_LEN, COMMENT_LEN));
    }
    // Checked only after the comment block is passed, as the Ctrl-Z stands before both; just one
    // is removed.
    if (at > 0 && bytes[at - 1] == 26) --at;
    text_end = at;
    return s;
}

std::string sauce_bytes(const sauce& s) {
    std::string out = "\x1a";
    // The count is stored in one byte, so comments past 255 are left out.
    std::size_t n = std::min(s.comments.size(), COMMENTS_MAX);
    if (n > 0) {
        out += "COMNT";
        for (std::size_t i = 0; i < n; ++i) put_field(out, s.comments[i], COMMENT_LEN);
    }
    out += "SAUCE";
    put_field(out, s.version, 2);
    put_field(out, s.title, 35);
    put_field(out, s.author, 20);
    put_field(out, s.group, 20);
    put_field(out, s.date, 8);
    put32(out, s.filesize);
    out += static_cast<char>(s.datatype);
    out += static_cast<char>(s.filetype);
    put16(out, s.tinfo1);
    put16(out, s.tinfo2);
    put16(out, s.tinfo3);
    put16(out, s.tinfo4);
    out += static_cast<char>(n);
    out += static_cast<char>(s.flags);
    // Padded with zero bytes, unlike the space-padded fields above. These 22 bytes follow the
    // first 106 and complete the 128.
    std::string fontname = s.tinfos.substr(0, 22);
    fontname.resize(22, '\0');
    out += fontname;
    return out;
}

}  // namespace ansifmt
