// The canvas under a dialogue, and the emergency save on a dropped
// connection.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "editor/drawing.h"
#include "editor/state.h"
#include "files/screenfile.h"
#include "base/dosfs.h"
#include "platform/wstack.h"

namespace {

// Creates `name` only if nothing of that name exists, and writes `bytes` to
// it. 1 when written, 0 when the name is taken, -1 on any other failure.
int write_new(const std::string& name, const std::string& bytes) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return errno == EEXIST ? 0 : -1;
    bool ok = true;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(name.c_str());  // ours, and only partly written
        return -1;
    }
    return 1;
}

// Writes to base, base.1, base.2 ... whichever is free first.
std::string write_numbered(const std::string& base, const std::string& bytes) {
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "." + std::to_string(n);
        int r = write_new(name, bytes);
        if (r == 1) return name;
        if (r < 0) return {};
    }
    return {};
}

}  // namespace

std::vector<unsigned char> current_canvas() {
    auto under = screen_under_windows();
    constexpr size_t row1 = SCR_W * 2;
    return {under.begin() + row1, under.begin() + row1 + CANVAS_BYTES};
}

std::vector<unsigned char> current_drawing() { return drawing_cells(); }

std::string emergency_file() {
    if (changed != 1) return {};
    std::string bytes = heart_text(current_drawing(), dheight());
    std::string name;
    if (!savefile.empty()) name = write_numbered(dos_path(savefile) + ".save", bytes);
    if (name.empty()) name = write_numbered("katro.save", bytes);
    return name;
}

void emergency_save() { emergency_file(); }
