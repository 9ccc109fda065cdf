#include "net/server.h"

#include <algorithm>
#include <chrono>

namespace net {

namespace {

std::shared_ptr<const std::string> shared(std::string s) { return std::make_shared<const std::string>(std::move(s)); }

std::string str_or_empty(const json& d, const char* k) {
    auto it = d.find(k);
    return it != d.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

server_core::server_core(document d, std::string password) : doc_(std::move(d)), password_(std::move(password)) {
    now_ = [] {
        using namespace std::chrono;
        return static_cast<long long>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
}

int server_core::open() {
    int id = next_id_++;
    users_[id] = user{};
    return id;
}

void server_core::to_all(std::vector<outgoing>& out, const std::string& t, int except, bool nicks_only) {
    auto s = shared(t);
    for (const auto& [id, u] : users_)
        if (u.joined && id != except && (!nicks_only || !u.viewer)) out.push_back({id, s, false});
}

std::vector<outgoing> server_core::handshake(int id, user& u, const json& data) {
    std::vector<outgoing> out;
    if (!password_.empty() && str_or_empty(data, "pass") != password_) {
        out.push_back({id, shared(text(REFUSED, {{"reason", "Invalid password"}})), true});
        return out;
    }
    u.nick = str_or_empty(data, "nick");
    u.group = str_or_empty(data, "group");
    u.viewer = u.nick.empty();
    u.joined = true;
    json reply = {{"id", id}, {"doc", doc_json(doc_)}, {"echo", true}};
    if (!u.viewer) {
        json users = json::array();
        for (const auto& [oid, o] : users_)
            if (oid != id && o.joined && !o.viewer)
                users.push_back({{"id", oid}, {"nick", o.nick}, {"group", o.group}, {"status", o.status}});
        reply["users"] = std::move(users);
        reply["chat_history"] = chat_;
        reply["status"] = u.status;
    }
    out.push_back({id, shared(text(CONNECTED, std::move(reply))), false});
    if (!u.viewer)
        to_all(out, text(JOIN, {{"id", id}, {"nick", u.nick}, {"group", u.group}, {"status", u.status}}), id);
    return out;
}

std::vector<outgoing> server_core::receive(int id, std::string_view t) {
    std::vector<outgoing> out;
    auto it = users_.find(id);
    if (it == users_.end()) return out;
    user& u = it->second;
    auto m = parse(t, from::client);
    if (!m) {
        ++bad_;
        return out;
    }
    if (!u.joined) {
        if (m->type == CONNECTED) return handshake(id, u, m->data);
        ++bad_;
        return out;
    }
    // A watcher's messages change nothing; nor does a second handshake.
    if (u.viewer || m->type == CONNECTED) {
        ++bad_;
        return out;
    }
    json& d = m->data;
    d["id"] = id;  // whatever the client put there
    switch (m->type) {
    case CURSOR:
    case SELECTION:
    case OPERATION:
    case HIDE_CURSOR:
    case PASTE_AS_SELECTION:
    case ROTATE:
    case FLIP_X:
    case FLIP_Y: to_all(out, text(m->type, std::move(d)), id, true); break;
    case DRAW: {
        int x = d["x"].get<int>(), y = d["y"].get<int>();
        if (x >= doc_.columns || y >= doc_.rows) {
            ++bad_;
            break;
        }
        cell c = *block_of(d["block"]);
        if (!(doc_.at(x, y) == c)) {
            doc_.at(x, y) = c;
            changed_ = true;
        }
        to_all(out, text(DRAW, {{"id", id}, {"x", x}, {"y", y}, {"block", block_json(c)}}));
        break;
    }
    case CHAT: {
        json line = {{"id", id}, {"nick", u.nick}, {"group", u.group}, {"text", d["text"]}};
        to_all(out, text(CHAT, line));
        line["time"] = now_();
        chat_.push_back(std::move(line));
        if (chat_.size() > CHAT_KEPT) chat_.erase(chat_.begin());
        break;
    }
    case STATUS:
        u.status = d["status"].get<int>();
        to_all(out, text(STATUS, {{"id", id}, {"status", u.status}}));
        break;
    case SAUCE:
        doc_.title = d["title"].get<std::string>();
        doc_.author = d["author"].get<std::string>();
        doc_.group = d["group"].get<std::string>();
        doc_.comments = d["comments"].get<std::string>();
        changed_ = true;
        to_all(out, text(SAUCE, {{"id", id},
                                 {"title", doc_.title},
                                 {"author", doc_.author},
                                 {"group", doc_.group},
                                 {"comments", doc_.comments}}));
        break;
    case ICE_COLORS:
    case USE_9PX_FONT: {
        bool v = d["value"].get<bool>();
        bool& field = m->type == ICE_COLORS ? doc_.ice_colors : doc_.use_9px_font;
        if (field != v) changed_ = true;
        field = v;
        to_all(out, text(m->type, {{"id", id}, {"value", v}}));
        break;
    }
    case CHANGE_FONT:
        if (doc_.font_name != d["font_name"].get<std::string>()) changed_ = true;
        doc_.font_name = d["font_name"].get<std::string>();
        to_all(out, text(CHANGE_FONT, {{"id", id}, {"font_name", doc_.font_name}}));
        break;
    case SET_CANVAS_SIZE: {
        int c = std::min(d["columns"].get<int>(), columns_max_), r = d["rows"].get<int>();
        if (c != doc_.columns || r != doc_.rows) {
            doc_.resize(c, r);
            changed_ = true;
        }
        to_all(out, text(SET_CANVAS_SIZE, {{"id", id}, {"columns", c}, {"rows", r}}));
        break;
    }
    case RESIZE_SELECTION:
    case SET_BG: break;
    default: ++bad_;
    }
    return out;
}

std::vector<outgoing> server_core::close(int id) {
    std::vector<outgoing> out;
    auto it = users_.find(id);
    if (it == users_.end()) return out;
    bool told = it->second.joined && !it->second.viewer;
    users_.erase(it);
    if (told) to_all(out, text(LEAVE, {{"id", id}}));
    return out;
}

}  // namespace net
