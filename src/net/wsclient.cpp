#include "net/wsclient.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/proto.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

std::optional<ws_url> parse_url(const std::string& url) {
    ws_url u;
    std::string rest;
    if (url.rfind("ws://", 0) == 0) rest = url.substr(5);
    else if (url.rfind("wss://", 0) == 0) {
        u.tls = true;
        rest = url.substr(6);
    } else {
        return std::nullopt;
    }
    std::size_t slash = rest.find('/');
    std::string hostport = rest.substr(0, slash);
    u.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (hostport.empty()) return std::nullopt;
    std::size_t colon = hostport.rfind(':');
    if (!hostport.empty() && hostport[0] == '[') {  // [v6]:port
        std::size_t close = hostport.find(']');
        if (close == std::string::npos) return std::nullopt;
        u.host = hostport.substr(1, close - 1);
        colon = hostport.size() > close + 1 && hostport[close + 1] == ':' ? close + 1 : std::string::npos;
    } else {
        u.host = hostport.substr(0, colon);
    }
    u.port = colon == std::string::npos ? (u.tls ? "443" : "8000") : hostport.substr(colon + 1);
    if (u.host.empty() || u.port.empty() || u.port.size() > 5) return std::nullopt;
    for (char c : u.port)
        if (c < '0' || c > '9') return std::nullopt;
    if (std::stoi(u.port) > 65535) return std::nullopt;
    for (char c : u.target)
        if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
    return u;
}

struct ws_client::impl {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    ssl::context tls{ssl::context::tls_client};
    std::unique_ptr<websocket::stream<beast::tcp_stream>> plain;
    std::unique_ptr<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> secure;
    tcp::resolver resolver{io};
    beast::flat_buffer buf;
    std::deque<std::string> out;
    bool up = false, done_ = false;
    std::thread th;

    std::mutex m;
    std::vector<std::string> in;
    bool closed = false;
    std::string why;
    int pipe_fd[2] = {-1, -1};

    void notify() {
        char c = 1;
        ssize_t r = ::write(pipe_fd[1], &c, 1);
        (void)r;
    }
    void push(std::string t) {
        std::lock_guard<std::mutex> g(m);
        in.push_back(std::move(t));
        notify();
    }
    void end(const std::string& reason) {
        if (done_) return;
        done_ = true;
        up = false;
        {
            std::lock_guard<std::mutex> g(m);
            closed = true;
            why = reason;
            notify();
        }
        beast::error_code ignored;
        if (plain) beast::get_lowest_layer(*plain).socket().close(ignored);
        if (secure) beast::get_lowest_layer(*secure).socket().close(ignored);
        work.reset();
    }

    template <class Ws>
    void read(Ws& ws) {
        ws.async_read(buf, [this, &ws](beast::error_code ec, std::size_t) {
            if (ec) {
                end(ec == websocket::error::closed ? "the server closed the connection" : ec.message());
                return;
            }
            push(beast::buffers_to_string(buf.data()));
            buf.consume(buf.size());
            read(ws);
        });
    }
    template <class Ws>
    void write_next(Ws& ws) {
        ws.text(true);
        ws.async_write(asio::buffer(out.front()), [this, &ws](beast::error_code ec, std::size_t) {
            if (ec) {
                end(ec.message());
                return;
            }
            out.pop_front();
            if (!out.empty()) write_next(ws);
        });
    }
    void kick() {
        if (!up || out.empty()) return;
        if (plain) write_next(*plain);
        else write_next(*secure);
    }
    template <class Ws>
    void opened(Ws& ws, const ws_url& u) {
        ws.read_message_max(std::uint64_t{256} << 20);
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "katro"); }));
        std::string host = u.host + ":" + u.port;
        ws.async_handshake(host, u.target, [this, &ws](beast::error_code ec) {
            if (ec) {
                end(ec.message());
                return;
            }
            up = true;
            read(ws);
            kick();
        });
    }
    void connect(const ws_url& u) {
        resolver.async_resolve(u.host, u.port, [this, u](beast::error_code ec, tcp::resolver::results_type r) {
            if (ec) {
                end(ec.message());
                return;
            }
            auto& lowest = plain ? beast::get_lowest_layer(*plain) : beast::get_lowest_layer(*secure);
            lowest.expires_after(std::chrono::seconds(15));
            lowest.async_connect(r, [this, u](beast::error_code e, const tcp::endpoint&) {
                if (e) {
                    end(e.message());
                    return;
                }
                if (plain) {
                    beast::get_lowest_layer(*plain).expires_never();
                    opened(*plain, u);
                    return;
                }
                if (!SSL_set_tlsext_host_name(secure->next_layer().native_handle(), u.host.c_str())) {
                    end("cannot set the TLS server name");
                    return;
                }
                secure->next_layer().set_verify_callback(ssl::host_name_verification(u.host));
                secure->next_layer().async_handshake(ssl::stream_base::client, [this, u](beast::error_code he) {
                    if (he) {
                        end(he.message());
                        return;
                    }
                    beast::get_lowest_layer(*secure).expires_never();
                    opened(*secure, u);
                });
            });
        });
    }
};

ws_client::ws_client() : p_(std::make_unique<impl>()) {
    if (::pipe2(p_->pipe_fd, O_CLOEXEC | O_NONBLOCK) != 0) p_->pipe_fd[0] = p_->pipe_fd[1] = -1;
}

ws_client::~ws_client() {
    close();
    if (p_->th.joinable()) p_->th.join();
    for (int fd : p_->pipe_fd)
        if (fd >= 0) ::close(fd);
}

void ws_client::open(const ws_url& u) {
    if (u.tls) {
        beast::error_code ec;
        p_->tls.set_default_verify_paths(ec);
        p_->tls.set_verify_mode(ssl::verify_peer);
        p_->secure = std::make_unique<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(p_->io, p_->tls);
    } else {
        p_->plain = std::make_unique<websocket::stream<beast::tcp_stream>>(p_->io);
    }
    asio::post(p_->io, [this, u] { p_->connect(u); });
    p_->th = std::thread([this] { p_->io.run(); });
}

void ws_client::send(std::string text) {
    asio::post(p_->io, [this, t = std::move(text)]() mutable {
        if (p_->done_) return;
        p_->out.push_back(std::move(t));
        if (p_->out.size() == 1) p_->kick();
    });
}

std::vector<std::string> ws_client::take(bool& closed, std::string& why) {
    std::lock_guard<std::mutex> g(p_->m);
    char drain[256];
    while (::read(p_->pipe_fd[0], drain, sizeof drain) > 0) {
    }
    std::vector<std::string> got;
    got.swap(p_->in);
    closed = p_->closed;
    why = p_->why;
    return got;
}

int ws_client::wait_fd() const { return p_->pipe_fd[0]; }

bool ws_client::wait(int ms) const {
    struct pollfd p = {p_->pipe_fd[0], POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

void ws_client::close() {
    if (!p_->th.joinable()) return;
    asio::post(p_->io, [this] { p_->end("closed"); });
}

}  // namespace net
