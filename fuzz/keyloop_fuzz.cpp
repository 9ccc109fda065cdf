// Any bytes as keys pressed in the key loop: every command, the menu, typing,
// undo and redo among them. Files the commands write go to a scratch folder
// that is the current directory for the run; it starts with a TheDraw font
// file (an outline, a colour and a block font), an ANSI piece with a SAUCE
// record asking for iCE colours and a heart-code file, for the commands to
// load. The undo store is bounded at a few kilobytes, so that old steps are
// dropped. When the keys run out the line drops as a hang-up would: the
// emergency copy is written where the last byte says (the folder, or with
// the folder gone the user's data folder, or with that a file too the
// temporary folder). Then the open step closes, every step is undone and
// then redone: the drawing must come back as it stood, and undo must never
// touch freed or stale state.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/keyloop.h"
#include "core/mouse.h"
#include "core/reset.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "files/emergency.h"
#include "format/ansi.h"
#include "format/sauce.h"
#include "format/tdf.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "platform/wstack.h"

namespace {

void check(bool ok, int line = __builtin_LINE()) {
    if (!ok) {
        std::fprintf(stderr, "keyloop_fuzz: check at line %d failed\n", line);
        __builtin_trap();
    }
}

// Bytes below 0x5f type the characters ' ' .. '~'; 0xF0 and above are a
// mouse report (see below), 0xEF a paste; the rest pick a key here.
constexpr int special[] = {
    key::enter, key::esc, key::backspace, key::tab, 'y', 'n', key::ctrl_p, key::up, key::down, key::left,
    key::right, key::home, key::end, key::pgup, key::pgdn, key::ins, key::del, key::F1, key::F2, key::F5,
    key::F10, key::alt_fn(2), key::alt_digit(1), key::ctrl_up, key::ctrl_down, key::alt_left, key::alt_right,
    key::alt_i, key::alt_y, key::alt_a, key::alt_u, key::alt_g, key::alt_b, key::alt_c, key::alt_m, key::alt_o,
    key::alt_z, key::alt_backspace, key::alt_r, key::alt_backspace, key::alt_r, key::alt_backspace, key::alt_l,
    key::alt_s, key::alt_w, key::alt_e, key::alt_h, key::alt_eq, key::alt_x, key::ctrl_home, key::ctrl_end,
    key::alt_f, key::alt_n, key::alt_k, ' ', 'm', 'c', 'd', 'b', 'f',
    // the drawing tools: pixel mode, the brush, shapes and fill
    key::alt_p, key::alt_d, key::alt_j, key::alt_q, key::alt_t,
    // the view over a wide drawing
    key::alt_home, key::alt_end, key::alt_pgup, key::alt_pgdn,
};

// The scratch folder: `work` (the current directory of a run, with the
// files to load), and beside it `data` and `tmp`, the user's data folder
// and the temporary folder the emergency copy falls back to.
const std::filesystem::path& scratch_dir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("katro-fuzz-keys-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        setenv("XDG_CONFIG_HOME", d.c_str(), 1);
        setenv("HOME", d.c_str(), 1);
        setenv("TMPDIR", (d / "tmp").c_str(), 1);
        return d;
    }();
    return dir;
}

void put(const std::filesystem::path& p, const std::string& bytes) {
    if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A glyph from rows of text, each cell in `attr`.
tdffmt::glyph glyph_of(const std::vector<std::string>& rows, unsigned char attr) {
    tdffmt::glyph g;
    g.rows = static_cast<int>(rows.size());
    for (const auto& r : rows) g.cols = std::max(g.cols, static_cast<int>(r.size()));
    for (const auto& r : rows)
        for (int c = 0; c < g.cols; ++c) {
            g.cells.push_back(c < static_cast<int>(r.size()) ? static_cast<unsigned char>(r[static_cast<std::size_t>(c)]) : ' ');
            g.cells.push_back(attr);
        }
    return g;
}

// The files of the folder at the start of every run.
void put_samples(const std::filesystem::path& d) {
    static const std::string fonts = [] {
        std::vector<tdffmt::font> f(3);
        f[0].name = "LINES";
        f[0].type = tdffmt::kind::outline;
        f[0].spacing = 1;
        f[0].glyphs['A' - 33] = glyph_of({"EAAF", "C& D", "NAAM", "KBBL"}, 0);
        f[0].glyphs['B' - 33] = glyph_of({"EAF", "C@D", "GOH", "C D", "IBJ"}, 0);
        f[1].name = "COLOURS";
        f[1].type = tdffmt::kind::colour;
        f[1].glyphs['A' - 33] = glyph_of({"\xdb\xdb", "\xdb "}, 0x1E);
        f[1].glyphs['a' - 33] = glyph_of({"\xdc"}, 0x4C);
        f[2].name = "BLOCK";
        f[2].type = tdffmt::kind::block;
        f[2].spacing = 2;
        f[2].glyphs['A' - 33] = glyph_of({"\xdb\xff\xdb", "\xdf\xdf\xdf", "a", "b", "c", "d", "e", "f"}, 0);
        return tdffmt::tdf_bytes(f);
    }();
    static const std::string piece = [] {
        std::vector<unsigned char> cells(static_cast<std::size_t>(ansifmt::COLS) * 30 * 2);
        for (std::size_t k = 0; k < cells.size(); k += 2) {
            cells[k] = static_cast<unsigned char>(0xB0 + (k / 2) % 4);
            cells[k + 1] = static_cast<unsigned char>((k / 2) % 256);
        }
        ansifmt::sauce record{};
        record.flags = 1;  // iCE colours
        return ansifmt::ansi_file(cells, 30, &record);
    }();
    put(d / "FONTS.TDF", fonts);
    put(d / "PIECE.ANS", piece);
    put(d / "ART.MSG", "\x03" "1Hi\x03" "2 there\r\n\x03" "5\xdb\xdb\r\n");
}

// Empties the scratch folder (what an earlier input saved) and enters its
// work folder, with the sample files.
void fresh_scratch() {
    const auto& d = scratch_dir();
    static const bool cleaned_at_exit = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch_dir(), ec);
        });
        return true;
    }();
    (void)cleaned_at_exit;
    check(::chdir(d.c_str()) == 0);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(d, ec)) std::filesystem::remove_all(e.path(), ec);
    for (const char* sub : {"work", "data", "tmp"}) std::filesystem::create_directories(d / sub, ec);
    setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
    put_samples(d / "work");
    check(::chdir((d / "work").c_str()) == 0);
}

