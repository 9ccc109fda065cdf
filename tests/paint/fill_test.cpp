// Flood fill over small grids drawn as text, and over a tall drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/fill.h"

namespace {

using namespace paint;

// Fills from (x, y) in the picture and marks the region '*'.
std::vector<std::string> filled(std::vector<std::string> g, int x, int y) {
    const int w = static_cast<int>(g[0].size()), h = static_cast<int>(g.size());
    std::vector<std::uint32_t> grid;
    for (const std::string& row : g)
        for (char c : row) grid.push_back(static_cast<unsigned char>(c));
    for (const point& p : flood_region(grid, w, h, x, y)) {
        char& c = g[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)];
        EXPECT_NE(c, '*') << "twice: " << p.x << "," << p.y;
        c = '*';
    }
    return g;
}

TEST(fill, RegionsWithHolesAndAtTheEdges) {
    // A ring around a hole: the hole is another region.
    EXPECT_EQ(filled({"......", ".####.", ".#..#.", ".####.", "......"}, 0, 0),
              (std::vector<std::string>{"******", "*####*", "*#..#*", "*####*", "******"}));
    EXPECT_EQ(filled({"......", ".####.", ".#..#.", ".####.", "......"}, 2, 2),
              (std::vector<std::string>{"......", ".####.", ".#**#.", ".####.", "......"}));
    // Diagonal neighbours are not connected; a region reaching every edge.
    EXPECT_EQ(filled({"#.#", ".#.", "#.#"}, 1, 1), (std::vector<std::string>{"#.#", ".*.", "#.#"}));
    EXPECT_EQ(filled({"..#..", ".#.#.", "..#.."}, 0, 0),
              (std::vector<std::string>{"**#..", "*#.#.", "**#.."}));
    // A spiral, whose spans turn back on themselves, from the last corner.
    EXPECT_EQ(filled({".......", "######.", ".....#.", ".###.#.", ".#...#.", ".#####.", "......."}, 6, 6),
              (std::vector<std::string>{"*******", "######*", "*****#*", "*###*#*", "*#***#*", "*#####*", "*******"}));
    EXPECT_EQ(filled({"ab", "cd"}, 1, 1), (std::vector<std::string>{"ab", "c*"}));
}

TEST(fill, OutsideTheGridOrAShortGridFillsNothing) {
    const std::vector<std::uint32_t> g(6, 1);
    EXPECT_TRUE(flood_region(g, 3, 2, 3, 0).empty());
    EXPECT_TRUE(flood_region(g, 3, 2, -1, 0).empty());
    EXPECT_TRUE(flood_region(g, 3, 3, 0, 0).empty());
    EXPECT_EQ(flood_region(g, 3, 2, 2, 1).size(), 6u);
}

// 10,000 rows of 80, a region that snakes through every row: no stack
// overflow, every cell once.
TEST(fill, ATallSnakeTakesNoStack) {
    const int w = 80, h = 10000;
    std::vector<std::uint32_t> g(static_cast<std::size_t>(w) * h, 0);
    for (int y = 1; y < h; y += 2)
        for (int x = 0; x < w; ++x)
            if (x != ((y / 2) % 2 ? 0 : w - 1)) g[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = 1;
    const auto r = flood_region(g, w, h, 0, 0);
    std::size_t zeros = 0;
    for (std::uint32_t v : g) zeros += v == 0;
    EXPECT_EQ(r.size(), zeros);
    EXPECT_EQ(r.back().y, h - 1);
}

}  // namespace
