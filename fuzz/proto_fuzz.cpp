// Any text as a message to a server and to a client: no crash; a server's
// document keeps its size and cells unless a well-formed message changed
// them; a client that takes a CONNECTED document holds what it says, and a
// document read back from its own text is the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/client.h"
#include "net/server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view t(reinterpret_cast<const char*>(data), size);
    net::server_core s(net::blank_document(4, 3), "");
    int id = s.open();
    s.receive(id, net::text(net::CONNECTED, {{"nick", "f"}}));
    s.receive(id, t);
    const net::document& d = s.doc();
    if (d.cells.size() != static_cast<size_t>(d.columns) * static_cast<size_t>(d.rows)) std::abort();

    auto m = net::parse(t, net::from::server);
    if (!m) return 0;
    net::client_core c;
    if (m->type == net::CONNECTED) {
        c.start(*m);
        if (c.doc.cells.size() != static_cast<size_t>(c.doc.columns) * static_cast<size_t>(c.doc.rows)) std::abort();
        auto back = net::doc_from_json(net::doc_json(c.doc));
        if (!back || !(*back == c.doc)) std::abort();
    } else {
        net::message hi;
        hi.type = net::CONNECTED;
        hi.data = {{"id", 1}, {"echo", true}};
        hi.doc = net::blank_document(4, 3);
        c.start(hi);
        std::vector<std::pair<int, int>> cells;
        c.receive(*m, cells);
        for (auto [x, y] : cells)
            if (x < 0 || y < 0 || x >= c.doc.columns || y >= c.doc.rows) std::abort();
    }
    return 0;
}
