// Writing the image: a temporary file beside the target, renamed over it
// once every byte is safely on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "heartcap/image.h"

namespace heartcap {

namespace {

bool write_all(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The file the name stands for: a link is followed to the file it names.
// Empty when the name cannot be written as a file (a directory, a device, a
// dangling link).
std::string target_of(const std::string& name, struct stat& old, bool& had_old) {
    had_old = false;
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0) return errno == ENOENT ? name : std::string();
    std::string target = name;
    if (S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!realpath(name.c_str(), real)) return {};
        target = real;
        if (stat(target.c_str(), &st) != 0) return {};
    }
    if (!S_ISREG(st.st_mode)) return {};
    old = st;
    had_old = true;
    return target;
}

}  // namespace

bool write_heart_image(const std::string& name, const screen& s) {
    if (name.empty()) return false;
    struct stat old {};
    bool had_old = false;
    std::string target = target_of(name, old, had_old);
    if (target.empty() || target.back() == '/') return false;

    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmpl = dir + "." + base + ".XXXXXX";
    std::vector<char> temp(tmpl.begin(), tmpl.end());
    temp.push_back('\0');
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;

    mode_t mode;
    if (had_old) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = write_all(fd, heart_image(s)) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && rename(temp.data(), target.c_str()) != 0) ok = false;
    if (!ok) unlink(temp.data());
    return ok;
}

}  // namespace heartcap
