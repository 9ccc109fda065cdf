#include "paint/shapes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace paint {

namespace {

void unique(std::vector<point>& p) {
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
}

}  // namespace

std::vector<point> line_points(int x0, int y0, int x1, int y1) {
    std::vector<point> p;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        p.push_back({x0, y0});
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return p;
}

// The ellipse inside the box, by stepping the error of the ellipse's
// equation one quadrant at a time from the widest row (exact in integers,
// for boxes of every size down to one point, odd or even).
std::vector<point> ellipse_points(int x0, int y0, int x1, int y1, bool filled) {
    std::vector<point> p;
    std::int64_t a = std::abs(x1 - x0), b = std::abs(y1 - y0), b1 = b & 1;
    std::int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
    std::int64_t err = dx + dy + b1 * a * a;
    if (x0 > x1) {
        x0 = x1;
        x1 += static_cast<int>(a);
    }
    if (y0 > y1) y0 = y1;
    y0 += static_cast<int>((b + 1) / 2);
    y1 = y0 - static_cast<int>(b1);
    a = 8 * a * a;
    b1 = 8 * b * b;
    do {
        p.push_back({x1, y0});
        p.push_back({x0, y0});
        p.push_back({x0, y1});
        p.push_back({x1, y1});
        const std::int64_t e2 = 2 * err;
        if (e2 <= dy) {
            ++y0;
            --y1;
            dy += a;
            err += dy;
        }
        if (e2 >= dx || 2 * err > dy) {
            ++x0;
            --x1;
            dx += b1;
            err += dx;
        }
    } while (x0 <= x1);
    // A flat ellipse (one or two columns wide) stops early: its tips.
    while (y0 - y1 <= b) {
        p.push_back({x0 - 1, y0});
        p.push_back({x1 + 1, y0++});
        p.push_back({x0 - 1, y1});
        p.push_back({x1 + 1, y1--});
    }
    if (filled) {
        std::map<int, std::pair<int, int>> span;
        for (const point& q : p) {
            auto [it, fresh] = span.try_emplace(q.y, q.x, q.x);
            if (!fresh) {
                it->second.first = std::min(it->second.first, q.x);
                it->second.second = std::max(it->second.second, q.x);
            }
        }
        p.clear();
        for (const auto& [y, s] : span)
            for (int x = s.first; x <= s.second; ++x) p.push_back({x, y});
    }
    unique(p);
    return p;
}

std::vector<point> shape_points(shape s, int x0, int y0, int x1, int y1) {
    std::vector<point> p;
    const int l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
    switch (s) {
    case shape::line: return line_points(x0, y0, x1, y1);
    case shape::ellipse: return ellipse_points(x0, y0, x1, y1, false);
    case shape::filled_ellipse: return ellipse_points(x0, y0, x1, y1, true);
    case shape::rect:
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                if (y == t || y == b || x == l || x == r) p.push_back({x, y});
        return p;
    case shape::filled_rect:
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) p.push_back({x, y});
        return p;
    }
    return p;
}

std::vector<point> brush_points(int x, int y, int n, int w, int h) {
    n = std::clamp(n, 1, 9);
    std::vector<point> p;
    for (int yy = y - (n - 1) / 2; yy <= y + n / 2; ++yy)
        for (int xx = x - (n - 1) / 2; xx <= x + n / 2; ++xx)
            if (xx >= 0 && xx < w && yy >= 0 && yy < h) p.push_back({xx, yy});
    return p;
}

unsigned char shade_step(unsigned char ch, int dir) {
    static constexpr std::array<unsigned char, 5> steps{' ', 176, 177, 178, 219};
    int at = 0;
    for (int i = 0; i < 5; ++i)
        if (steps[static_cast<std::size_t>(i)] == ch) at = i;
    at = std::clamp(at + (dir > 0 ? 1 : dir < 0 ? -1 : 0), 0, 4);
    return steps[static_cast<std::size_t>(at)];
}

}  // namespace paint
