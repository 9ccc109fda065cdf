/*
 * Drives server_core and client_core directly, without sockets or threads, by handing message
 * texts from one to the other. A connection starts with open, then a hello through receive; later
 * calls to receive or close return the messages to send, each addressed to a connection id. The
 * tests look at those messages and at the server's document to check passwords, who hears what,
 * refused input, chat history, canvas size and convergence. The convergence test plays the network
 * itself, with queues between three clients and one server.
 */
#include <gtest/gtest.h>

#include <random>

#include "net/client.h"
#include "net/server.h"

using namespace net;

namespace {

// Outgoing messages to one connection, as parsed by a client.
std::vector<message> for_id(const std::vector<outgoing>& out, int id) {
    // Keeps the order of sending. The parse result is used without a check, so what the server
    // addresses to this id has to parse as a server message.
    std::vector<message> got;
    for (const outgoing& o : out)
        if (o.to == id) got.push_back(*parse(*o.text, from::server));
    return got;
}

std::string hello(const char* nick, const char* pass) {
    // A null argument leaves the key out altogether, which is not the same as an empty string:
    // without a nick the connection becomes a watcher.
    json d = json::object();
    if (nick) d["nick"] = nick;
    if (pass) d["pass"] = pass;
    return text(CONNECTED, d);
}

}  // namespace

// Every kind of connection gives the password: with a nick, without, and a
// connection that gives none or a wrong one is refused and draws nothing.
TEST(Server, PasswordForEveryConnection) {
    // Null means the hello does not carry that field. The flag tells whether the server lets the
    // connection in.
    struct row {
        const char* nick;
        const char* pass;
        bool in;
    };
    const row rows[] = {{"a", "pw", true}, {"a", "no", false}, {"a", nullptr, false},
                        {nullptr, "pw", true}, {nullptr, "no", false}, {nullptr, nullptr, false}};
    for (const row& r : rows) {
        // A new server for each row, so a cell drawn or a changed flag set by one row cannot leak
        // into the next.
        server_core s(blank_document(80, 25), "pw");
        int id = s.open();
        auto out = s.receive(id, hello(r.nick, r.pass));
        // One reply either way, CONNECTED or REFUSED, since no other connection exists to be told.
        ASSERT_EQ(out.size(), 1u);
        auto m = parse(*out[0].text, from::server);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->type, r.in ? CONNECTED : REFUSED);
        // The core closes nothing itself here: it marks the refusal, and the code that owns the
        // connection closes it after sending.
        EXPECT_EQ(out[0].close_after, !r.in);
        if (!r.in) {
            EXPECT_EQ(m->data["reason"], "Invalid password");
        }
        // Sent in every row, even after a refusal, since the id has not been closed. The core has
        // to ignore it on its own, without relying on the connection being gone.
        s.receive(id, text(DRAW, {{"x", 0}, {"y", 0}, {"block", block_json({65, 1, 1})}}));
        // Only a user let in with a nick draws; a watcher only watches.
        bool draws = r.in && r.nick;
        EXPECT_EQ(s.doc().at(0, 0), draws ? (cell{65, 1, 1}) : cell{}) << (r.nick ? r.nick : "-") << (r.pass ? r.pass : "-");
        EXPECT_EQ(s.changed(), draws);
    }
}

TEST(Server, DrawGoesToEveryoneSenderIncluded) {
    // With an empty password the server lets in a hello that carries no pass.
    server_core s(blank_document(80, 25), "");
    // The third connection becomes the watcher, as its hello has no nick.
    int a = s.open(), b = s.open(), v = s.open();
    s.receive(a, hello("a", nullptr));
    auto join = s.receive(b, hello("b", nullptr));
    auto jm = for_id(join, a);
    ASSERT_EQ(jm.size(), 1u);
    EXPECT_EQ(jm[0].type, JOIN);
    EXPECT_EQ(jm[0].data["nick"], "b");
    auto vhello = s.receive(v, hello(nullptr, nullptr));
    // The single message is the watcher's own reply; a JOIN to the two others would make it three.
    ASSERT_EQ(vhello.size(), 1u);  // a watcher is not announced
    auto vm = parse(*vhello[0].text, from::server);
    EXPECT_FALSE(vm->data.contains("users"));

    // (79, 24) is the last cell of an 80 by 25 canvas, as coordinates start at 0.
    auto out = s.receive(a, text(DRAW, {{"id", 99}, {"x", 79}, {"y", 24}, {"block", block_json({66, 2, 3})}}));
    for (int id : {a, b, v}) {
        auto got = for_id(out, id);
        ASSERT_EQ(got.size(), 1u) << id;
        EXPECT_EQ(got[0].type, DRAW);
        EXPECT_EQ(got[0].data["id"], a);  // the sender's real id, not the one it claimed
    }
    EXPECT_EQ(s.doc().at(79, 24), (cell{66, 2, 3}));
    EXPECT_TRUE(s.changed());
    // The cursor goes to the others with a nick only.
    out = s.receive(a, text(CURSOR, {{"x", 1}, {"y", 2}}));
    EXPECT_EQ(for_id(out, a).size(), 0u);
    EXPECT_EQ(for_id(out, b).size(), 1u);
    EXPECT_EQ(for_id(out, v).size(), 0u);
    // The LEAVE comes out of close as its return value, so a caller that drops the result leaves
    // the others without the news.
    out = s.close(b);
    EXPECT_EQ(for_id(out, a).size(), 1u);
    EXPECT_EQ(for_id(out, a)[0].type, LEAVE);
}

