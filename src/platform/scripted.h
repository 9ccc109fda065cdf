// A back end for tests and benchmarks: keys come from a list, delays are
// recorded instead of slept, and the end of the program is an exception the
// test can catch.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console.h"

// Thrown by read_key when the script has no keys left.
struct script_end {};
// Thrown by end_program: the program ended with this status.
struct program_ended {
    int status;
};

struct scripted_backend : console_backend {
    std::deque<int> keys;
    std::vector<int> delays;     // every delay, in milliseconds, in order
    int bells = 0;
    int presents = 0;
    std::function<void()> on_present;  // called on every present (benchmarks, tests)
    std::function<void()> on_read;     // called as each key is read, before the script's end
    bool alt_hint_due = false;         // what take_alt_hint says, once

    scripted_backend& type(const std::string& text) {
        for (unsigned char c : text) keys.push_back(c);
        return *this;
    }
    scripted_backend& press(std::initializer_list<int> ks) {
        keys.insert(keys.end(), ks);
        return *this;
    }
    scripted_backend& press(int k) {
        keys.push_back(k);
        return *this;
    }

    // A mouse report (see mouse_event) and a paste, queued with the keys.
    std::deque<mouse_event> mice;
    std::deque<paste_text> pastes;
    mouse_event last_mouse;
    paste_text last_paste;
    scripted_backend& mouse(mouse_act act, int button, int x, int y) {
        mouse_event m;
        m.act = act;
        m.button = button;
        m.x = x;
        m.y = y;
        return mouse(m);
    }
    scripted_backend& mouse(const mouse_event& m) {
        keys.push_back(key::mouse);
        mice.push_back(m);
        return *this;
    }
    // A left press and release at one cell.
    scripted_backend& click(int x, int y, int button = mouse_event::left) {
        mouse(mouse_act::press, button, x, y);
        return mouse(mouse_act::release, button, x, y);
    }
    scripted_backend& paste(paste_text text) {
        keys.push_back(key::paste);
        pastes.push_back(std::move(text));
        return *this;
    }

    int read_key() override {
        if (on_read) on_read();
        if (keys.empty()) throw script_end{};
        int k = keys.front();
        keys.pop_front();
        if (k == key::mouse && !mice.empty()) {
            last_mouse = mice.front();
            mice.pop_front();
        } else if (k == key::paste && !pastes.empty()) {
            last_paste = std::move(pastes.front());
            pastes.pop_front();
        }
        return k;
    }
    mouse_event mouse() override { return last_mouse; }
    paste_text paste() override { return last_paste; }
    bool key_waiting() override { return !keys.empty(); }
    // Time is simulated: a delay moves the clock on at once. A wait for a key
    // that no script will ever press (a loop of kbhit and delay) ends the
    // script once an hour of simulated time passes with no key queued.
    long long clock = 0;
    long long idle = 0;
    void sleep_ms(int ms) override {
        delays.push_back(ms);
        clock += ms > 0 ? ms : 0;
        idle = keys.empty() ? idle + (ms > 0 ? ms : 0) : 0;
        if (idle > 3600 * 1000LL) throw script_end{};
    }
    long long now_ms() override { return clock; }
    void bell() override { ++bells; }
    void present() override {
        ++presents;
        if (on_present) on_present();
    }
    [[noreturn]] void end_program(int status) override { throw program_ended{status}; }
    bool bright = true;  // what bright_backgrounds answers
    bool bright_backgrounds() const override { return bright; }
    bool take_alt_hint() override {
        const bool due = alt_hint_due;
        alt_hint_due = false;
        return due;
    }
};

// Installs a fresh console and a scripted back end for the lifetime of the
// object (a test fixture member, typically).
struct scripted_console {
    scripted_backend keys;
    scripted_console() {
        console_reset();
        set_console_backend(&keys);
    }
    ~scripted_console() { set_console_backend(nullptr); }
    scripted_console(const scripted_console&) = delete;
    scripted_console& operator=(const scripted_console&) = delete;
};
