// Start-up settings, the intro and the goodbye screen.
#include <algorithm>
#include <numeric>
#include <string>

#include "pictures/logo.h"
#include "platform/term.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"

namespace {

struct startup : editor_test {
    temp_dir dir;
};

TEST_F(startup, ShowIntroValues) {
    struct c { const char* line; int want; };
    for (const c& t : {c{"Show Intro = YES", 1}, c{"Show Intro = On", 1}, c{"Show Intro = 1", 1},
                       c{"show intro = true ; yes", 1}, c{"Show Intro = OFF", 0},
                       c{"Show Intro = 0", 0}, c{"Show Intro =", 0}, c{"; Show Intro = Yes", 0},
                       c{"Other = Yes", 0}}) {
        temp_dir::write("KATRO.INI", std::string("[KATRO]\r\n") + t.line + "\r\n");
        show_intro = 7;
        read_ini_junk();
        EXPECT_EQ(show_intro, t.want) << t.line;
    }
}

TEST_F(startup, DefaultDir) {
    default_dir = "*.*";
    read_ini_junk();
    EXPECT_EQ(default_dir, "");  // no settings file: empty, not "*.*"
    temp_dir::write("KATRO.INI", "[KATRO]\r\nDefault Dir =  ART/*.ANS  ; note\r\n");
    read_ini_junk();
    EXPECT_EQ(default_dir, "ART/*.ANS");
}

TEST_F(startup, IntroTimingsAndRevealLine) {
    textattr(0x10);  // the intro writes on the background it finds
    intro();
    const auto& d = keys.delays;
    ASSERT_GT(d.size(), 16u + 21u + 16u);
    EXPECT_TRUE(std::all_of(d.begin(), d.begin() + 16, [](int ms) { return ms == 75; }));
    EXPECT_TRUE(std::all_of(d.begin() + 16, d.begin() + 37, [](int ms) { return ms == 40; }));
    EXPECT_TRUE(std::all_of(d.begin() + 37, d.begin() + 53, [](int ms) { return ms == 75; }));
    // The last second, in short steps that a key can end.
    EXPECT_EQ(std::accumulate(d.begin() + 53, d.end(), 0), 1000);
    EXPECT_TRUE(std::all_of(d.begin() + 53, d.end(), [](int ms) { return ms <= 100; }));
    EXPECT_EQ(row_text(8, 32, 12), "KATRO! v1.08");
    EXPECT_EQ(cell_attr(32, 8), 0x1F);
    EXPECT_EQ(row_text(10, 28, 20), "VALDRONE RELEASE '95");
    EXPECT_EQ(cell_attr(28, 10), 0x1F);
    EXPECT_EQ(cell_attr(47, 10), 0x1F);
    EXPECT_EQ(cursor_shape(), 0);
}

TEST_F(startup, RevealStepsEndWithABlankCell) {
    // Stop the intro at the fade: the 37th delay is the first of the fade.
    struct counting : scripted_backend {
        void sleep_ms(int ms) override {
            scripted_backend::sleep_ms(ms);
            if (delays.size() == 37) throw script_end{};
        }
    } b;
    set_console_backend(&b);
    EXPECT_THROW(intro(), script_end);
    set_console_backend(&keys);
    EXPECT_EQ(row_text(10, 28, 20), "VALDRONE RELEASE '95");
    EXPECT_EQ(cell_char(48, 10), 0);  // the terminator, shown as a blank
    // Settled letters are white; the last three still carry the front's colours.
    EXPECT_EQ(cell_attr(28, 10) & 15, 15);
    EXPECT_EQ(cell_attr(45, 10) & 15, 15);
    EXPECT_EQ(cell_attr(46, 10) & 15, 19 - 16);  // colours of 16 and more wrap
    EXPECT_EQ(cell_attr(47, 10) & 15, 20 - 16);
    EXPECT_EQ(cell_attr(48, 10) & 15, 20 - 16);
}

TEST_F(startup, IntroPlaysAtStartOnlyWhenAsked) {
    temp_dir::write("KATRO.INI", "[KATRO]\r\nShow Intro = No\r\n");
    show_intro = 1;
    read_ini_junk();
    EXPECT_EQ(show_intro, 0);
}

TEST_F(startup, Goodbye) {
    for (int y = 1; y <= 25; ++y) set_cell(5, y, 'x', 0x4E);
    textattr(7);
    goodbye();
    const auto& logo = katro_logo();
    for (int y = 1; y <= 18; ++y)
        for (int x = 1; x <= 80; ++x) {
            size_t i = static_cast<size_t>(((y - 1) * 80 + x - 1) * 2);
            if (y == 15 && x >= 31 && x <= 50) continue;
            ASSERT_EQ(cell_char(x, y), logo[i]) << x << "," << y;
            ASSERT_EQ(cell_attr(x, y), logo[i + 1]) << x << "," << y;
        }
    EXPECT_EQ(row_text(15, 31, 20), "VALDRONE RELEASE '95");
    EXPECT_EQ(cell_attr(31, 15), 15);
    EXPECT_EQ(cell_char(5, 20), ' ');  // cleared in light grey on black
    EXPECT_EQ(cell_attr(5, 20), 7);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 23);
    EXPECT_EQ(keys.delays, std::vector<int>(16, 75));
}

