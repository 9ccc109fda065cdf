// heartcap FILE: writes the text screen as it stands when the program starts
// as a WWIV heart-code file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/printable.h"
#include "heartcap/image.h"
#include "heartcap/sources.h"

namespace {

const char usage[] =
    "Usage: heartcap [--screen SNAPSHOT] FILE\n"
    "\n"
    "Writes the text screen as it stands when heartcap starts (rows 1 to 23,\n"
    "columns 1 to 79) to FILE as a WWIV heart-code file. Options come before\n"
    "FILE; every argument after it is ignored.\n"
    "\n"
    "The screen is taken from the first of these that applies:\n"
    "  1. --screen SNAPSHOT  a file of 4000 bytes (25 rows x 80 cells, character\n"
    "                        and attribute byte each), or a Linux virtual-console\n"
    "                        dump in the /dev/vcsa layout\n"
    "  2. inside tmux        the current pane, read with tmux capture-pane\n"
    "  3. a Linux virtual console\n"
    "                        /dev/vcsaN of the console heartcap runs on\n"
    "\n"
    "Exit codes:\n"
    "  0  the file was written\n"
    "  1  no file name, no screen could be read, or the file could not be written\n";

// Every message names files through printable(): a name may hold any bytes.
void complain(const std::string& what) { std::fprintf(stderr, "heartcap: %s\n", printable(what).c_str()); }

const char no_screen_hint[] = "; give one with --screen SNAPSHOT (see heartcap --help)";

}  // namespace

int main(int argc, char** argv) {
    std::string file, snapshot;
    bool have_file = false, have_snapshot = false, options = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--help" || a == "-h")) {
            std::fputs(usage, stdout);
            return 0;
        } else if (options && (a == "--screen" || a.starts_with("--screen="))) {
            if (a == "--screen") {
                if (i + 1 >= argc) {
                    complain("--screen needs the name of a snapshot file");
                    return 1;
                }
                a = argv[++i];
            } else {
                a = a.substr(std::strlen("--screen="));
            }
            snapshot = a;
            have_snapshot = true;
        } else if (options && a.size() > 1 && a[0] == '-') {
            complain("unknown option '" + a + "' (see heartcap --help)");
            return 1;
        } else {
            // The first name is the file; everything after it is ignored.
            file = a;
            have_file = true;
            break;
        }
    }
    if (!have_file) {
        std::printf("Must specify filename\n");
        return 1;
    }

    // The screen, before anything is printed.
    heartcap::screen scr{};
    std::string why;
    if (have_snapshot) {
        if (!heartcap::read_snapshot_file(snapshot, scr, why)) {
            complain(why);
            return 1;
        }
    } else if (const char* tmux = std::getenv("TMUX"); tmux && *tmux) {
        if (!heartcap::capture_tmux_pane(scr, why)) {
            complain("no screen could be read: " + why + no_screen_hint);
            return 1;
        }
    } else if (std::string vcsa = heartcap::own_vcsa(); !vcsa.empty()) {
        if (!heartcap::read_vcsa(vcsa, scr, why)) {
            complain("no screen could be read: " + why + no_screen_hint);
            return 1;
        }
    } else {
        complain(std::string("no screen could be read: not inside tmux and not on a Linux virtual console") +
                 no_screen_hint);
        return 1;
    }

    if (!heartcap::write_heart_image(file, scr)) {
        int err = errno;
        std::fprintf(stderr, "Error Saving data to '%s': %s\n", printable(file).c_str(), std::strerror(err));
        return 1;
    }
    std::printf("WWIV Heart Code image %s created\n", printable(file).c_str());
    return 0;
}
