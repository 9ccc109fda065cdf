// Asking the terminal whether it shows 24-bit colour: the replies read from
// the input (any split, keys typed in between kept), and the real back end on
// a pseudo terminal that answers, answers Device Attributes only, or answers
// nothing.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/colorquery.h"
#include "platform/term.h"

namespace {

const std::string DA = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string XTERM_SGR = "\x1bP1$r0;38:2::1:2:3m\x1b\\";

struct reply_case {
    const char* what;
    std::string input;
    bool done, truecolor;
    std::string rest;  // what reaches the keys
};

TEST(colorquery, RepliesAreReadAndKeysPassOn) {
    const std::vector<reply_case> cases = {
        {"xterm: the colour back with colons", XTERM_SGR + "\x1bP0+r\x1b\\" + DA, true, true, ""},
        {"semicolons, no 0 first", "\x1bP1$r38;2;1;2;3m\x1b\\" + DA, true, true, ""},
        {"DEC's valid mark", "\x1bP0$r0;38;2;1;2;3m\x1b\\" + DA, true, true, ""},
        {"256 colours only: the nearest index", "\x1bP1$r0;38;5;16m\x1b\\" + DA, true, false, ""},
        {"invalid request", "\x1bP0$r\x1b\\" + DA, true, false, ""},
        {"XTGETTCAP knows RGB", "\x1bP1$r0m\x1b\\\x1bP1+r524742=8/8/8\x1b\\" + DA, true, true, ""},
        {"Device Attributes only", DA, true, false, ""},
        {"nothing yet", "", false, false, ""},
        {"keys before and after", "ab" + XTERM_SGR + "c" + DA + "\x1b[A", true, true, "abc\x1b[A"},
        {"an arrow key before the reply", "\x1b[B" + DA, true, false, "\x1b[B"},
        {"a reply cut off", "x\x1bP1$r0;38:2", false, false, "x"},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t split = 0; split <= c.input.size(); ++split) {
            truecolor_reader r;
            r.feed(std::string_view(c.input).substr(0, split));
            std::string rest = r.take_rest();
            r.feed(std::string_view(c.input).substr(split));
            rest += r.take_rest();
            ASSERT_EQ(r.done(), c.done) << split;
            ASSERT_EQ(r.truecolor(), c.truecolor) << split;
            ASSERT_EQ(rest, c.rest) << split;
        }
    }
    // The question sets the probe colour, asks, puts the colours back, and
    // asks for the Device Attributes last.
    const std::string q = truecolor_query();
    EXPECT_EQ(q.find("\x1b[38;2;1;2;3m"), 0u);
    EXPECT_NE(q.find("\x1bP$qm\x1b\\"), std::string::npos);
    EXPECT_NE(q.find("\x1bP+q524742\x1b\\"), std::string::npos);
    EXPECT_TRUE(q.ends_with("\x1b[0m\x1b[c"));
    // A reply that never ends is given up past its longest, its bytes passed on.
    truecolor_reader r;
    r.feed("\x1bP" + std::string(truecolor_reader::reply_max + 10, 'z'));
    EXPECT_EQ(r.take_rest().substr(0, 3), "\x1bPz");
    EXPECT_EQ(r.take_all().size(), 0u);
}

// The back end in a child on a pseudo terminal; the terminal's side answers
// the Device Attributes request with `answer` when it is given, after the
// colour question came (nothing when `silent`). Returns what ask_truecolor
// said ('Y' or 'N'), the key read after it, and the milliseconds it took.
struct asked {
    char said = '?';
    int key = -2;
    long ms = -1;
    std::string seen;  // what the terminal was sent
};

asked ask_on_pty(const std::string& answer, bool silent) {
    asked a;
    int result[2];
    if (pipe(result) != 0) return a;
    struct termios mode {};
    cfmakeraw(&mode);
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, &mode, &size);
    if (child < 0) return a;
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        alarm(10);
        std::unique_ptr<term_backend> t = term_open(term_options{});
        if (!t) _exit(2);
        auto t0 = std::chrono::steady_clock::now();
        bool yes = t->ask_truecolor(400);
        long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        int k = t->read_key();
        t->restore();
        std::string out = std::string(1, yes ? 'Y' : 'N') + " " + std::to_string(k) + " " + std::to_string(ms);
        if (write(result[1], out.data(), out.size()) < 0) _exit(3);
        _exit(0);
    }
    close(result[1]);
    // Read what katro sends; answer once the question is there, then type "q".
    bool answered = false;
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
        struct pollfd p[2] = {{master, POLLIN, 0}, {result[0], POLLIN, 0}};
        if (poll(p, 2, 50) < 0) break;
        if (p[0].revents & POLLIN) {
            char buf[1024];
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) a.seen.append(buf, static_cast<std::size_t>(n));
        }
        if (!answered && a.seen.find("\x1b[c") != std::string::npos) {
            answered = true;
            std::string reply = (silent ? std::string() : answer) + "q";
            if (write(master, reply.data(), reply.size()) < 0) break;
        }
        if (p[1].revents & (POLLIN | POLLHUP)) break;
    }
    char buf[128];
    ssize_t n = read(result[0], buf, sizeof buf);
    if (n > 0) {
        std::string out(buf, static_cast<std::size_t>(n));
        a.said = out[0];
        std::sscanf(out.c_str() + 2, "%d %ld", &a.key, &a.ms);
    }
    close(result[0]);
    close(master);
    waitpid(child, nullptr, 0);
    return a;
}

TEST(colorquery, ATerminalIsAskedOnceAndItsRepliesNeverBecomeKeys) {
    asked yes = ask_on_pty(XTERM_SGR + DA, false);
    EXPECT_EQ(yes.said, 'Y');
    EXPECT_EQ(yes.key, 'q');  // the key typed after the replies, and nothing of them
    EXPECT_LT(yes.ms, 400);   // the Device Attributes reply ends the wait
    EXPECT_NE(yes.seen.find(truecolor_query()), std::string::npos);

    asked da = ask_on_pty(DA, false);
    EXPECT_EQ(da.said, 'N');
    EXPECT_EQ(da.key, 'q');
    EXPECT_LT(da.ms, 400);

    asked none = ask_on_pty("", true);
    EXPECT_EQ(none.said, 'N');
    EXPECT_EQ(none.key, 'q');
    EXPECT_GE(none.ms, 350);  // the whole wait, and no more
    EXPECT_LT(none.ms, 1000);
}

}  // namespace
