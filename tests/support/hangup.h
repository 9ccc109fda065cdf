// A dropped line in tests: when the editor waits for a key that the script
// does not have, the back end runs the emergency save, as the terminal back
// end does on SIGHUP, and the script ends. A wait of a second or more with
// no key queued (a screen saver) counts as such a wait too.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/keyloop.h"
#include "files/emergency.h"
#include "files/screenfile.h"
#include "platform/scripted.h"
#include "support/temp_dir.h"

struct hangup_backend : scripted_backend {
    std::string saved;  // the file the emergency save wrote
    bool armed = true;  // whether running out of keys drops the line
    [[noreturn]] void hang_up() {
        saved = emergency_file();
        throw script_end{};
    }
    int read_key() override {
        if (keys.empty() && armed) hang_up();
        return scripted_backend::read_key();
    }
    void sleep_ms(int ms) override {
        if (keys.empty() && armed && ms >= 1000) hang_up();
        scripted_backend::sleep_ms(ms);
    }
};

// From program start (the state and screen as they are now): types
// "DRAWING", "row two" on the next row, then `then`, and drops the line at
// the next wait. Installs `after` again and returns the bytes of katro.save
// (empty when the save wrote another name or nothing).
inline std::string drop_line_after(const std::vector<int>& then, console_backend* after) {
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().starts_with("katro.save")) std::filesystem::remove(e.path());
    hangup_backend b;
    set_console_backend(&b);
    b.type("DRAWING");
    b.press(key::down);
    b.type("row two");
    for (int k : then) b.press(k);
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(after);
    EXPECT_EQ(b.saved, "katro.save");
    return b.saved == "katro.save" ? temp_dir::read("katro.save") : std::string();
}

// A whole canvas of 24 rows that holds the drawing drop_line_after typed
// and none of the dialogue's texts.
inline void expect_drawing_only(const std::string& bytes, std::initializer_list<const char*> frames) {
    EXPECT_EQ(bytes.substr(0, 9), "\x03" "0DRAWING");
    EXPECT_NE(bytes.find("row two"), std::string::npos);
    for (const char* frame : frames) EXPECT_EQ(bytes.find(frame), std::string::npos) << frame;
    size_t lines = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
    EXPECT_EQ(lines, 24u);
}