// The line drops: the emergency copy, in the folder (way 1), or with the
// folder gone in the user's data folder (way 2), or with that a file in
// the temporary folder (way 3); way 0 writes none.
void hang_up(int way) {
    if (way == 0) return;
    const auto& d = scratch_dir();
    std::error_code ec;
    if (way >= 2) std::filesystem::remove_all(d / "work", ec);
    if (way == 3) {
        std::filesystem::remove_all(d / "data", ec);
        put(d / "data", "in the way");
    }
    (void)emergency_file();
    check(::chdir(d.c_str()) == 0);
}

std::vector<drow_t> whole_drawing() {
    pull_view();
    std::vector<drow_t> rows;
    for (int r = 0; r < dheight(); ++r) rows.push_back(get_drow(r));
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    fresh_scratch();
    scripted_console sc;
    reset_all_state();
    set_undo_limit(16 << 10);
    for (size_t i = 0; i < size; ++i) {
        unsigned b = data[i];
        if (b >= 0xF0 && i + 2 < size) {
            // A report: the action and button from the low bits, then a
            // column and a row (off the screen too) from the next two bytes.
            static constexpr mouse_act acts[] = {mouse_act::press, mouse_act::drag, mouse_act::release,
                                                 mouse_act::press};
            static constexpr int buttons[] = {mouse_event::left, mouse_event::right, mouse_event::none,
                                              mouse_event::wheel_up, mouse_event::wheel_down};
            mouse_event m;
            m.act = acts[b & 3];
            m.button = buttons[((b >> 2) & 3) + (b == 0xFF ? 1 : 0)];
            m.x = data[i + 1] % (SCR_W + 2);
            m.y = data[i + 2] % (SCR_H + 2);
            m.shift = data[i + 1] >= 0xF8;
            sc.keys.mouse(m);
            i += 2;
        } else if (b == 0xEF && i + 1 < size) {
            // A paste of up to three lines of the next bytes.
            std::size_t n = std::min<std::size_t>(data[i + 1] % 200, size - i - 2);
            paste_text t(1);
            for (std::size_t j = 0; j < n; ++j) {
                unsigned char c = data[i + 2 + j];
                if (c == '\n' && t.size() < 3) t.emplace_back();
                else t.back().push_back(static_cast<char>(c));
            }
            sc.keys.paste(std::move(t));
            i += 1 + n;
        } else {
            sc.keys.press(b < 0x5f ? static_cast<int>(' ' + b) : special[(b - 0x5f) % std::size(special)]);
        }
    }
    // The line drops when the editor waits for a key that is not there,
    // inside whatever dialogue is open then.
    int way = size > 0 ? data[size - 1] & 3 : 0;
    sc.keys.on_read = [&] {
        if (!sc.keys.keys.empty() || way == 0) return;
        hang_up(way);
        way = 0;
    };
    try {
        top();
    } catch (const script_end&) {
    } catch (const program_ended&) {
    }
    // A stroke still open when the reports ran out ends as the next key
    // would end it.
    end_stroke();
    check(!undo_open());
    check(wherex() >= 1 && wherex() <= SCR_W && wherey() >= 1 && wherey() <= SCR_H);
    // Keys that run out inside a dialogue leave its windows and cells on the
    // screen, which a running editor never does: the screen is made the
    // drawing's view again.
    window(1, 1, SCR_W, SCR_H);
    wreset();
    push_view();

    // The whole history back and forth: undone to the start, redone to where
    // the keys left it, then on through what they had undone.
    const auto end = whole_drawing();
    const std::size_t steps = undo_count(), later = redo_count();
    while (undo()) {}
    check(redo_count() == steps + later);
    for (std::size_t i = 0; i < steps; ++i) check(redo());
    check(whole_drawing() == end);
    while (redo()) {}
    check(undo_count() == steps + later);
    return 0;
}
