// katro: start-up. Checks for the default font, reads the settings, plays
// the intro, types the file named on the command line onto the screen and
// runs the key loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <exception>
#include <string>
#include <vector>
#include <unistd.h>

#include "editor/colortab.h"
#include "core/keyloop.h"
#include "pictures/pictures.h"
#include "editor/document.h"
#include "editor/paths.h"
#include "editor/settings.h"
#include "convert/banner.h"
#include "base/printable.h"
#include "convert/convert.h"
#ifdef KATRO_TOGETHER
#include "collab/join.h"
#include "collab/serve.h"
#endif
#include "files/ansifile.h"
#include "files/emergency.h"
#include "files/screenfile.h"
#include "font/font.h"
#include "platform/console.h"
#include "platform/term.h"

namespace {

constexpr const char* USAGE =
    "usage: katro [--cp437] [--meta8] [--palette=dos|terminal] [--no-mouse] [--width N] [FILE]\n"
    "       katro --convert IN OUT [--from=FORMAT] [--to=FORMAT] [--width N]\n"
    "             [--row-ends=dos|terminal]\n"
    "       katro --banner FONT TEXT OUT [--width N] | katro --banner FONT --list\n"
    "       katro --serve FILE [--port N] [--bind ADDRESS] [--password P] [--path NAME]\n"
    "       katro --join URL [--nick NAME] [--group NAME] [--password P] [FILE]\n"
    "\n"
    "A drawing editor for colour text screens (ANSI art for WWIV boards).\n"
    "FILE, when given, is loaded onto the screen and becomes the current file.\n"
    "\n"
    "KATRO.INI holds the colour table and start-up settings, and font.kfn the\n"
    "default font. Each is taken from the first of: the current directory (any\n"
    "letter case); $XDG_CONFIG_HOME/katro/ (~/.config/katro/ when unset);\n"
    "../share/katro/ beside the program (the installed samples; run from its\n"
    "build tree, the source tree's). Without KATRO.INI the sample's colours are\n"
    "used. The colour editor writes a user copy rather than change a sample.\n"
    "\n"
    "  --cp437    write code page 437 bytes (for CP437 terminals), whatever the\n"
    "             locale says\n"
    "  --meta8    the terminal sends Alt as the high bit of a byte (in a UTF-8\n"
    "             locale: as the character 128 + the key, U+00F8 for Alt-x, say)\n"
    "  --palette=dos|terminal\n"
    "             the 16 DOS colours as exact RGB values, or the terminal's own\n"
    "             16 colours (default: the Palette setting of KATRO.INI; without\n"
    "             one DOS when COLORTERM is truecolor or 24bit, or when the\n"
    "             terminal answers that it shows 24-bit colour, else terminal)\n"
    "  --no-mouse leave the mouse to the terminal (no clicks, drags or wheel);\n"
    "             KATRO.INI's \"Mouse = No\" does the same\n"
    "  --convert  convert IN to OUT without opening the editor, each in the\n"
    "             format its extension names: .ans ANSI, .png a picture (OUT\n"
    "             only), .asc or .txt ASCII, .pip pipe codes, .pcb PCBoard, .avt\n"
    "             Avatar, .syn Synchronet Ctrl-A codes, .xb XBin, .bin BIN,\n"
    "             anything else heart code\n"
    "  --from=FORMAT, --to=FORMAT\n"
    "             --convert: IN or OUT in the named format whatever its name:\n"
    "             ansi, heart, ascii, png, pipe, wwiv-pipe (pipe codes with\n"
    "             |#0-|#9 for the colour table's colours), pcboard, avatar,\n"
    "             synchronet, xbin, bin\n"
    "  --banner   write TEXT in the TheDraw font FONT (a .tdf file; FILE:N for\n"
    "             its N-th font) to OUT, in the format OUT's extension names as\n"
    "             for --convert; with --list, list the fonts of the file\n"
    "  --width N  read an ANSI FILE or --convert's IN at N columns (default: the\n"
    "             width its SAUCE record gives, else 80); --banner: an .ans or\n"
    "             .png OUT may be up to N columns wide (default 80). 80 to 1000.\n"
    "  --row-ends=dos|terminal\n"
    "             how an ANSI OUT ends its rows: dos lets a full row end by\n"
    "             the wrap, as DOS viewers and ansilove draw it; terminal ends\n"
    "             every row with CR LF, as cat in a VT terminal of any width\n"
    "             draws it (default: KATRO.INI's Row Ends, else dos)\n"
    "  --serve    hold FILE's drawing for others to draw in together (the\n"
    "             drawing servers' protocol, ws://127.0.0.1:8000/ by default);\n"
    "             FILE is written back every minute when changed, and at the end\n"
    "             --port N, --bind ADDRESS (127.0.0.1), --password P (asked of\n"
    "             every connection), --path NAME (FILE's name in lower case)\n"
    "  --join     draw together in a drawing a server holds (ws://HOST:PORT/PATH\n"
    "             or wss://): --nick NAME, --group NAME, --password P (else\n"
    "             KATRO.INI's Nick, Group and Password); Alt-6 who is there,\n"
    "             Alt-7 chat, Alt-8 the last chat lines\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Alt-Z in the editor shows the keys; Alt-X ends it. On a dropped connection\n"
    "(SIGHUP, SIGTERM) unsaved work is written to FILE.save (katro.save).\n";

enum class palette_choice { unset, dos, terminal };

// "dos" or "terminal" in any case.
palette_choice palette_named(const std::string& s) {
    if (strcasecmp(s.c_str(), "dos") == 0) return palette_choice::dos;
    if (strcasecmp(s.c_str(), "terminal") == 0) return palette_choice::terminal;
    return palette_choice::unset;
}

struct options {
    term_options term;
    palette_choice palette = palette_choice::unset;
    std::string file;
    bool has_file = false;
    int width = 0;  // the width FILE is read at when it is ANSI (0: its record's, else 80)
#ifdef KATRO_TOGETHER
    join_settings join;
    bool joining = false;
#endif
};

// A --width value: 80 to 1000. False with the reason on standard error.
bool width_value(const std::string& value, int& width) {
    char* end = nullptr;
    long w = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != 0 || w < ansifmt::COLS || w > ansifmt::COLS_MAX) {
        std::fprintf(stderr, "katro: --width takes a number from %d to %d\n", ansifmt::COLS, ansifmt::COLS_MAX);
        return false;
    }
    width = static_cast<int>(w);
    return true;
}

