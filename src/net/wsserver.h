// The server's sockets: WebSocket connections on one thread, each one's
// text handed to a server_core and what comes out sent. A message longer
// than MSG_MAX is read to its end and dropped (counted as bad); a client
// that sends more than FLOOD_RATE messages a second has its reading slowed
// to that rate, the others are not; a client that reads too little for
// what it is sent (more than QUEUE_MAX bytes waiting) is closed.
#pragma once

#include <functional>
#include <string>

#include "net/server.h"

namespace net {

constexpr double FLOOD_RATE = 2000;       // messages a second, per client
constexpr double FLOOD_BURST = 4000;
constexpr std::size_t QUEUE_MAX = std::size_t{256} << 20;

struct serve_settings {
    std::string bind = "127.0.0.1";
    int port = 8000;            // 0: any free port
    std::string path = "/";     // the request target served
    bool root_too = false;      // "/" is served as well
    int save_every_ms = 60000;  // how often `tick` is called
};

// Runs until SIGTERM, SIGINT or SIGHUP. `listening` is called once with the
// port bound; `tick` every save_every_ms and once more at the end (with the
// signal's number, 0 for a timer). Returns 0, or 1 with `error` set when the
// address cannot be bound.
int run_server(server_core& core, const serve_settings& s, const std::function<void(int port)>& listening,
               const std::function<void(int sig)>& tick, std::string& error);

// Bad messages dropped by the transport (over MSG_MAX), over the run.
long transport_bad();

}  // namespace net
