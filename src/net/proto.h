// The drawing servers' collaboration protocol: JSON text messages
// {"type": N, "data": {...}} over a WebSocket. This module turns messages
// into text and back, checks every field and range of what arrives, and
// packs the document that a server sends a joining client (three run-length
// lists over the cells in row order). Pure functions over text; no sockets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace net {

using json = nlohmann::json;

enum msg : int {
    CONNECTED = 0,
    REFUSED = 1,
    JOIN = 2,
    LEAVE = 3,
    CURSOR = 4,
    SELECTION = 5,
    RESIZE_SELECTION = 6,
    OPERATION = 7,
    HIDE_CURSOR = 8,
    DRAW = 9,
    CHAT = 10,
    STATUS = 11,
    SAUCE = 12,
    ICE_COLORS = 13,
    USE_9PX_FONT = 14,
    CHANGE_FONT = 15,
    SET_CANVAS_SIZE = 16,
    PASTE_AS_SELECTION = 17,
    ROTATE = 18,
    FLIP_X = 19,
    FLIP_Y = 20,
    SET_BG = 21,
};
constexpr int MSG_TYPES = 22;

enum status : int { ACTIVE = 0, IDLE = 1, AWAY = 2, WEB = 3 };

// Limits of what is accepted from the other side.
constexpr std::size_t MSG_MAX = std::size_t{1} << 20;  // bytes of one message
constexpr int COLS_MAX = 2000;
constexpr int ROWS_MAX = 10000;
constexpr long CELLS_MAX = 4000000;  // columns * rows
constexpr std::size_t NICK_MAX = 64;
constexpr std::size_t TEXT_MAX = 4096;  // a chat line, a password, a font name
constexpr std::size_t COMMENTS_TEXT_MAX = 255 * 64;
constexpr int COORD_MAX = 1000000;      // a cursor's x or y
constexpr int DEPTH_MAX = 16;           // nesting of arrays and objects
constexpr std::size_t CHAT_KEPT = 32;

// One cell on the wire.
struct cell {
    uint8_t code = ' ';
    uint8_t fg = 7;
    uint8_t bg = 0;
    bool operator==(const cell&) const = default;
};
// An attribute byte (foreground in the low nibble, background and blink
// above) and back.
inline cell cell_of(unsigned char ch, unsigned char attr) {
    return {ch, static_cast<uint8_t>(attr & 15), static_cast<uint8_t>(attr >> 4)};
}
inline unsigned char attr_of(const cell& c) { return static_cast<unsigned char>(c.fg | (c.bg << 4)); }

struct rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const rgb&) const = default;
};
// The 16 DOS colours in VGA's 6-bit values.
std::array<rgb, 16> dos_palette();

// The document a server holds and sends.
struct document {
    int columns = 80;
    int rows = 25;
    std::string title, author, group, date;
    std::array<rgb, 16> palette = dos_palette();
    std::string font_name = "IBM VGA";
    bool ice_colors = false;
    bool use_9px_font = false;
    std::string comments;  // lines joined with "\n"
    int c64_background = 0;
    std::vector<cell> cells;  // rows * columns, row by row

    cell& at(int x, int y) { return cells[static_cast<std::size_t>(y) * columns + x]; }
    const cell& at(int x, int y) const { return cells[static_cast<std::size_t>(y) * columns + x]; }
    // Resizes keeping what is inside both sizes; new cells blank.
    void resize(int cols, int rws);
    bool operator==(const document&) const = default;
};
document blank_document(int columns, int rows);

// Run-length lists: [value, extra] covers extra + 1 cells.
json runs_of(const std::vector<uint8_t>& values);
// The values of a run list, exactly `count` of them; nullopt when the runs
// are malformed, a value is above `max`, or they cover more or fewer cells.
std::optional<std::vector<uint8_t>> values_of(const json& runs, std::size_t count, int max);

json doc_json(const document& d);
std::optional<document> doc_from_json(const json& j);

// A message that arrived, its fields checked: `type` is one of msg, `data`
// an object whose fields for that type have the right kinds and ranges
// (coordinates of DRAW are checked against the document by its holder).
struct message {
    int type = -1;
    json data;
    std::optional<document> doc;  // the document of a server's CONNECTED
};
// Which side sent the text: a client's messages and a server's differ in
// what they carry (the handshake, the document).
enum class from { client, server };
// nullopt for anything that is not a well-formed message of a known type.
std::optional<message> parse(std::string_view text, from side);

// The text of a message.
std::string text(int type, json data);

// Builders for the messages katro sends.
json block_json(const cell& c);
std::optional<cell> block_of(const json& j);

}  // namespace net
