// What a drawing server does with the messages it gets, without sockets:
// the transport hands each connection's text in and sends what comes out.
//
// Edits are applied in the order they arrive, and every DRAW goes to every
// client, its sender included, so that each client learns where its own
// edit landed. The password, when there is one, is asked of every
// connection, with a nick or without. A connection without a nick watches:
// it gets the document and the edits, and what it sends is not applied.
// Anything that is not a well-formed message of the protocol, or does not
// fit the document, is ignored and counted.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/proto.h"

namespace net {

struct outgoing {
    int to = 0;
    std::shared_ptr<const std::string> text;
    bool close_after = false;  // the connection is closed once this is sent
};

class server_core {
public:
    server_core(document d, std::string password);

    // A new connection: its id.
    int open();
    // The text of one message from connection `id`.
    std::vector<outgoing> receive(int id, std::string_view text);
    // The connection has gone.
    std::vector<outgoing> close(int id);

    const document& doc() const { return doc_; }
    // Whether the document changed since the last saved().
    bool changed() const { return changed_; }
    void saved() { changed_ = false; }
    // Messages ignored as malformed, out of range or not allowed.
    long bad() const { return bad_; }
    std::size_t chat_lines() const { return chat_.size(); }
    // The most columns a canvas size takes (what the file it is written to
    // holds): a wider size is taken at this width, and sent so.
    void set_columns_max(int n) { columns_max_ = n; }
    // The clock for chat times (milliseconds since the epoch).
    void set_clock(std::function<long long()> now) { now_ = std::move(now); }

private:
    int columns_max_ = COLS_MAX;
    struct user {
        bool joined = false;  // past the handshake
        bool viewer = false;  // no nick
        std::string nick, group;
        int status = ACTIVE;
    };
    void to_all(std::vector<outgoing>& out, const std::string& t, int except = -1, bool nicks_only = false);
    std::vector<outgoing> handshake(int id, user& u, const json& data);

    document doc_;
    std::string password_;
    std::map<int, user> users_;
    std::vector<json> chat_;
    int next_id_ = 0;
    bool changed_ = false;
    long bad_ = 0;
    std::function<long long()> now_;
};

}  // namespace net
