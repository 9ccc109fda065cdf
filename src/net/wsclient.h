// A client's socket: a WebSocket (ws://, or wss:// through OpenSSL with the
// system's certificates) on a thread of its own. Messages that arrive wait
// in a queue; a pipe becomes readable when there are any, so that the key
// wait can watch it beside the terminal. Sending never blocks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

struct ws_url {
    bool tls = false;
    std::string host, port, target;
};
// ws://HOST[:PORT][/PATH] or wss://...; nullopt for anything else. The port
// defaults to 8000 for ws:// and 443 for wss://, the path to "/".
std::optional<ws_url> parse_url(const std::string& url);

class ws_client {
public:
    ws_client();
    ~ws_client();
    ws_client(const ws_client&) = delete;
    ws_client& operator=(const ws_client&) = delete;

    // Starts connecting; what happens is told through the queue.
    void open(const ws_url& u);
    void send(std::string text);
    // The messages received since the last call, in order. `closed` is set
    // once the connection has ended (or failed), with the reason.
    std::vector<std::string> take(bool& closed, std::string& why);
    // Readable while messages or the end wait to be taken.
    int wait_fd() const;
    // Waits up to ms for something to take.
    bool wait(int ms) const;
    void close();

    struct impl;

private:
    std::unique_ptr<impl> p_;
};

}  // namespace net
