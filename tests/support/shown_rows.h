// A recorder of what the user was shown: every screen row, each time the
// editor waited for a key (the scripted back end's on_present).
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/scripted.h"

struct shown_rows {
    // 25 rows per wait, top to bottom.
    std::vector<std::string> rows;
    void watch(scripted_backend& k) {
        k.on_present = [this] {
            for (int y = 1; y <= SCR_H; ++y) rows.push_back(screen_row_text(y));
        };
    }
    // Whether any row shown held `text`.
    bool saw(const std::string& text) const {
        for (const auto& r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
};
