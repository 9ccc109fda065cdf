// The window kit's pick list with the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted.h"
#include "platform/wkit.h"

namespace {

const std::vector<std::string> items = {"one", "two", "three", "four", "five"};

// wpickstr(5, 35, ...) draws its frame at screen rows 6..12 (the entries on
// rows 7..11) and columns 36 to the right edge.
int pick() {
    try {
        return wpickstr(5, 35, 20, -1, 0, 8, 1, 31, items, 0);
    } catch (const script_end&) {
        return -2;
    }
}

struct case_t {
    const char* what;
    std::vector<std::pair<int, int>> clicks;
    int want;
};

TEST(pick_mouse, ClicksMarkChooseAndCancel) {
    const std::vector<case_t> cases = {
        {"the marked entry is chosen", {{38, 7}}, 0},
        {"a click marks, a second chooses", {{38, 9}, {40, 9}}, 2},
        {"another entry first", {{38, 9}, {38, 11}, {37, 11}}, 4},
        {"outside the window is Esc", {{38, 9}, {10, 20}}, -1},
        {"the frame does nothing", {{36, 9}, {38, 6}, {38, 7}}, 0},
    };
    for (const auto& c : cases) {
        scripted_console sc;
        for (auto [x, y] : c.clicks) sc.keys.click(x, y);
        EXPECT_EQ(pick(), c.want) << c.what;
    }
}

TEST(pick_mouse, TheWheelMovesTheMarkAndOtherReportsDoNothing) {
    scripted_console sc;
    sc.keys.mouse(mouse_act::press, mouse_event::wheel_down, 38, 9);
    sc.keys.mouse(mouse_act::press, mouse_event::right, 10, 20);  // not a left click
    sc.keys.mouse(mouse_act::drag, mouse_event::left, 10, 20);
    mouse_event shifted{mouse_event::left, mouse_act::press, 10, 20, true, false, false};
    sc.keys.mouse(shifted);
    sc.keys.press(key::enter);
    EXPECT_EQ(pick(), 3);
}

}  // namespace
