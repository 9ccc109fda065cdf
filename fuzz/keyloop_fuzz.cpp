// Any bytes as keys pressed in the key loop: every command, the menu, typing,
// undo and redo among them. Files the commands write go to a scratch folder
// that is the current directory for the run. Once the keys run out the open
// step closes, every step is undone and then redone: the drawing must come
// back as it stood, and undo must never touch freed or stale state.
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
};

const std::filesystem::path& scratch_dir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("katro-fuzz-keys-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        setenv("XDG_CONFIG_HOME", d.c_str(), 1);
        setenv("HOME", d.c_str(), 1);
        return d;
    }();
    return dir;
}

// Empties the scratch folder (what an earlier input saved) and enters it.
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
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(d, ec)) std::filesystem::remove_all(e.path(), ec);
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
    if (size > 4096) return 0;
    fresh_scratch();
    scripted_console sc;
    reset_all_state();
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
