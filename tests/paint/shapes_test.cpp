// Shapes, brushes and shading cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/shapes.h"

namespace {

using namespace paint;

// The points on a w x h grid as rows of '#' and '.'; a point off the grid
// shows as "off".
std::vector<std::string> picture(const std::vector<point>& p, int w, int h) {
    std::vector<std::string> g(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (const point& q : p) {
        if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) return {"off"};
        char& c = g[static_cast<std::size_t>(q.y)][static_cast<std::size_t>(q.x)];
        if (c == '#') return {"twice"};
        c = '#';
    }
    return g;
}

struct shape_case {
    const char* name;
    shape s;
    int x0, y0, x1, y1;
    std::vector<std::string> want;
};

TEST(shapes, SmallAndOddSizesCellByCell) {
    const std::vector<shape_case> cases = {
        {"1x1 ellipse", shape::ellipse, 0, 0, 0, 0, {"#"}},
        {"1x1 filled ellipse", shape::filled_ellipse, 0, 0, 0, 0, {"#"}},
        {"2x2 ellipse", shape::ellipse, 0, 0, 1, 1, {"##", "##"}},
        {"3x3 ellipse", shape::ellipse, 0, 0, 2, 2, {".#.", "#.#", ".#."}},
        {"5x3 ellipse", shape::ellipse, 0, 0, 4, 2, {".###.", "#...#", ".###."}},
        {"1x4 ellipse", shape::ellipse, 0, 0, 0, 3, {"#", "#", "#", "#"}},
        {"4x1 ellipse, corners swapped", shape::ellipse, 3, 0, 0, 0, {"####"}},
        {"6x4 ellipse", shape::ellipse, 0, 0, 5, 3, {".####.", "#....#", "#....#", ".####."}},
        {"7x5 ellipse", shape::ellipse, 0, 0, 6, 4, {"..###..", ".#...#.", "#.....#", ".#...#.", "..###.."}},
        {"7x5 filled ellipse, corners swapped", shape::filled_ellipse, 6, 4, 0, 0,
         {"..###..", ".#####.", "#######", ".#####.", "..###.."}},
        {"line", shape::line, 0, 0, 4, 2, {"#....", ".##..", "...##"}},
        {"vertical line upwards", shape::line, 2, 3, 2, 0, {"..#..", "..#..", "..#..", "..#.."}},
        {"1x1 line", shape::line, 1, 1, 1, 1, {"...", ".#.", "..."}},
        {"1x1 rectangle", shape::rect, 0, 0, 0, 0, {"#"}},
        {"3x1 rectangle", shape::rect, 2, 0, 0, 0, {"###"}},
        {"4x3 rectangle", shape::rect, 3, 2, 0, 0, {"####", "#..#", "####"}},
        {"3x2 filled rectangle", shape::filled_rect, 0, 1, 2, 0, {"###", "###"}},
    };
    for (const shape_case& c : cases) {
        const int w = static_cast<int>(c.want[0].size()), h = static_cast<int>(c.want.size());
        EXPECT_EQ(picture(shape_points(c.s, c.x0, c.y0, c.x1, c.y1), w, h), c.want) << c.name;
    }
}

// Ellipses of every box up to 12 x 12 stay in their box, touch all four of
// its sides and are symmetric both ways.
TEST(shapes, EllipsesFillTheirBoxSymmetrically) {
    for (int w = 1; w <= 12; ++w)
        for (int h = 1; h <= 12; ++h) {
            const auto g = picture(ellipse_points(0, 0, w - 1, h - 1, false), w, h);
            ASSERT_NE(g[0], "off") << w << "x" << h;
            ASSERT_NE(g[0], "twice") << w << "x" << h;
            std::string left, right;
            for (const std::string& row : g) {
                left += row.front();
                right += row.back();
                EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << w << "x" << h;
            }
            for (int y = 0; y < h; ++y)
                EXPECT_EQ(g[static_cast<std::size_t>(y)], g[static_cast<std::size_t>(h - 1 - y)]) << w << "x" << h;
            EXPECT_NE(g.front().find('#'), std::string::npos) << w << "x" << h;
            EXPECT_NE(left.find('#'), std::string::npos) << w << "x" << h;
            EXPECT_NE(right.find('#'), std::string::npos) << w << "x" << h;
        }
}

struct brush_case {
    int x, y, n;
    int left, top, right, bottom;  // the square after clipping
};

// Brushes of sizes 1, 3 and 9 at the corners and edges of an 80 x 24 grid.
TEST(shapes, BrushSquaresAreClippedAtTheEdges) {
    const brush_case cases[] = {
        {0, 0, 1, 0, 0, 0, 0},       {79, 23, 1, 79, 23, 79, 23},  {0, 0, 3, 0, 0, 1, 1},
        {79, 23, 3, 78, 22, 79, 23}, {40, 0, 3, 39, 0, 41, 1},      {10, 10, 3, 9, 9, 11, 11},
        {0, 0, 9, 0, 0, 4, 4},       {79, 23, 9, 75, 19, 79, 23},  {79, 0, 9, 75, 0, 79, 4},
        {40, 12, 9, 36, 8, 44, 16},  {2, 12, 2, 2, 12, 3, 13},      {5, 5, 0, 5, 5, 5, 5},
        {5, 5, 12, 1, 1, 9, 9},
    };
    for (const brush_case& c : cases) {
        std::vector<point> want;
        for (int y = c.top; y <= c.bottom; ++y)
            for (int x = c.left; x <= c.right; ++x) want.push_back({x, y});
        EXPECT_EQ(brush_points(c.x, c.y, c.n, 80, 24), want) << c.x << "," << c.y << " size " << c.n;
    }
    EXPECT_TRUE(brush_points(80, 5, 1, 80, 24).empty());
}

TEST(shapes, ShadingStepsAndStopsAtTheEnds) {
    const unsigned char steps[] = {' ', 176, 177, 178, 219};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shade_step(steps[i], 1), steps[i < 4 ? i + 1 : 4]);
        EXPECT_EQ(shade_step(steps[i], -1), steps[i > 0 ? i - 1 : 0]);
    }
    EXPECT_EQ(shade_step('A', 1), 176);  // another character counts as a blank
    EXPECT_EQ(shade_step(0, -1), ' ');
    EXPECT_EQ(shade_step(223, 1), 176);
}

}  // namespace
