// A client's side of a drawing server, without sockets: the document as
// this client holds it, who else is there, the chat, and the client's own
// edits that the server has not yet sent back.
//
// Against a server that sends every DRAW to every client, the sender
// included (it says "echo" in its handshake), an own edit counts as
// pending for its cell until it comes back: what arrives for that cell
// meanwhile is not shown (the server applies the own edit after it, so it
// would be overwritten anyway), and when the last own edit of the cell
// comes back the server's cell is taken. Every such client ends with the
// server's drawing, whatever the interleaving. Against a server that sends
// nothing back every DRAW that arrives is applied at once.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/proto.h"

namespace net {

struct peer {
    std::string nick, group;
    int status = ACTIVE;
    int x = -1, y = -1;  // the cursor, -1 when not known or hidden
};

struct chat_line {
    std::string nick, group, text;
};

class client_core {
public:
    // The server's CONNECTED message (parsed from the server side).
    void start(const message& connected);

    // Own edit of a cell inside the document: applied at once; the DRAW to
    // send, or empty when the cell already was c.
    std::string draw(int x, int y, cell c);
    std::string cursor(int x, int y) const;
    std::string chat(const std::string& line) const;
    std::string status(int s) const;
    std::string sauce() const;
    std::string ice(bool on) const;
    std::string canvas_size(int columns, int rows) const;

    // What a message from the server changed.
    enum : unsigned { GOT_CELLS = 1, GOT_USERS = 2, GOT_CHAT = 4, GOT_DOC = 8, GOT_SIZE = 16 };
    // Cells whose shown contents changed are appended to `cells` (x, y).
    unsigned receive(const message& m, std::vector<std::pair<int, int>>& cells);

    int id = -1;
    bool echoes = false;
    std::string nick, group;  // this client's, for its CHAT messages
    document doc;
    std::map<int, peer> users;
    std::deque<chat_line> chats;  // the last CHAT_KEPT
    std::size_t pending() const { return pending_.size(); }

private:
    std::unordered_map<std::size_t, int> pending_;  // cell index -> own edits not back yet
};

}  // namespace net