TEST_F(startup, LogoLayout) {
    const auto& logo = katro_logo();
    auto at = [&](int x, int y) { return static_cast<size_t>(((y - 1) * 80 + x - 1) * 2); };
    for (int y : {1, 2, 3, 4, 5, 14, 15, 16, 17})
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(logo[at(x, y)], ' ') << x << "," << y;
            ASSERT_EQ(logo[at(x, y) + 1], 7) << x << "," << y;
        }
    int yellowOrWhite = 0, blocks = 0;
    for (int y = 6; y <= 13; ++y)
        for (int x = 1; x <= 80; ++x) {
            unsigned char c = logo[at(x, y)], a = logo[at(x, y) + 1];
            EXPECT_EQ(a >> 4, 7) << "light grey band at " << x << "," << y;
            if (c != ' ') {
                ++blocks;
                EXPECT_TRUE(c == 176 || c == 177 || c == 178 || c == 219 || c == 223 || c == 220 ||
                            c == 221 || c == 222 || c == 254);
                if ((a & 15) == 14 || (a & 15) == 15) ++yellowOrWhite;
            }
        }
    EXPECT_GT(blocks, 100);
    EXPECT_GT(yellowOrWhite * 2, blocks);  // mostly yellow and white
    EXPECT_NE(logo[at(1, 18)], ' ');
    EXPECT_NE(logo[at(80, 18)], ' ');
}

// A key ends the intro at once, wherever it comes, and is taken: it is not
// typed afterwards. An extended key is taken whole.
TEST_F(startup, AKeyEndsTheIntroAtOnceAndIsTaken) {
    struct key_at : scripted_backend {
        std::size_t after = 0;  // delays before the key arrives
        int key = 0;
        long long pressed_at = -1;
        void sleep_ms(int ms) override {
            scripted_backend::sleep_ms(ms);
            if (delays.size() == after && key) {
                keys.push_back(key);
                pressed_at = clock;
                key = 0;
            }
        }
    };
    struct intro_case {
        const char* what;
        std::size_t after;
        int key;
    };
    const intro_case cases[] = {
        {"before the intro starts", 0, 'x'},
        {"during the title", 5, 'x'},
        {"during the reveal", 20, key::fn(3)},
        {"during the fade", 40, key::alt_x},
        {"in the last second", 54, ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        key_at b;
        b.after = c.after;
        if (c.after == 0) b.keys.push_back(c.key);
        else b.key = c.key;
        set_console_backend(&b);
        intro();
        set_console_backend(&keys);
        EXPECT_TRUE(b.keys.empty()) << "the key is taken";
        long long at = c.after == 0 ? 0 : b.pressed_at;
        ASSERT_GE(at, 0);
        EXPECT_LE(b.clock - at, 100) << "the intro ends within a tenth of a second of the key";
    }
}

TEST_F(startup, TheShellGoesOnWhereTheGoodbyeLeavesTheCursor) {
    textattr(7);
    goodbye();
    std::string out = term_renderer({.utf8 = false}).final_bytes(screen_cells(), cursor_y());
    std::size_t lines = 0;
    for (std::size_t i = out.find("\r\n"); i != std::string::npos; i = out.find("\r\n", i + 2)) ++lines;
    EXPECT_EQ(lines, 22u);  // the next line of the shell is row 23
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

}  // namespace
