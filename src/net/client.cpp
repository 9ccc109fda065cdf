#include "net/client.h"

namespace net {

namespace {

std::string str_of(const json& d, const char* k) {
    auto it = d.find(k);
    return it != d.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void add_chat(std::deque<chat_line>& chats, const json& c) {
    chats.push_back({str_of(c, "nick"), str_of(c, "group"), str_of(c, "text")});
    while (chats.size() > CHAT_KEPT) chats.pop_front();
}

}  // namespace

void client_core::start(const message& m) {
    id = m.data["id"].get<int>();
    echoes = m.data.value("echo", false) == true;
    doc = *m.doc;
    pending_.clear();
    users.clear();
    chats.clear();
    if (auto it = m.data.find("users"); it != m.data.end())
        for (const json& u : *it) {
            int uid = u["id"].get<int>();
            if (uid == id) continue;
            users[uid] = {str_of(u, "nick"), str_of(u, "group"), u.value("status", 0), -1, -1};
        }
    if (auto it = m.data.find("chat_history"); it != m.data.end())
        for (const json& c : *it) add_chat(chats, c);
}

std::string client_core::draw(int x, int y, cell c) {
    if (x < 0 || y < 0 || x >= doc.columns || y >= doc.rows || doc.at(x, y) == c) return {};
    doc.at(x, y) = c;
    if (echoes) ++pending_[static_cast<std::size_t>(y) * doc.columns + x];
    return text(DRAW, {{"id", id}, {"x", x}, {"y", y}, {"block", block_json(c)}});
}

std::string client_core::cursor(int x, int y) const { return text(CURSOR, {{"id", id}, {"x", x}, {"y", y}}); }
std::string client_core::chat(const std::string& line) const {
    return text(CHAT, {{"id", id}, {"nick", nick}, {"group", group}, {"text", line}});
}
std::string client_core::status(int s) const { return text(STATUS, {{"id", id}, {"status", s}}); }
std::string client_core::sauce() const {
    return text(SAUCE, {{"id", id}, {"title", doc.title}, {"author", doc.author}, {"group", doc.group},
                        {"comments", doc.comments}});
}
std::string client_core::ice(bool on) const { return text(ICE_COLORS, {{"id", id}, {"value", on}}); }
std::string client_core::canvas_size(int columns, int rows) const {
    return text(SET_CANVAS_SIZE, {{"id", id}, {"columns", columns}, {"rows", rows}});
}

unsigned client_core::receive(const message& m, std::vector<std::pair<int, int>>& cells) {
    const json& d = m.data;
    int from = d.contains("id") && d["id"].is_number_integer() ? d["id"].get<int>() : -1;
    switch (m.type) {
    case DRAW: {
        int x = d["x"].get<int>(), y = d["y"].get<int>();
        if (x >= doc.columns || y >= doc.rows) return 0;
        cell c = *block_of(d["block"]);
        std::size_t at = static_cast<std::size_t>(y) * doc.columns + x;
        auto p = pending_.find(at);
        if (p != pending_.end()) {
            // Only the last own edit coming back settles the cell.
            if (from != id || --p->second > 0) return 0;
            pending_.erase(p);
        }
        if (doc.at(x, y) == c) return 0;
        doc.at(x, y) = c;
        cells.emplace_back(x, y);
        return GOT_CELLS;
    }
    case JOIN:
        if (from == id) return 0;
        users[from] = {str_of(d, "nick"), str_of(d, "group"), d.value("status", 0), -1, -1};
        return GOT_USERS;
    case LEAVE: return users.erase(from) ? GOT_USERS : 0u;
    case CURSOR:
    case SELECTION:
    case OPERATION:
    case HIDE_CURSOR: {
        if (from == id) return 0;
        peer& p = users[from];
        if (m.type == HIDE_CURSOR) p.x = p.y = -1;
        else {
            p.x = d["x"].get<int>();
            p.y = d["y"].get<int>();
        }
        return GOT_USERS;
    }
    case CHAT: add_chat(chats, d); return GOT_CHAT;
    case STATUS:
        if (auto it = users.find(from); it != users.end()) {
            it->second.status = d["status"].get<int>();
            return GOT_USERS;
        }
        return 0;
    case SAUCE:
        doc.title = d["title"].get<std::string>();
        doc.author = d["author"].get<std::string>();
        doc.group = d["group"].get<std::string>();
        doc.comments = d["comments"].get<std::string>();
        return GOT_DOC;
    case ICE_COLORS: doc.ice_colors = d["value"].get<bool>(); return GOT_DOC;
    case USE_9PX_FONT: doc.use_9px_font = d["value"].get<bool>(); return GOT_DOC;
    case CHANGE_FONT: doc.font_name = d["font_name"].get<std::string>(); return GOT_DOC;
    case SET_CANVAS_SIZE: {
        int c = d["columns"].get<int>(), r = d["rows"].get<int>();
        if (c == doc.columns && r == doc.rows) return 0;
        doc.resize(c, r);
        // Pending cells keep their place only in an unchanged width.
        pending_.clear();
        return GOT_SIZE | GOT_CELLS;
    }
    default: return 0;
    }
}

}  // namespace net
