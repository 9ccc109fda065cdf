// Runs a piece of a test in a child process, for what may hang (a FIFO
// opened for reading), kill the process (SIGXFSZ, SIGKILL) or change its
// limits. The child reports back through a pipe.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

// The child's outcome: its exit status or the signal that ended it, and the
// text it reported (empty when it reported nothing).
struct child_result {
    bool exited = false;
    int status = -1;  // exit status, or the signal number when !exited
    std::string report;

    bool ok() const { return exited && status == 0 && report.empty(); }
    std::string what() const {
        if (!exited) return status == SIGALRM ? "timed out (hung)" : "killed by signal " + std::to_string(status);
        return report.empty() ? "exit status " + std::to_string(status) : report;
    }
};

// `body` runs in a child with an alarm of `seconds`; whatever it returns is
// the report (empty: all went as wanted).
inline child_result in_child(const std::function<std::string()>& body, unsigned seconds = 5) {
    child_result r;
    int p[2];
    if (pipe(p) != 0) {
        r.report = "no pipe";
        return r;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        r.report = "no fork";
        return r;
    }
    if (pid == 0) {
        close(p[0]);
        signal(SIGALRM, SIG_DFL);
        alarm(seconds);
        std::string rep;
        try {
            rep = body();
        } catch (...) {
            rep = "exception in the child";
        }
        for (size_t done = 0; done < rep.size();) {
            ssize_t n = write(p[1], rep.data() + done, rep.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(p[1]);
    char buf[512];
    for (;;) {
        ssize_t n = read(p[0], buf, sizeof buf);
        if (n <= 0) break;
        r.report.append(buf, static_cast<size_t>(n));
    }
    close(p[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.exited = WIFEXITED(st);
    r.status = r.exited ? WEXITSTATUS(st) : WTERMSIG(st);
    return r;
}
