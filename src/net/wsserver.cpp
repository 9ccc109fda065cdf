#include "net/wsserver.h"

#include <chrono>
#include <csignal>
#include <deque>
#include <map>
#include <memory>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace net {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using clock_t_ = std::chrono::steady_clock;

long dropped_big = 0;

class session;

// What the sessions share: the core and who is connected.
struct hub {
    server_core& core;
    std::string path;
    bool root_too;
    std::map<int, std::weak_ptr<session>> live;
    void deliver(const std::vector<outgoing>& out);
};

class session : public std::enable_shared_from_this<session> {
public:
    session(tcp::socket s, hub& h) : ws_(std::move(s)), hub_(h), timer_(ws_.get_executor()) {}

    void start() {
        http::async_read(ws_.next_layer(), buf_, req_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_request(ec); });
    }

    void send(std::shared_ptr<const std::string> t, bool close_after) {
        if (closing_) return;
        queued_ += t->size();
        if (queued_ > QUEUE_MAX) {
            stop();
            return;
        }
        q_.push_back({std::move(t), close_after});
        if (q_.size() == 1) write_next();
    }

private:
    struct item {
        std::shared_ptr<const std::string> text;
        bool close_after;
    };

    void on_request(beast::error_code ec) {
        if (ec) return;
        std::string target(req_.target());
        if (auto q = target.find('?'); q != std::string::npos) target.resize(q);
        if (!websocket::is_upgrade(req_) || (target != hub_.path && !(hub_.root_too && target == "/"))) {
            beast::error_code ignored;
            ws_.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
            return;
        }
        ws_.read_message_max(std::uint64_t{64} << 20);
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.async_accept(req_, [self = shared_from_this()](beast::error_code e) {
            if (e) return;
            self->id_ = self->hub_.core.open();
            self->hub_.live[self->id_] = self->weak_from_this();
            self->joined_ = true;
            self->last_ = clock_t_::now();
            self->buf_.clear();
            self->read();
        });
    }

    void read() {
        ws_.async_read_some(buf_, 65536, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->on_read(ec);
        });
    }

    void on_read(beast::error_code ec) {
        if (ec) {
            stop();
            return;
        }
        if (buf_.size() > MSG_MAX) {
            too_big_ = true;
            buf_.consume(buf_.size());
        }
        if (!ws_.is_message_done()) {
            read();
            return;
        }
        if (too_big_ || !ws_.got_text()) {
            too_big_ = false;
            ++dropped_big;
            buf_.consume(buf_.size());
        } else {
            std::string t = beast::buffers_to_string(buf_.data());
            buf_.consume(buf_.size());
            hub_.deliver(hub_.core.receive(id_, t));
        }
        if (closing_) return;
        // Each client may send FLOOD_RATE messages a second (FLOOD_BURST at
        // once); past that its next read waits.
        auto now = clock_t_::now();
        tokens_ = std::min(FLOOD_BURST, tokens_ + FLOOD_RATE * std::chrono::duration<double>(now - last_).count());
        last_ = now;
        tokens_ -= 1;
        if (tokens_ >= 0) {
            read();
            return;
        }
        auto wait = std::chrono::duration<double>(-tokens_ / FLOOD_RATE);
        timer_.expires_after(std::chrono::duration_cast<clock_t_::duration>(wait));
        timer_.async_wait([self = shared_from_this()](beast::error_code e) {
            if (!e) self->read();
        });
    }

    void write_next() {
        ws_.text(true);
        ws_.async_write(asio::buffer(*q_.front().text), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->on_write(ec);
        });
    }

    void on_write(beast::error_code ec) {
        if (ec) {
            stop();
            return;
        }
        bool close_after = q_.front().close_after;
        queued_ -= q_.front().text->size();
        q_.pop_front();
        if (close_after) {
            closing_ = true;
            ws_.async_close(websocket::close_code::normal,
                            [self = shared_from_this()](beast::error_code) { self->stop(); });
            return;
        }
        if (!q_.empty()) write_next();
    }

    void stop() {
        closing_ = true;
        timer_.cancel();
        if (joined_) {
            joined_ = false;
            hub_.live.erase(id_);
            hub_.deliver(hub_.core.close(id_));
        }
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> ws_;
    hub& hub_;
    asio::steady_timer timer_;
    beast::flat_buffer buf_;
    http::request<http::string_body> req_;
    std::deque<item> q_;
    std::size_t queued_ = 0;
    int id_ = -1;
    bool joined_ = false, closing_ = false, too_big_ = false;
    double tokens_ = FLOOD_BURST;
    clock_t_::time_point last_;
};

void hub::deliver(const std::vector<outgoing>& out) {
    for (const outgoing& o : out) {
        auto it = live.find(o.to);
        if (it == live.end()) continue;
        if (auto s = it->second.lock()) s->send(o.text, o.close_after);
    }
}

void accept_next(tcp::acceptor& acc, hub& h) {
    acc.async_accept([&acc, &h](beast::error_code ec, tcp::socket s) {
        if (!ec) std::make_shared<session>(std::move(s), h)->start();
        if (acc.is_open()) accept_next(acc, h);
    });
}

}  // namespace

long transport_bad() { return dropped_big; }

int run_server(server_core& core, const serve_settings& s, const std::function<void(int port)>& listening,
               const std::function<void(int sig)>& tick, std::string& error) {
    asio::io_context io(1);
    beast::error_code ec;
    auto addr = asio::ip::make_address(s.bind, ec);
    if (ec) {
        error = "not an address: " + s.bind;
        return 1;
    }
    tcp::acceptor acc(io);
    tcp::endpoint ep(addr, static_cast<unsigned short>(s.port));
    acc.open(ep.protocol(), ec);
    if (!ec) acc.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acc.bind(ep, ec);
    if (!ec) acc.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + s.bind + " port " + std::to_string(s.port) + ": " + ec.message();
        return 1;
    }
    hub h{core, s.path, s.root_too, {}};
    accept_next(acc, h);

    asio::signal_set sigs(io, SIGTERM, SIGINT, SIGHUP);
    sigs.async_wait([&](beast::error_code e, int sig) {
        if (e) return;
        tick(sig);
        io.stop();
    });
    asio::steady_timer timer(io);
    std::function<void()> arm = [&] {
        timer.expires_after(std::chrono::milliseconds(s.save_every_ms));
        timer.async_wait([&](beast::error_code e) {
            if (e) return;
            tick(0);
            arm();
        });
    };
    arm();
    listening(acc.local_endpoint().port());
    io.run();
    return 0;
}

}  // namespace net