TEST(Server, BadMessagesChangeNothing) {
    server_core s(blank_document(80, 25), "");
    int a = s.open();
    // Counted as bad too, which is the extra 1 in the total below.
    s.receive(a, text(DRAW, {{"x", 0}, {"y", 0}, {"block", block_json({65, 1, 1})}}));  // before the handshake
    s.receive(a, hello("a", nullptr));
    // The draws at x 80 and y 25 are well formed and miss the canvas by one cell, so they test the
    // bounds of the server's document. The last two entries are messages of known types that do
    // not belong here: a JOIN from a client, and a second hello on a connection already let in.
    const std::string bad[] = {
        "nonsense",
        text(DRAW, {{"x", 80}, {"y", 0}, {"block", block_json({65, 1, 1})}}),
        text(DRAW, {{"x", 0}, {"y", 25}, {"block", block_json({65, 1, 1})}}),
        text(DRAW, {{"x", 0}, {"y", 0}, {"block", {{"code", 65}, {"fg", 1}, {"bg", 16}}}}),
        text(30, json::object()),
        text(JOIN, {{"id", 0}, {"nick", "x"}}),
        hello("again", nullptr),
    };
    // An empty result means nobody is told, not even the sender.
    for (const std::string& t : bad) EXPECT_TRUE(s.receive(a, t).empty()) << t;
    // Seven texts plus the early draw make 8. A new entry in the list is counted by itself.
    EXPECT_EQ(s.bad(), 1 + static_cast<long>(std::size(bad)));
    EXPECT_EQ(s.doc(), blank_document(80, 25));
    EXPECT_FALSE(s.changed());
}

TEST(Server, ChatKeepsTheLast32) {
    server_core s(blank_document(80, 25), "");
    // A fixed clock makes the time stored with each chat line predictable.
    s.set_clock([] { return 1234LL; });
    int a = s.open();
    s.receive(a, hello("a", nullptr));
    for (int i = 0; i < 40; ++i) s.receive(a, text(CHAT, {{"text", "line " + std::to_string(i)}}));
    int b = s.open();
    auto out = s.receive(b, hello("b", nullptr));
    auto m = for_id(out, b);
    ASSERT_EQ(m.size(), 1u);
    const json& h = m[0].data["chat_history"];
    ASSERT_EQ(h.size(), 32u);
    EXPECT_EQ(h[0]["text"], "line 8");
    EXPECT_EQ(h[31]["text"], "line 39");
    // The chat message carried just a text, so the nick in the history comes from what the server
    // knows about the connection.
    EXPECT_EQ(h[31]["nick"], "a");
    EXPECT_EQ(h[31]["time"], 1234);
    // The newcomer is not in its own user list.
    ASSERT_EQ(m[0].data["users"].size(), 1u);
    EXPECT_EQ(m[0].data["users"][0]["nick"], "a");
}

TEST(Server, DocumentFieldsAndSize) {
    server_core s(blank_document(80, 25), "");
    int a = s.open();
    s.receive(a, hello("a", nullptr));
    s.receive(a, text(SAUCE, {{"title", "T"}, {"author", "A"}, {"group", "G"}, {"comments", "c1\nc2"}}));
    s.receive(a, text(ICE_COLORS, {{"value", true}}));
    // Has to come before the draw: (159, 29) is the last cell of 160 by 30 and lies outside the
    // original 80 by 25, so the draw landing also proves the resize.
    s.receive(a, text(SET_CANVAS_SIZE, {{"columns", 160}, {"rows", 30}}));
    s.receive(a, text(DRAW, {{"x", 159}, {"y", 29}, {"block", block_json({1, 2, 3})}}));
    EXPECT_EQ(s.doc().title, "T");
    EXPECT_EQ(s.doc().comments, "c1\nc2");
    EXPECT_TRUE(s.doc().ice_colors);
    EXPECT_EQ(s.doc().columns, 160);
    EXPECT_EQ(s.doc().at(159, 29), (cell{1, 2, 3}));
    // Wider than the file written back holds: taken, and told, at its most.
    s.set_columns_max(1000);
    // A second user joins to see what is broadcast. It has to be given the 1000 columns really
    // taken, not the 1500 asked for, or its canvas would differ from the server's.
    int b = s.open();
    s.receive(b, hello("b", nullptr));
    auto out = s.receive(a, text(SET_CANVAS_SIZE, {{"columns", 1500}, {"rows", 30}}));
    EXPECT_EQ(s.doc().columns, 1000);
    auto told = for_id(out, b);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].data["columns"], 1000);
}

