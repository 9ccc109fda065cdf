#include "net/proto.h"

#include <algorithm>
#include <climits>

namespace net {

std::array<rgb, 16> dos_palette() {
    return {{{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
             {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}}};
}

void document::resize(int cols, int rws) {
    std::vector<cell> out(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rws));
    for (int y = 0; y < std::min(rows, rws); ++y)
        for (int x = 0; x < std::min(columns, cols); ++x)
            out[static_cast<std::size_t>(y) * cols + x] = at(x, y);
    cells = std::move(out);
    columns = cols;
    rows = rws;
}

document blank_document(int columns, int rows) {
    document d;
    d.columns = columns;
    d.rows = rows;
    d.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), cell{});
    return d;
}

json runs_of(const std::vector<uint8_t>& values) {
    json out = json::array();
    std::size_t i = 0;
    while (i < values.size()) {
        std::size_t j = i + 1;
        while (j < values.size() && values[j] == values[i]) ++j;
        out.push_back(json::array({values[i], j - i - 1}));
        i = j;
    }
    return out;
}

namespace {

bool int_in(const json& j, long long lo, long long hi) {
    if (!j.is_number_integer()) return false;
    long long v = j.is_number_unsigned() ? (j.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)
                                                ? LLONG_MAX
                                                : static_cast<long long>(j.get<unsigned long long>()))
                                         : j.get<long long>();
    return v >= lo && v <= hi;
}

bool has_int(const json& d, const char* k, long long lo, long long hi) {
    auto it = d.find(k);
    return it != d.end() && int_in(*it, lo, hi);
}

bool has_str(const json& d, const char* k, std::size_t max) {
    auto it = d.find(k);
    return it != d.end() && it->is_string() && it->get_ref<const std::string&>().size() <= max;
}

// Absent, null, or a string of at most max bytes.
bool opt_str(const json& d, const char* k, std::size_t max) {
    auto it = d.find(k);
    return it == d.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().size() <= max);
}

bool has_bool(const json& d, const char* k) {
    auto it = d.find(k);
    return it != d.end() && it->is_boolean();
}

bool has_id(const json& d) { return has_int(d, "id", 0, INT_MAX); }
bool opt_id(const json& d) { return !d.contains("id") || d["id"].is_null() || has_id(d); }

bool xy_ok(const json& d) { return has_int(d, "x", 0, COORD_MAX) && has_int(d, "y", 0, COORD_MAX); }

bool blocks_ok(const json& d) {
    auto it = d.find("blocks");
    if (it == d.end() || !it->is_object()) return false;
    const json& b = *it;
    if (!has_int(b, "columns", 1, COLS_MAX) || !has_int(b, "rows", 1, ROWS_MAX)) return false;
    long n = b["columns"].get<long>() * b["rows"].get<long>();
    if (n > CELLS_MAX) return false;
    auto data = b.find("data");
    if (data == b.end() || !data->is_array() || static_cast<long>(data->size()) != n) return false;
    return std::all_of(data->begin(), data->end(), [](const json& c) { return block_of(c).has_value(); });
}

bool user_ok(const json& u) {
    return u.is_object() && has_id(u) && opt_str(u, "nick", NICK_MAX) && opt_str(u, "group", NICK_MAX) &&
           (!u.contains("status") || has_int(u, "status", 0, 3));
}

bool chat_ok(const json& c) {
    return c.is_object() && opt_id(c) && opt_str(c, "nick", NICK_MAX) && opt_str(c, "group", NICK_MAX) &&
           has_str(c, "text", TEXT_MAX);
}

bool sauce_ok(const json& d) {
    return has_str(d, "title", TEXT_MAX) && has_str(d, "author", TEXT_MAX) && has_str(d, "group", TEXT_MAX) &&
           has_str(d, "comments", COMMENTS_TEXT_MAX);
}

bool size_ok(const json& d) {
    return has_int(d, "columns", 1, COLS_MAX) && has_int(d, "rows", 1, ROWS_MAX) &&
           d["columns"].get<long>() * d["rows"].get<long>() <= CELLS_MAX;
}

