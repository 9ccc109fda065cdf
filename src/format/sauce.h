// The SAUCE record that art files carry at their end: 128 bytes after a
// Ctrl-Z, optionally preceded by a comment block ("COMNT" and 64-byte lines).
// Pure functions over bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ansifmt {

constexpr std::size_t SAUCE_SIZE = 128;
constexpr std::size_t COMMENT_LEN = 64;
constexpr std::size_t COMMENTS_MAX = 255;

// The fields as stored; the text fields keep their fixed widths and their
// padding, so that a record read and written back is the same bytes.
struct sauce {
    std::string version = "00";  // 2
    std::string title;           // 35
    std::string author;          // 20
    std::string group;           // 20
    std::string date;            // 8, CCYYMMDD
    uint32_t filesize = 0;       // bytes of the text before the Ctrl-Z
    uint8_t datatype = 1;        // 1: character data
    uint8_t filetype = 1;        // 1: ANSI
    uint16_t tinfo1 = 0;         // width for character data
    uint16_t tinfo2 = 0;         // rows for character data
    uint16_t tinfo3 = 0;
    uint16_t tinfo4 = 0;
    uint8_t flags = 0;           // bit 0: iCE colours (blink bit is a bright background)
    std::string tinfos;          // 22, font name
    std::vector<std::string> comments;  // 64 bytes each
};

// A field's text without its padding (trailing spaces and zero bytes).
std::string field_text(const std::string& field);

// Whether the blink bit means a bright background.
inline bool ice_colors(const sauce& s) { return (s.flags & 1) != 0; }

// The record at the end of `bytes`, if there is one. `text_end` is set to
// where the text ends: before the comment block and the record, and before
// the Ctrl-Z in front of them; the whole length when there is no record.
std::optional<sauce> read_sauce(std::span<const unsigned char> bytes, std::size_t& text_end);

// The bytes that follow a text: Ctrl-Z, the comment block when there are
// comments, the record. Fields are padded (or cut) to their widths.
std::string sauce_bytes(const sauce& s);

}  // namespace ansifmt