// The arguments of --convert and --banner from `from` on: the names in
// `names` (anything that is not one of the options), the options in `co`. False with the reason on standard error.
bool tool_args(int argc, char** argv, int from, std::vector<std::string>& names, convert_options& co) {
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        if (a == "--width" && i + 1 < argc) {
            value = argv[++i];
        } else if (a.rfind("--width=", 0) == 0) {
            value = a.substr(8);
        } else if (a == "--row-ends=dos" || a == "--row-ends=terminal") {
            co.ends = a == "--row-ends=dos" ? ansifmt::row_ends::dos : ansifmt::row_ends::terminal;
            co.ends_given = true;
            continue;
        } else if (a.rfind("--row-ends=", 0) == 0) {
            std::fputs("katro: --row-ends takes dos or terminal\n", stderr);
            return false;
        } else if (a.rfind("--from=", 0) == 0) {
            co.from = a.substr(7);
            continue;
        } else if (a.rfind("--to=", 0) == 0) {
            co.to = a.substr(5);
            continue;
        } else {
            names.push_back(a);
            continue;
        }
        if (!width_value(value, co.width)) return false;
    }
    return true;
}

// Returns -1 to go on, or the exit status for --help, --version and errors.
int parse(int argc, char** argv, options& o) {
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!files_only && a.size() > 1 && a[0] == '-') {
            if (a == "--") {
                files_only = true;
            } else if (a == "--help" || a == "-h") {
                std::fputs(USAGE, stdout);
                return 0;
            } else if (a == "--version") {
                std::printf("katro %s\n", katro_version());
                std::puts("Copyright (C) 2026-2027 the katro developers.\n"
                          "Released under the MIT licence (the LICENSE file; installed, "
                          "/usr/share/doc/katro/copyright).");
                return 0;
            } else if (a == "--cp437") {
                o.term.cp437 = true;
            } else if (a == "--convert") {
                std::vector<std::string> names;
                convert_options co;
                if (!tool_args(argc, argv, i + 1, names, co)) return 1;
                if (names.size() != 2) {
                    std::fputs("katro: --convert needs IN and OUT\n", stderr);
                    return 1;
                }
                return convert_files(names[0], names[1], co);
            } else if (a == "--banner") {
                if (argc - i == 3 && std::string(argv[i + 2]) == "--list") return banner_list(argv[i + 1]);
                std::vector<std::string> names;
                convert_options co;
                if (!tool_args(argc, argv, i + 1, names, co)) return 1;
                if (names.size() != 3) {
                    std::fputs("katro: --banner needs FONT TEXT OUT, or FONT --list\n", stderr);
                    return 1;
                }
                return banner_file(names[0], names[1], names[2], co.width > 0 ? co.width : ansifmt::COLS);
#ifdef KATRO_TOGETHER
            } else if (a == "--join" || a == "--nick" || a == "--group" || a == "--password") {
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "katro: %s needs a value\n", a.c_str());
                    return 2;
                }
                std::string v = argv[++i];
                if (a == "--join") {
                    if (!join_url_ok(v)) {
                        std::fprintf(stderr, "katro: --join takes ws://HOST:PORT/PATH or wss://...\n");
                        return 2;
                    }
                    o.join.url = v;
                    o.joining = true;
                } else if (a == "--nick") {
                    o.join.nick = v;
                    o.join.has_nick = true;
                } else if (a == "--group") {
                    o.join.group = v;
                    o.join.has_group = true;
                } else {
                    o.join.password = v;
                    o.join.has_password = true;
                }
            } else if (a == "--serve") {
                return serve_command(std::vector<std::string>(argv + i + 1, argv + argc));
#endif
            } else if (a == "--meta8") {
                o.term.meta8 = true;
            } else if (a.rfind("--palette=", 0) == 0) {
                o.palette = palette_named(a.substr(10));
                if (o.palette == palette_choice::unset) {
                    std::fprintf(stderr, "katro: --palette takes dos or terminal\n");
                    return 2;
                }
            } else if (a == "--no-mouse") {
                o.term.mouse = false;
            } else if (a == "--width" || a.rfind("--width=", 0) == 0) {
                std::string value = a.size() > 7 ? a.substr(8) : i + 1 < argc ? argv[++i] : "";
                if (!width_value(value, o.width)) return 2;
            } else {
                std::fprintf(stderr, "katro: unknown option %s\n%s", printable(a).c_str(), USAGE);
                return 2;
            }
        } else if (!o.has_file) {
            o.file = a;
            o.has_file = true;
        }
    }
    return -1;
}

