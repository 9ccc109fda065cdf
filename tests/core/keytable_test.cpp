// The manual page lists exactly the keys the key loop binds, with what they
// do, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor.h"

namespace {

std::string unroff(std::string s) {
    // Each replacement makes the string one character shorter, so searching again from the start
    // must come to an end.
    for (size_t at; (at = s.find("\\-")) != std::string::npos;) s.replace(at, 2, "-");
    return s;
}

TEST(keytable, ManualPageListsEveryBoundKeyInTableOrder) {
    std::ifstream in(std::string(KATRO_SOURCE_DIR) + "/man/katro.1");
    ASSERT_TRUE(in) << "man/katro.1 not found";
    std::vector<std::pair<std::string, std::string>> listed;
    bool inside = false;
    std::string line, pending;
    while (std::getline(in, line)) {
        // The end marker has to be tested first, because it also begins with the text of the start
        // marker.
        if (line.starts_with(".\\\" KEYS-TABLE-END")) break;
        if (line.starts_with(".\\\" KEYS-TABLE")) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.starts_with(".B ")) {
            // The name waits here until the next line that is not a macro, which becomes its
            // description; macro lines in between do not drop it.
            pending = unroff(line.substr(3));
        } else if (!pending.empty() && !line.starts_with(".")) {
            listed.emplace_back(pending, unroff(line));
            pending.clear();
        }
    }
    std::size_t n = 0;
    const key_binding* b = key_bindings(n);
    // Equal sizes are required before going on, since the loop below indexes both lists up to n.
    ASSERT_EQ(listed.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(listed[i].first, b[i].name);
        EXPECT_EQ(listed[i].second, b[i].what);
    }
}

}  // namespace
