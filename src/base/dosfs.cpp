#include "base/dosfs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

replace_fault_hook fault_hook = nullptr;

unsigned char up(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool iequal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (up(a[i]) != up(b[i])) return false;
    return true;
}

bool iless(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = up(a[i]), y = up(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// '*' and '?' with backtracking over the last '*'.
bool glob(const std::string& p, const std::string& s) {
    size_t pi = 0, si = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && (p[pi] == '?' || up(p[pi]) == up(s[si]))) {
            ++pi;
            ++si;
        } else if (star != std::string::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// Splits "a/b/c" into "a/b" and "c"; "/c" into "/" and "c"; "c" into "" and "c".
void split_path(const std::string& path, std::string& dir, std::string& base) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir.clear();
        base = path;
    } else {
        dir = path.substr(0, slash == 0 ? 1 : slash);
        base = path.substr(slash + 1);
    }
}

struct dir_closer {
    void operator()(DIR* d) const noexcept {
        if (d) closedir(d);
    }
};
using unique_dir = std::unique_ptr<DIR, dir_closer>;

unique_dir open_dir(const std::string& dir) { return unique_dir(opendir(dir.empty() ? "." : dir.c_str())); }

bool is_regular(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fault(replace_step step, int err) {
    if (fault_hook && fault_hook(step)) {
        errno = err;
        return true;
    }
    return false;
}

void sync_dir(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Whether `n` is "." + base + "." + six letters or digits (the temporary
// files of earlier versions) or "." + base + "." + a process number + "-" +
// six letters or digits; `pid` is that number, or 0 for the older form.
bool temp_name(const std::string& n, const std::string& head, long& pid) {
    pid = 0;
    if (n.size() < head.size() + 6 || n.compare(0, head.size(), head) != 0) return false;
    auto alnum = [](unsigned char c) { return std::isalnum(c) != 0; };
    if (!std::all_of(n.end() - 6, n.end(), alnum)) return false;
    if (n.size() == head.size() + 6) return true;
    std::string digits = n.substr(head.size(), n.size() - head.size() - 7);
    if (n[n.size() - 7] != '-' || digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return false;
    pid = std::stol(digits);
    return true;
}

// Whether the writer of the temporary file `path` named with process `pid`
// is gone: that process no longer runs (or is this one, which writes one
// replacement at a time), and nobody holds the lock its writer takes.
bool writer_gone(const std::string& path, long pid) {
    if (pid != getpid() && !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Removes what a replacement killed between naming its temporary file and
// the rename left in `dir`: ordinary files named as temporary files of
// `base`, at once when their writer is gone, else once untouched for a minute
// (a replacement of the same file by another katro running now is left
// alone).
void remove_stale_temps(const std::string& dir, const std::string& base) {
    constexpr time_t STALE_SECONDS = 60;
    unique_dir d = open_dir(dir);
    if (!d) return;
    const std::string head = "." + base + ".";
    time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    while (struct dirent* e = readdir(d.get())) {
        std::string n = e->d_name;
        long pid = 0;
        if (!temp_name(n, head, pid)) continue;
        std::string full = join_path(dir, n);
        struct stat st {};
        if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < STALE_SECONDS && !(pid > 0 && writer_gone(full, pid))) continue;
        stale.push_back(full);
    }
    for (const std::string& f : stale) ::unlink(f.c_str());
}

// Whether the existing file `path` (with `st`) is one the user keeps from
// being written: no write permission for anyone, or none for this user.
bool write_protected(const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

// The body of replace_file_atomically. `hooked` says whether the test hook
// may fail these steps (not for the nested write of the backup). `stamp`,
// when given, is the date and time the new file gets.
bool replace_impl(const std::string& target_name, const std::string& contents, const std::string& backup,
                  bool hooked, const struct timespec* stamp, bool as_given = false) {
    std::string target = as_given ? target_name : dos_path(target_name);
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat old {};
    bool had_old = false;
    if (lstat(target.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            char real[PATH_MAX];
            if (!realpath(target.c_str(), real)) return false;
            target = real;
            if (stat(target.c_str(), &old) != 0) return false;
        }
        if (S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (!S_ISREG(old.st_mode)) {
            errno = EINVAL;
            return false;
        }
        if (write_protected(target, old)) {
            errno = EACCES;
            return false;
        }
        had_old = true;
    }
    std::string dir, base;
    split_path(target, dir, base);
    if (base.empty()) {
        errno = EISDIR;
        return false;
    }

    if (hooked && fault(replace_step::create_temp, EIO)) return false;
    // The temporary name carries this process's number, and the file is
    // locked while it is written: a later replacement knows a leftover whose
    // writer is gone.
    std::string tmpl = join_path(dir, "." + base + "." + std::to_string(getpid()) + "-XXXXXX");
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // Unnamed first: nothing is left behind if the program dies now. It is
    // named later through /proc, so that must be there too.
    int fd = -1;
    if (::access("/proc/self/fd", X_OK) == 0)
        fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    bool unnamed = fd >= 0;
    if (!unnamed) fd = mkstemp(name.data());
    if (fd < 0) return false;
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    std::string temp = unnamed ? std::string() : std::string(name.data());

    auto fail = [&](bool opened) {
        int e = errno;
        if (opened) ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        errno = e;
        return false;
    };
    // Gives the unnamed file its temporary name beside the target.
    auto give_name = [&]() {
        if (!unnamed) return true;
        char proc[64];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
        for (int tries = 0; tries < 100; ++tries) {
            std::vector<char> n(tmpl.begin(), tmpl.end());
            n.push_back('\0');
            static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            struct timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + static_cast<unsigned>(tries) * 40503u +
                            static_cast<unsigned>(now.tv_nsec);
            for (size_t i = n.size() - 7; i < n.size() - 1; ++i) {
                n[i] = letters[seed % (sizeof letters - 1)];
                seed = seed * 1103515245u + 12345u;
            }
            if (::linkat(AT_FDCWD, proc, AT_FDCWD, n.data(), AT_SYMLINK_FOLLOW) == 0) {
                temp = n.data();
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    };

    if (had_old) {
        (void)fchmod(fd, old.st_mode & 07777);
        if (geteuid() == 0) (void)fchown(fd, old.st_uid, old.st_gid);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(fd, 0666 & ~mask);
    }
    if (hooked && fault(replace_step::write_temp, ENOSPC)) return fail(true);
    if (!write_all(fd, contents)) return fail(true);
    if (stamp) {
        struct timespec times[2] = {*stamp, *stamp};
        (void)futimens(fd, times);
    }
    if (hooked && fault(replace_step::sync_temp, EIO)) return fail(true);
    if (::fsync(fd) != 0) return fail(true);

    if (!backup.empty() && had_old) {
        if (hooked && fault(replace_step::write_backup, EIO)) return fail(true);
        std::string previous;
        bool more = false;
        if (!read_path(target, previous, SIZE_MAX, more)) return fail(true);
        if (!replace_impl(backup, previous, {}, false, &old.st_mtim)) return fail(true);
    }

    if (hooked && fault(replace_step::rename_temp, EIO)) return fail(true);
    if (!give_name()) return fail(true);
    if (hooked && fault(replace_step::named_temp, EIO)) return fail(true);
    if (::close(fd) != 0) return fail(false);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(false);
    remove_stale_temps(dir, base);
    sync_dir(dir);
    return true;
}

}  // namespace

bool wildmatch(const std::string& pattern, const std::string& name) {
    if (glob(pattern, name)) return true;
    // "NAME.*" also matches "NAME", and "*.*" every name.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

int exist(const std::string& pattern) {
    std::string dir, base;
    split_path(pattern, dir, base);
    if (base.empty()) return 0;
    if (!dir.empty()) dir = dos_path(dir);
    unique_dir d = open_dir(dir);
    if (!d) return 0;
    while (struct dirent* e = readdir(d.get())) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (!wildmatch(base, n)) continue;
        if (e->d_type == DT_REG) return 1;
        if ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) && is_regular(join_path(dir, n))) return 1;
    }
    return 0;
}

int exists(const std::string& pattern) { return exist(pattern); }

bool read_only(const std::string& name) {
    std::string path = dos_path(name);
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return write_protected(path, st);
}

std::string dos_path(const std::string& name) {
    if (name.empty()) return name;
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0) return name;
    std::string dir, base;
    split_path(name, dir, base);
    if (base.empty() || base == "." || base == "..") return name;
    if (!dir.empty() && dir != name) dir = dos_path(dir);
    std::string best;
    if (unique_dir d = open_dir(dir)) {
        while (struct dirent* e = readdir(d.get())) {
            std::string n = e->d_name;
            if (iequal(n, base) && (best.empty() || n < best)) best = n;
        }
    }
    return join_path(dir, best.empty() ? base : best);
}

unique_file dos_open(const std::string& name, const char* mode) {
    return unique_file(std::fopen(dos_path(name).c_str(), mode));
}

unique_file open_regular(const std::string& name) {
    if (name.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    int fd = ::open(dos_path(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    // An ordinary file never blocks; reads go on as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) {
        int e = errno;
        ::close(fd);
        errno = e;
    }
    return unique_file(f);
}

bool replace_file_atomically(const std::string& target, const std::string& contents, const std::string& backup) {
    return replace_impl(target, contents, backup, true, nullptr);
}

bool replace_path_atomically(const std::string& path, const std::string& contents) {
    return replace_impl(path, contents, {}, true, nullptr, true);
}

bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) {
            errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool read_all(int fd, std::string& out, std::size_t max, bool& too_long) {
    out.clear();
    too_long = false;
    char buf[16384];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) return true;
        std::size_t got = static_cast<std::size_t>(r);
        if (got > max - out.size()) {
            out.append(buf, max - out.size());
            too_long = true;
            return true;
        }
        out.append(buf, got);
    }
}

bool read_path(const std::string& path, std::string& out, std::size_t max, bool& too_long) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = read_all(fd, out, max, too_long);
    int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

bool read_file(const std::string& name, std::string& out, std::size_t max, bool& too_long) {
    out.clear();
    too_long = false;
    unique_file f = open_regular(name);
    if (!f) return false;
    // Room for the whole file at once, so the text is not copied as it grows.
    struct stat st {};
    if (::fstat(fileno(f.get()), &st) == 0 && st.st_size > 0)
        out.reserve(std::min(static_cast<std::size_t>(st.st_size), max));
    return read_all(fileno(f.get()), out, max, too_long);
}

std::string join_path(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

void set_replace_fault_hook(replace_fault_hook hook) { fault_hook = hook; }

std::vector<dir_entry> list_dir(const std::string& dir, const std::string& mask, bool& ok) {
    std::vector<dir_entry> dirs, files;
    std::string where = dir.empty() ? std::string() : dos_path(dir);
    unique_dir d = open_dir(where);
    ok = static_cast<bool>(d);
    if (!d) return {};
    dirs.push_back({"..", true});
    while (struct dirent* e = readdir(d.get())) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string full = join_path(where, n);
        bool isdir = e->d_type == DT_DIR;
        bool isreg = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            isdir = is_directory(full);
            isreg = !isdir && is_regular(full);
        }
        if (isdir)
            dirs.push_back({n, true});
        else if (isreg && wildmatch(mask, n))
            files.push_back({n, false});
    }
    auto by_name = [](const dir_entry& a, const dir_entry& b) { return iless(a.name, b.name); };
    std::sort(dirs.begin() + 1, dirs.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    dirs.insert(dirs.end(), files.begin(), files.end());
    return dirs;
}
