// Alt as a Latin-1 letter: the decoder tells when such a letter came, and the
// real back end on a pseudo terminal asks for the word once, inside tmux or
// screen only, and never with meta8.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/keydecode.h"
#include "platform/term.h"

namespace {

struct latin_case {
    const char* what;
    bool utf8, meta8;
    std::string input;
    int key;       // the key it gives
    bool latin;    // told as a letter Alt may have made
};

TEST(alt_hint, TheDecoderTellsOfLettersAltMakesWithTheEighthBit) {
    const std::vector<latin_case> cases = {
        {"U+00E1 for Alt-a", true, false, "\xc3\xa1", 0xA0, true},
        {"U+00FA for Alt-z", true, false, "\xc3\xba", 0xA3, true},
        {"U+00E9 for Alt-i", true, false, "\xc3\xa9", 0x82, true},
        {"U+00FC is no Alt-letter", true, false, "\xc3\xbc", 0x81, false},
        {"U+00C1 (Alt-A with Shift) is not either", true, false, "\xc3\x81", -1, false},
        {"a plain letter", true, false, "a", 'a', false},
        {"with meta8 it is Alt", true, true, "\xc3\xa1", key::alt_a, false},
        {"a code page 437 terminal: byte 0xE1", false, false, "\xe1", 0xE1, true},
    };
    for (const latin_case& c : cases) {
        SCOPED_TRACE(c.what);
        key_decoder d({.utf8 = c.utf8, .meta8 = c.meta8});
        d.feed(c.input);
        EXPECT_EQ(d.take_key(), c.key);
        EXPECT_EQ(d.took_latin_alt(), c.latin);
        EXPECT_FALSE(d.took_latin_alt());  // told once
    }
}

// The back end in a child on a pseudo terminal with `env` set: the terminal
// types "á", "b", "á"; returns the hints taken after each key ('1' or '0').
std::string hints_on_pty(const char* var, const char* value, bool meta8) {
    struct termios mode {};
    cfmakeraw(&mode);
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    int result[2], ready[2];
    if (pipe(result) != 0 || pipe(ready) != 0) return "pipe";
    int master = -1;
    pid_t child = forkpty(&master, nullptr, &mode, &size);
    if (child < 0) return "forkpty";
    if (child == 0) {
        unsetenv("TMUX");
        unsetenv("STY");
        setenv("TERM", "xterm", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (var) setenv(var, value, 1);
        alarm(10);
        std::unique_ptr<term_backend> t = term_open(term_options{});
        if (!t) _exit(2);
        t->set_meta8(meta8);
        if (write(ready[1], "R", 1) != 1) _exit(4);
        std::string out;
        for (int i = 0; i < 3; ++i) {
            t->read_key();
            out += t->take_alt_hint() ? '1' : '0';
        }
        t->restore();
        if (write(result[1], out.data(), out.size()) < 0) _exit(3);
        _exit(0);
    }
    close(result[1]);
    close(ready[1]);
    std::string got;
    char buf[4096];
    // Typed once the back end has the terminal (it drops what came before).
    for (int i = 0; i < 100; ++i) {
        struct pollfd p[2] = {{master, POLLIN, 0}, {ready[0], POLLIN, 0}};
        if (poll(p, 2, 50) < 0) break;
        if ((p[0].revents & POLLIN) && read(master, buf, sizeof buf) <= 0) break;
        if (p[1].revents & POLLIN) break;
    }
    close(ready[0]);
    const std::string typed = "\xc3\xa1" "b" "\xc3\xa1";
    if (write(master, typed.data(), typed.size()) < 0) return "write";
    // Keep reading what katro writes so that it never waits on the terminal.
    for (int i = 0; i < 200; ++i) {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(master, &fds);
        FD_SET(result[0], &fds);
        struct timeval tv = {0, 50000};
        if (select(std::max(master, result[0]) + 1, &fds, nullptr, nullptr, &tv) < 0) break;
        if (FD_ISSET(result[0], &fds)) break;
        // The terminal side may end first (the child has gone): the result
        // is read below all the same.
        if (FD_ISSET(master, &fds) && read(master, buf, sizeof buf) <= 0) break;
    }
    // The child writes its result before it ends (its alarm ends it at worst).
    for (ssize_t n; (n = read(result[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    close(result[0]);
    close(master);
    waitpid(child, nullptr, 0);
    return got;
}

TEST(alt_hint, TheBackEndAsksForTheWordOnceInsideTmuxOrScreenOnly) {
    EXPECT_EQ(hints_on_pty("TMUX", "/tmp/tmux-1/default,1,0", false), "100");
    EXPECT_EQ(hints_on_pty("STY", "1.pts-0.host", false), "100");
    EXPECT_EQ(hints_on_pty("TERM", "tmux-256color", false), "100");
    EXPECT_EQ(hints_on_pty(nullptr, nullptr, false), "000");    // a terminal of its own
    EXPECT_EQ(hints_on_pty("TMUX", "/tmp/tmux-1/default,1,0", true), "000");  // meta8: it is Alt
}

}  // namespace