// The command line's choice, else the settings', else DOS where COLORTERM
// says the terminal shows 24-bit colour, or else where the terminal itself
// says so when asked.
palette_mode pick_palette(palette_choice arg, term_backend& term) {
    palette_choice c = arg != palette_choice::unset ? arg : palette_named(palette_setting);
    if (c == palette_choice::unset && colorterm_truecolor(std::getenv("COLORTERM"))) c = palette_choice::dos;
    if (c == palette_choice::unset) c = term.ask_truecolor() ? palette_choice::dos : palette_choice::terminal;
    return c == palette_choice::dos ? palette_mode::dos : palette_mode::terminal;
}

int run(const options& o) {
    // The mouse is asked for once the settings are read.
    term_options topt = o.term;
    topt.mouse = false;
    auto term = term_open(topt);
    if (!term) return 1;
    console_reset();
    set_console_backend(term.get());
    term->set_hangup_save(emergency_note);

    check_default_font();
    read_ini_junk();
    term->set_mouse(o.term.mouse && use_mouse);
    if (use_meta8) term->set_meta8(true);
    read_color();
    read_heart();
    term->set_palette(pick_palette(o.palette, *term));
    if (show_intro) intro();
    clrscr();
#ifdef KATRO_TOGETHER
    if (o.joining) {
        std::string err = join_open(o.join);
        if (!err.empty()) {
            set_console_backend(nullptr);
            term.reset();  // the terminal given back before the reason shows
            std::fprintf(stderr, "katro: %s\n", printable(err).c_str());
            return 1;
        }
        // FILE names where Alt-S keeps a copy of the shared drawing.
        if (o.has_file && o.file.size() <= SAVEFILE_MAX) set_doc_file(o.file);
    } else
#endif
    if (o.has_file) {
        set_ansi_load_width(o.width);
        loadfile2(o.file);
        set_ansi_load_width(0);
        // A name longer than the current-file slot is loaded but not kept:
        // a save then asks for a name instead of writing a cut-off one.
        if (o.file.size() <= SAVEFILE_MAX) set_doc_file(o.file);
    }
    top();
}

#ifndef KATRO_TOGETHER
// katro --serve and --join run in katro-together, the same program with the
// network in it (the WebSocket, TLS and JSON libraries), so that the editor
// alone starts without loading them. It stands beside katro in the build
// tree and in ../lib/katro when installed.
bool wants_together(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--serve" || a == "--join") return true;
        if (a == "--convert" || a == "--banner") return false;
    }
    return false;
}

int run_together(char** argv) {
    std::string dir;
    std::vector<char> self(4096);
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n > 0) dir.assign(self.data(), static_cast<std::size_t>(n));
    dir = dir.substr(0, dir.rfind('/') + 1);
    for (const std::string& p : {dir + "katro-together", dir + "../lib/katro/katro-together"})
        execv(p.c_str(), argv);
    std::fprintf(stderr, "katro: drawing together needs katro-together, which is not installed beside katro\n");
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifndef KATRO_TOGETHER
    if (wants_together(argc, argv)) return run_together(argv);
#endif
#if defined(KATRO_BUILD_DIR) && defined(KATRO_SOURCE_DIR)
    // Run from its build tree, the program also finds the source tree's
    // sample files, as an installed one finds its share folder's.
    set_source_samples(KATRO_BUILD_DIR, KATRO_SOURCE_DIR);
#endif
    options o;
    if (int status = parse(argc, argv, o); status >= 0) return status;
    try {
        return run(o);
    } catch (const std::exception& e) {
        // The terminal was given back when its back end went out of scope.
        set_console_backend(nullptr);
        std::fprintf(stderr, "katro: %s\n", e.what());
        return 1;
    }
}