// The fields that both sides send alike (the id apart).
bool body_ok(int type, const json& d) {
    switch (type) {
    case CURSOR:
    case SELECTION:
    case OPERATION: return xy_ok(d);
    case RESIZE_SELECTION:
    case HIDE_CURSOR:
    case ROTATE:
    case FLIP_X:
    case FLIP_Y:
    case SET_BG: return true;
    case DRAW: return xy_ok(d) && d.contains("block") && block_of(d["block"]).has_value();
    case CHAT: return chat_ok(d);
    case STATUS: return has_int(d, "status", 0, 3);
    case SAUCE: return sauce_ok(d);
    case ICE_COLORS:
    case USE_9PX_FONT: return has_bool(d, "value");
    case CHANGE_FONT: return has_str(d, "font_name", TEXT_MAX);
    case SET_CANVAS_SIZE: return size_ok(d);
    case PASTE_AS_SELECTION: return blocks_ok(d);
    default: return false;
    }
}

// Whether the nesting of arrays and objects stays within DEPTH_MAX, read
// before the parser sees the text.
bool shallow(std::string_view t) {
    int depth = 0;
    bool in_str = false, esc = false;
    for (char ch : t) {
        if (in_str) {
            if (esc) esc = false;
            else if (ch == '\\') esc = true;
            else if (ch == '"') in_str = false;
        } else if (ch == '"') {
            in_str = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > DEPTH_MAX) return false;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> values_of(const json& runs, std::size_t count, int max) {
    if (!runs.is_array()) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(count);
    for (const json& r : runs) {
        if (!r.is_array() || r.size() != 2 || !int_in(r[0], 0, max) || !int_in(r[1], 0, CELLS_MAX)) return std::nullopt;
        std::size_t n = r[1].get<std::size_t>() + 1;
        if (n > count - out.size()) return std::nullopt;
        out.insert(out.end(), n, static_cast<uint8_t>(r[0].get<int>()));
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

json block_json(const cell& c) { return {{"code", c.code}, {"fg", c.fg}, {"bg", c.bg}}; }

std::optional<cell> block_of(const json& j) {
    if (!j.is_object() || !has_int(j, "code", 0, 255) || !has_int(j, "fg", 0, 15) || !has_int(j, "bg", 0, 15))
        return std::nullopt;
    return cell{j["code"].get<uint8_t>(), j["fg"].get<uint8_t>(), j["bg"].get<uint8_t>()};
}

json doc_json(const document& d) {
    std::vector<uint8_t> code, fg, bg;
    code.reserve(d.cells.size());
    fg.reserve(d.cells.size());
    bg.reserve(d.cells.size());
    for (const cell& c : d.cells) {
        code.push_back(c.code);
        fg.push_back(c.fg);
        bg.push_back(c.bg);
    }
    json pal = json::array();
    for (const rgb& p : d.palette) pal.push_back({{"r", p.r}, {"g", p.g}, {"b", p.b}});
    return {{"columns", d.columns},
            {"rows", d.rows},
            {"title", d.title},
            {"author", d.author},
            {"group", d.group},
            {"date", d.date},
            {"palette", pal},
            {"font_name", d.font_name},
            {"ice_colors", d.ice_colors},
            {"use_9px_font", d.use_9px_font},
            {"comments", d.comments},
            {"c64_background", d.c64_background},
            {"compressed_data", {{"code", runs_of(code)}, {"fg", runs_of(fg)}, {"bg", runs_of(bg)}}}};
}

std::optional<document> doc_from_json(const json& j) {
    if (!j.is_object() || !size_ok(j)) return std::nullopt;
    document d;
    d.columns = j["columns"].get<int>();
    d.rows = j["rows"].get<int>();
    auto str = [&](const char* k, std::string& out, std::size_t max) {
        auto it = j.find(k);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string() || it->get_ref<const std::string&>().size() > max) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!str("title", d.title, TEXT_MAX) || !str("author", d.author, TEXT_MAX) || !str("group", d.group, TEXT_MAX) ||
        !str("date", d.date, TEXT_MAX) || !str("font_name", d.font_name, TEXT_MAX) ||
        !str("comments", d.comments, COMMENTS_TEXT_MAX))
        return std::nullopt;
    auto flag = [&](const char* k, bool& out) {
        auto it = j.find(k);
        if (it == j.end() || it->is_null()) return true;
        if (it->is_boolean()) out = it->get<bool>();
        else if (int_in(*it, 0, 1)) out = it->get<int>() == 1;
        else return false;
        return true;
    };
    if (!flag("ice_colors", d.ice_colors) || !flag("use_9px_font", d.use_9px_font)) return std::nullopt;
    if (auto it = j.find("c64_background"); it != j.end() && !it->is_null()) {
        if (!int_in(*it, 0, 15)) return std::nullopt;
        d.c64_background = it->get<int>();
    }
    if (auto it = j.find("palette"); it != j.end() && !it->is_null()) {
        if (!it->is_array() || it->size() != 16) return std::nullopt;
        for (std::size_t i = 0; i < 16; ++i) {
            const json& p = (*it)[i];
            if (!p.is_object() || !has_int(p, "r", 0, 63) || !has_int(p, "g", 0, 63) || !has_int(p, "b", 0, 63))
                return std::nullopt;
            d.palette[i] = {p["r"].get<int>(), p["g"].get<int>(), p["b"].get<int>()};
        }
    }
    auto cd = j.find("compressed_data");
    if (cd == j.end() || !cd->is_object()) return std::nullopt;
    std::size_t n = static_cast<std::size_t>(d.columns) * static_cast<std::size_t>(d.rows);
    auto list = [&](const char* k, int max) -> std::optional<std::vector<uint8_t>> {
        auto it = cd->find(k);
        if (it == cd->end()) return std::nullopt;
        return values_of(*it, n, max);
    };
    auto code = list("code", 255), fg = list("fg", 15), bg = list("bg", 15);
    if (!code || !fg || !bg) return std::nullopt;
    d.cells.resize(n);
    for (std::size_t i = 0; i < n; ++i) d.cells[i] = {(*code)[i], (*fg)[i], (*bg)[i]};
    return d;
}

std::optional<message> parse(std::string_view t, from side) {
    if (t.size() > MSG_MAX || !shallow(t)) return std::nullopt;
    json j = json::parse(t.begin(), t.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !has_int(j, "type", 0, MSG_TYPES - 1)) return std::nullopt;
    message m;
    m.type = j["type"].get<int>();
    auto d = j.find("data");
    if (d == j.end() || d->is_null()) m.data = json::object();
    else if (d->is_object()) m.data = std::move(*d);
    else return std::nullopt;
    const json& data = m.data;
    bool ok = false;
    if (side == from::client) {
        switch (m.type) {
        case CONNECTED:
            ok = opt_str(data, "nick", NICK_MAX) && opt_str(data, "group", NICK_MAX) && opt_str(data, "pass", TEXT_MAX);
            break;
        case REFUSED:
        case JOIN:
        case LEAVE: ok = false; break;
        default: ok = opt_id(data) && body_ok(m.type, data);
        }
    } else {
        switch (m.type) {
        case CONNECTED: {
            if (!has_id(data)) break;
            auto doc = data.find("doc");
            if (doc == data.end()) break;
            m.doc = doc_from_json(*doc);
            if (!m.doc) break;
            m.data.erase("doc");  // held once, as m.doc
            auto users = data.find("users");
            if (users != data.end() && !(users->is_array() && std::all_of(users->begin(), users->end(), user_ok)))
                break;
            auto chat = data.find("chat_history");
            if (chat != data.end() && !(chat->is_array() && chat->size() <= 1000 &&
                                        std::all_of(chat->begin(), chat->end(), chat_ok)))
                break;
            ok = !data.contains("status") || has_int(data, "status", 0, 3);
            break;
        }
        case REFUSED: ok = opt_str(data, "reason", TEXT_MAX); break;
        case JOIN: ok = user_ok(data); break;
        case LEAVE: ok = has_id(data); break;
        case DRAW: ok = opt_id(data) && body_ok(m.type, data); break;
        default: ok = has_id(data) && body_ok(m.type, data);
        }
    }
    if (!ok) return std::nullopt;
    return m;
}

std::string text(int type, json data) {
    json j = {{"type", type}, {"data", std::move(data)}};
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace net