// Three clients draw over the same few cells; each client's messages reach
// the server, and the server's reach each client, after random delays (each
// link keeps its order, as a socket does). Once everything is delivered,
// every client holds the server's drawing.
TEST(Server, ClientsConvergeAfterAnyInterleaving) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The seed alone decides the run and is printed on failure, so a failing order can be run
        // again. A 4 by 2 canvas has just 8 cells, which makes the clients overwrite each other
        // often.
        std::mt19937 rng(seed);
        server_core s(blank_document(4, 2), "");
        constexpr int N = 3;
        client_core c[N];
        int ids[N];
        std::vector<std::string> up[N], down[N];  // in flight, oldest first
        for (int i = 0; i < N; ++i) {
            ids[i] = s.open();
            // The reply to a hello also holds JOINs for clients already in. The search stops at i
            // because later ids are not set yet.
            for (const outgoing& o : s.receive(ids[i], hello("u", nullptr)))
                for (int k = 0; k <= i; ++k)
                    if (o.to == ids[k]) down[k].push_back(*o.text);
        }
        auto deliver_down = [&](int k) {
            auto m = parse(down[k].front(), from::server);
            // Removed before the check, because ASSERT_TRUE leaves just this lambda: a message
            // that fails to parse would otherwise stay at the front and the final drain would
            // never end.
            down[k].erase(down[k].begin());
            ASSERT_TRUE(m);
            std::vector<std::pair<int, int>> cells;
            if (m->type == CONNECTED) c[k].start(*m);
            else c[k].receive(*m, cells);
        };
        auto deliver_up = [&](int k) {
            std::string t = up[k].front();
            up[k].erase(up[k].begin());
            for (const outgoing& o : s.receive(ids[k], t))
                for (int j = 0; j < N; ++j)
                    if (o.to == ids[j]) down[j].push_back(*o.text);
        };
        // A negative id means the client has not been started. Each one is brought to its
        // CONNECTED first, since it has no document to draw on before; JOINs behind it stay
        // queued.
        for (int k = 0; k < N; ++k)
            while (c[k].id < 0) deliver_down(k);
        // Each step picks a client and does one of three things: draw, deliver its oldest message
        // to the server, or deliver the oldest one waiting for it. Drawing while deliveries lag is
        // what makes edits cross on the way.
        for (int step = 0; step < 600; ++step) {
            int k = static_cast<int>(rng() % N);
            switch (rng() % 3) {
            case 0: {
                cell v{static_cast<uint8_t>('a' + rng() % 5), static_cast<uint8_t>(rng() % 16), 0};
                std::string t = c[k].draw(static_cast<int>(rng() % 4), static_cast<int>(rng() % 2), v);
                // An empty text means there is nothing to send.
                if (!t.empty()) up[k].push_back(t);
                break;
            }
            case 1:
                if (!up[k].empty()) deliver_up(k);
                break;
            default:
                if (!down[k].empty()) deliver_down(k);
            }
        }
        bool any = true;
        // Delivering one message up can add to every client's queue, so the loop stops after a
        // full pass that moved nothing, not when one queue runs empty.
        while (any) {
            any = false;
            for (int k = 0; k < N; ++k) {
                if (!up[k].empty()) deliver_up(k), any = true;
                if (!down[k].empty()) deliver_down(k), any = true;
            }
        }
        for (int k = 0; k < N; ++k) {
            EXPECT_EQ(c[k].doc.cells, s.doc().cells) << "seed " << seed << " client " << k;
            // Nothing pending means that each of the client's own edits has come back from the
            // server.
            EXPECT_EQ(c[k].pending(), 0u);
        }
    }
}

// A server that never sends a client its own edits back: every DRAW that
// arrives is applied, and own edits stay.
TEST(Server, ClientOfAServerThatDoesNotEcho) {
    client_core c;
    message hi;
    hi.type = CONNECTED;
    // The greeting is built by hand with an id and nothing else, and from it the client takes the
    // server for one that does not echo. With the real server the transport test finds echoes
    // true.
    hi.data = {{"id", 1}};
    hi.doc = blank_document(4, 1);
    c.start(hi);
    EXPECT_FALSE(c.echoes);
    EXPECT_FALSE(c.draw(0, 0, {65, 7, 0}).empty());
    // The edit is sent but not kept as pending, as no echo will come to settle it.
    EXPECT_EQ(c.pending(), 0u);
    std::vector<std::pair<int, int>> cells;
    auto m = parse(text(DRAW, {{"id", 2}, {"x", 1}, {"y", 0}, {"block", block_json({66, 7, 0})}}), from::server);
    // The result names the kind of change and the list receives the changed cells: one entry, for
    // the other user's cell.
    EXPECT_EQ(c.receive(*m, cells), client_core::GOT_CELLS);
    EXPECT_EQ(c.doc.at(0, 0).code, 65);
    EXPECT_EQ(c.doc.at(1, 0).code, 66);
    ASSERT_EQ(cells.size(), 1u);
}
