// Reading the screen from its sources: files, the tmux pane, the virtual
// console device.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/dosfs.h"
#include "heartcap/sources.h"

extern char** environ;

namespace heartcap {

namespace {


struct fd_closer {
    int fd;
    ~fd_closer() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool read_snapshot_file(const std::string& name, screen& out, std::string& why) {
    fd_closer f{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (f.fd < 0) {
        why = "cannot open screen snapshot '" + name + "': " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(f.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        why = "cannot read screen snapshot '" + name + "': " + std::strerror(S_ISDIR(st.st_mode) ? EISDIR : errno);
        return false;
    }
    // A pipe or a device is read as it comes.
    int flags = fcntl(f.fd, F_GETFL);
    if (flags >= 0) fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string bytes;
    bool too_long = false;
    if (!read_all(f.fd, bytes, SOURCE_MAX, too_long)) {
        why = "cannot read screen snapshot '" + name + "': " + std::strerror(errno);
        return false;
    }
    if (too_long || !parse_snapshot(bytes, out)) {
        why = "'" + name + "' is not a screen snapshot: " +
              (too_long ? std::string("too long") : std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes")) +
              "; a snapshot is 4000 bytes (25 rows x 80 cells, character and attribute) or a "
              "/dev/vcsa dump (4 header bytes, then rows x columns x 2)";
        return false;
    }
    return true;
}

bool capture_tmux_pane(screen& out, std::string& why) {
    std::vector<std::string> args = {"tmux", "capture-pane", "-p", "-e", "-N"};
    if (const char* pane = std::getenv("TMUX_PANE"); pane && *pane) {
        args.push_back("-t");
        args.push_back(pane);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) {
        why = std::string("cannot run tmux: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_adddup2(&acts, pipefd[1], 1);
    posix_spawn_file_actions_addopen(&acts, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acts, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, "tmux", &acts, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acts);
    ::close(pipefd[1]);
    fd_closer rd{pipefd[0]};
    if (err != 0) {
        why = std::string("cannot run tmux: ") + std::strerror(err);
        return false;
    }
    std::string text;
    bool too_long = false;
    bool read_ok = read_all(rd.fd, text, 1 << 20, too_long);
    ::close(rd.fd);
    rd.fd = -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!read_ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "tmux capture-pane failed";
        if (WIFEXITED(status)) why += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        return false;
    }
    out = parse_tmux_capture(text);
    return true;
}

std::string own_vcsa() {
    for (int fd : {0, 1, 2}) {
        const char* tty = ttyname(fd);
        if (!tty) continue;
        std::string t = tty;
        for (const char* prefix : {"/dev/tty", "/dev/vc/"}) {
            std::string p = prefix;
            if (t.size() <= p.size() || t.compare(0, p.size(), p) != 0) continue;
            std::string n = t.substr(p.size());
            if (n.size() > 2 || n[0] == '0' || n.find_first_not_of("0123456789") != std::string::npos) continue;
            return "/dev/vcsa" + n;
        }
    }
    return {};
}

bool read_vcsa(const std::string& device, screen& out, std::string& why) {
    fd_closer f{::open(device.c_str(), O_RDONLY | O_CLOEXEC)};
    std::string bytes;
    bool too_long = false;
    if (f.fd < 0 || !read_all(f.fd, bytes, SOURCE_MAX, too_long)) {
        why = device + ": " + std::strerror(errno);
        return false;
    }
    if (too_long || !parse_vcsa(bytes, out)) {
        why = device + ": not a console screen";
        return false;
    }
    return true;
}

}  // namespace heartcap
