#include "paint/fill.h"

#include <algorithm>
#include <cstddef>

namespace paint {

std::vector<point> flood_region(std::span<const std::uint32_t> grid, int w, int h, int x, int y) {
    std::vector<point> out;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return out;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (grid.size() < n) return out;
    auto at = [&](int cx, int cy) { return static_cast<std::size_t>(cy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(cx); };
    const std::uint32_t want = grid[at(x, y)];
    std::vector<bool> seen(n, false);
    // Seeds: a point whose row span is still to be filled.
    std::vector<point> todo{{x, y}};
    while (!todo.empty()) {
        const point p = todo.back();
        todo.pop_back();
        if (seen[at(p.x, p.y)] || grid[at(p.x, p.y)] != want) continue;
        int l = p.x, r = p.x;
        while (l > 0 && !seen[at(l - 1, p.y)] && grid[at(l - 1, p.y)] == want) --l;
        while (r < w - 1 && !seen[at(r + 1, p.y)] && grid[at(r + 1, p.y)] == want) ++r;
        for (int cx = l; cx <= r; ++cx) {
            seen[at(cx, p.y)] = true;
            out.push_back({cx, p.y});
        }
        // One seed per run of matching points in the rows above and below.
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool in_run = false;
            for (int cx = l; cx <= r; ++cx) {
                const bool ok = !seen[at(cx, ny)] && grid[at(cx, ny)] == want;
                if (ok && !in_run) todo.push_back({cx, ny});
                in_run = ok;
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const point& a, const point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
}

}  // namespace paint
