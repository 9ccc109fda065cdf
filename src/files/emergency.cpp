// The canvas under a dialogue, and the emergency save on a dropped
// connection.
#include "files/emergency.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "files/ansifile.h"
#include "files/screenfile.h"
#include "platform/display.h"
#include "base/dosfs.h"
#include "base/printable.h"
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

// Writes to base + ext, base.1 + ext, base.2 + ext ... whichever is free
// first.
std::string write_numbered(const std::string& base, const std::string& ext, const std::string& bytes) {
    for (int n = 0; n < 1000; ++n) {
        std::string name = (n == 0 ? base : base + "." + std::to_string(n)) + ext;
        int r = write_new(name, bytes);
        if (r == 1) return name;
        if (r < 0) return {};
    }
    return {};
}

// An absolute folder named by the environment variable, or empty.
std::string env_folder(const char* var) {
    const char* v = std::getenv(var);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

// Where the drawing goes when the current folder cannot take it: the user's
// data folder ($XDG_DATA_HOME/katro/, made when missing) or, without one,
// the home folder; then the temporary folder ($TMPDIR, else /tmp).
std::vector<std::string> fallback_folders() {
    std::vector<std::string> folders;
    if (std::string data = env_folder("XDG_DATA_HOME"); !data.empty()) {
        ::mkdir(data.c_str(), 0700);
        std::string own = data + "/katro";
        ::mkdir(own.c_str(), 0700);
        folders.push_back(own);
    } else if (std::string home = env_folder("HOME"); !home.empty()) {
        folders.push_back(home);
    }
    std::string tmp = env_folder("TMPDIR");
    folders.push_back(tmp.empty() ? "/tmp" : tmp);
    return folders;
}

}  // namespace

std::vector<unsigned char> current_canvas() {
    auto under = screen_under_windows();
    constexpr size_t row1 = SCR_W * 2;
    return {under.begin() + row1, under.begin() + row1 + CANVAS_BYTES};
}

std::vector<unsigned char> current_drawing() { return drawing_cells(); }

bool heart_keeps_whole(std::span<const unsigned char> cells) {
    // The record and the iCE mode live only in an ANSI file.
    if (doc_sauce() || doc_ice()) return false;
    return heartfmt::losses_of(cells, dheight(), current_code_table()).none();
}

std::string emergency_file() {
    if (doc_changed() != 1) return {};
    std::vector<unsigned char> cells = current_drawing();
    const bool as_heart = heart_keeps_whole(cells);
    std::string bytes = as_heart ? heart_text(cells, dheight()) : ansi_text(cells, dheight(), true);
    cells = std::vector<unsigned char>();
    const std::string ext = as_heart ? "" : ".ans";
    std::string name;
    if (!doc_file().empty()) name = write_numbered(dos_path(doc_file()) + ".save", ext, bytes);
    if (name.empty()) name = write_numbered("katro.save", ext, bytes);
    if (name.empty())
        for (const std::string& folder : fallback_folders()) {
            std::string base = folder;
            if (base.back() != '/') base += '/';
            name = write_numbered(base + "katro.save", ext, bytes);
            if (!name.empty()) break;
        }
    return name;
}

std::string emergency_note() {
    if (doc_changed() != 1) return {};
    std::string name = emergency_file();
    if (!name.empty()) return rescue_note(name);
    return "katro: the unsaved drawing could not be written: not in the current folder, the user's folder "
           "or the temporary folder";
}

