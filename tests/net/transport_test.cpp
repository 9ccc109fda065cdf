/*
 * Runs the real server in a thread of its own and connects three clients to it over loopback
 * sockets, then checks that all drawings agree and that a signal ends the server. Each client is a
 * socket plus a client_core, and pump carries arrived messages from the first to the second. Since
 * timing varies here, the waits are polling loops with an upper limit. A separate table checks how
 * URLs are split and which are refused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "net/client.h"
#include "net/server.h"
#include "net/wsclient.h"
#include "net/wsserver.h"

using namespace net;

namespace {

// One client over a real socket: its core and its connection.
struct peer_client {
    // joined turns true with CONNECTED alone; after a refusal it stays false.
    ws_client ws;
    client_core core;
    bool joined = false;

    // Takes what arrived; false once the connection has ended.
    bool pump() {
        bool closed = false;
        std::string why;
        // Messages that came in together with the end of the connection are still handled, since
        // closed is looked at after the loop.
        for (const std::string& t : ws.take(closed, why)) {
            auto m = parse(t, from::server);
            if (!m) continue;
            std::vector<std::pair<int, int>> cells;
            if (m->type == CONNECTED) {
                core.start(*m);
                joined = true;
            } else {
                core.receive(*m, cells);
            }
        }
        return !closed;
    }
};

}  // namespace

// katro's server on a loopback port and three clients drawing at random over
// the same cells at once, with pauses of their own: once every client's own
// edits are back, all four drawings are the same. SIGTERM ends the server
// after one last write-back.
TEST(Transport, ThreeClientsOverSocketsEndWithTheServersDrawing) {
    server_core core(blank_document(8, 2), "");
    serve_settings set;
    // Port 0 lets the system pick a free port; the real number arrives through the first callback.
    set.port = 0;
    // 100 seconds, well beyond the waits below, so that the signal is what triggers the
    // write-back.
    set.save_every_ms = 100000;
    // Written by the server thread and read by this one, hence atomic. The signal starts at -1 to
    // tell "never called" from a real value.
    std::atomic<int> port{0};
    std::atomic<int> last_sig{-1};
    std::thread server([&] {
        std::string error;
        run_server(
            core, set, [&](int p) { port = p; }, [&](int sig) { last_sig = sig; }, error);
    });
    // Waits up to 500 x 10 ms = 5 s for the port, which also shows that the server is running
    // before anything connects to it.
    for (int i = 0; i < 500 && port == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(port.load(), 0);

    ws_url u{false, "127.0.0.1", std::to_string(port.load()), "/"};
    constexpr int N = 3;
    peer_client c[N];
    for (int i = 0; i < N; ++i) {
        c[i].ws.open(u);
        c[i].ws.send(text(CONNECTED, {{"nick", "c" + std::to_string(i)}, {"group", ""}, {"pass", ""}}));
    }
    for (int round = 0; round < 500; ++round) {
        bool all = true;
        for (auto& p : c) {
            // Each client is pumped in every round, also when an earlier one has not joined yet.
            p.pump();
            all = all && p.joined;
        }
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto& p : c) ASSERT_TRUE(p.joined);
    EXPECT_TRUE(c[0].core.echoes);

    std::mt19937 rng(33);
    for (int step = 0; step < 900; ++step) {
        peer_client& p = c[rng() % N];
        cell v{static_cast<uint8_t>('a' + rng() % 4), static_cast<uint8_t>(rng() % 16), 0};
        std::string t = p.core.draw(static_cast<int>(rng() % 8), static_cast<int>(rng() % 2), v);
        if (!t.empty()) p.ws.send(t);
        // About one step in seven pauses for less than 2 ms, and one in five pumps a random
        // client, so that arriving edits mix with drawing.
        if (rng() % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
        if (rng() % 5 == 0) c[rng() % N].pump();
    }
    // Every client until nothing is pending and nothing more arrives.
    for (int round = 0; round < 1000; ++round) {
        bool settled = true;
        for (auto& p : c) {
            p.pump();
            settled = settled && p.core.pending() == 0;
        }
        if (settled) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Nothing pending means a client's own edits are back, but edits by others made later may
    // still be on their way. The pause and the last pump bring them in.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto& p : c) p.pump();
    std::raise(SIGTERM);
    // The server thread uses core until it ends, so the document is read after the join.
    server.join();
    EXPECT_EQ(last_sig.load(), SIGTERM);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(c[i].core.pending(), 0u) << i;
        EXPECT_EQ(c[i].core.doc.cells, core.doc().cells) << "client " << i;
    }
}

TEST(Transport, Urls) {
    struct row {
        const char* url;
        bool ok;
        bool tls;
        const char* host;
        const char* port;
        const char* target;
    };
    // A missing port becomes 8000 for ws and 443 for wss, and a missing path becomes "/". IPv6
    // brackets are stripped from the host. Refused are another scheme, an empty host, a port above
    // 65535 or with a letter in it, and a space in the path.
    const row rows[] = {
        {"ws://localhost:8000/art", true, false, "localhost", "8000", "/art"},
        {"ws://127.0.0.1", true, false, "127.0.0.1", "8000", "/"},
        {"wss://example.org/x/y", true, true, "example.org", "443", "/x/y"},
        {"ws://[::1]:9000/p", true, false, "::1", "9000", "/p"},
        {"http://h/", false, false, "", "", ""},
        {"ws://:80/", false, false, "", "", ""},
        {"ws://h:99999/", false, false, "", "", ""},
        {"ws://h:80x/", false, false, "", "", ""},
        {"ws://h/a b", false, false, "", "", ""},
    };
    for (const row& r : rows) {
        auto u = parse_url(r.url);
        ASSERT_EQ(u.has_value(), r.ok) << r.url;
        // A refused URL has no parts to compare; the blanks in its row are fillers.
        if (!u) continue;
        EXPECT_EQ(u->tls, r.tls) << r.url;
        EXPECT_EQ(u->host, r.host) << r.url;
        EXPECT_EQ(u->port, r.port) << r.url;
        EXPECT_EQ(u->target, r.target) << r.url;
    }
}
