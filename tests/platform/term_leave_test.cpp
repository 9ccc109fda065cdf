// The real back end on a pseudo terminal: what is left for the shell when
// katro gives the terminal back.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/term.h"

namespace {

// Reads what is there on fd within ms milliseconds.
std::string read_some(int fd, int ms) {
    std::string got;
    struct pollfd p = {fd, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
        char buf[512];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
        ms = 0;
    }
    return got;
}

// katro in a child on a pseudo terminal whose own mode reads without
// waiting (so that what is pending after the give-back can be read there).
// The terminal sends `input` while katro runs and does not read; then katro
// gives the terminal back. Returns what the shell could still read.
std::string left_for_the_shell(const std::string& input) {
    int ready[2], go[2], result[2];
    if (pipe(ready) != 0 || pipe(go) != 0 || pipe(result) != 0) return "pipe failed";
    struct termios mode {};
    cfmakeraw(&mode);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, &mode, &size);
    if (child < 0) return "forkpty failed";
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        std::unique_ptr<term_backend> t = term_open(term_options{});
        char c = t ? 'R' : 'F';
        if (write(ready[1], &c, 1) != 1 || !t || read(go[0], &c, 1) != 1) _exit(2);
        // The input is there before the give-back.
        struct pollfd p = {0, POLLIN, 0};
        poll(&p, 1, 5000);
        t->restore();
        char buf[256];
        ssize_t n = read(0, buf, sizeof buf);
        std::string left = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
        if (write(result[1], left.data(), left.size()) < 0) _exit(3);
        _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    close(result[1]);
    std::string shown;
    char c = 0;
    struct pollfd pr = {ready[0], POLLIN, 0};
    while (poll(&pr, 1, 0) == 0) shown += read_some(master, 50);
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'R');
    shown += read_some(master, 50);
    EXPECT_NE(shown.find("\x1b[?1002h"), std::string::npos) << "mouse reports asked for";
    EXPECT_EQ(write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    EXPECT_EQ(write(go[1], "G", 1), 1);
    // The master is read all along, so that katro's writes never wait.
    std::string left;
    for (;;) {
        struct pollfd p[2] = {{master, POLLIN, 0}, {result[0], POLLIN, 0}};
        if (poll(p, 2, 5000) <= 0) break;
        if (p[0].revents & POLLIN) shown += read_some(master, 0);
        if (p[1].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            ssize_t n = read(result[0], buf, sizeof buf);
            if (n <= 0) break;
            left.append(buf, static_cast<std::size_t>(n));
        }
        if (p[0].revents & (POLLHUP | POLLERR) && !(p[0].revents & POLLIN)) break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(shown.find("\x1b[?1002l"), std::string::npos) << "mouse reports switched off";
    close(master);
    close(ready[0]);
    close(go[1]);
    close(result[0]);
    return left;
}

TEST(term_leave, what_katro_did_not_read_never_reaches_the_shell) {
    // Reports of a click made while katro showed its goodbye, a paste and a
    // key typed then: none of it is left as escape codes for the shell.
    for (const char* input : {"\x1b[<0;10;5M\x1b[<0;10;5m", "\x1b[200~ls\x1b[201~", "\x1b[<64;3;3M\x1bx"}) {
        EXPECT_EQ(left_for_the_shell(input), "") << "after " << testing::PrintToString(std::string(input));
    }
}

}  // namespace
