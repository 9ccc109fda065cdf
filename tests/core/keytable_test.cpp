// The command table: every key it binds is named and described, so the help
// page's key list and the manual page can show it, and the manual page
// lists exactly the table's keys.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/commands.h"
#include "pictures/pictures.h"
#include "menu/menu.h"

namespace {

std::string unroff(std::string s) {
    for (size_t at; (at = s.find("\\-")) != std::string::npos;) s.replace(at, 2, "-");
    return s;
}
std::string roff(std::string s) {
    for (size_t at = 0; (at = s.find('-', at)) != std::string::npos; at += 2) s.replace(at, 1, "\\-");
    return s;
}

// The build writes the key section of the manual page from the table.
TEST(keytable, ManualPageListsEveryKeyOfTheTableInOrder) {
    std::ifstream in(std::string(KATRO_BINARY_DIR) + "/man/katro.1");
    ASSERT_TRUE(in) << "the built man/katro.1 not found";
    std::vector<std::pair<std::string, std::string>> listed;
    bool inside = false;
    std::string line, pending;
    while (std::getline(in, line)) {
        if (line.starts_with(".\\\" KEYS-TABLE-END")) break;
        if (line.starts_with(".\\\" KEYS-TABLE")) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.starts_with(".B ")) {
            pending = unroff(line.substr(3));
        } else if (!pending.empty() && !line.starts_with(".")) {
            listed.emplace_back(pending, unroff(line));
            pending.clear();
        }
    }
    std::vector<std::pair<std::string, std::string>> want;
    std::string block;
    for (const command& c : commands()) {
        if (!c.keys) continue;
        want.emplace_back(c.keys, c.what);
        block += ".TP\n.B " + roff(c.keys) + "\n" + roff(c.what) + "\n";
    }
    EXPECT_EQ(listed, want) << "the manual's key section should read:\n" << block;
    // The page the source holds has the section empty: nothing to keep in step.
    std::ifstream source(std::string(KATRO_SOURCE_DIR) + "/man/katro.1");
    std::stringstream text;
    text << source.rdbuf();
    EXPECT_EQ(text.str().find(".TP\n.B Backspace"), std::string::npos);
}

TEST(keytable, HelpNotesFitTheHelpPageAndTheManualNamesThem) {
    std::ifstream in(std::string(KATRO_SOURCE_DIR) + "/man/katro.1");
    ASSERT_TRUE(in) << "man/katro.1 not found";
    std::stringstream man;
    man << in.rdbuf();
    std::string text = unroff(man.str());
    for (const help_line& h : help_notes()) {
        EXPECT_LE(std::string(h.keys).size(), KEY_NAME_MAX) << h.keys;
        EXPECT_LE(std::string(h.what).size(), KEY_WHAT_MAX) << h.keys;
    }
    for (const char* name : {"--no-mouse", "--meta8", "Mouse = No", "Block marking", "The menu bar", "Shift"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST(keytable, EveryBoundKeyIsNamedAndDescribedToFitTheHelpPage) {
    std::set<std::string> ids;
    for (const command& c : commands()) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(ids.insert(c.id).second) << "id used twice";
        ASSERT_NE(c.what, nullptr);
        EXPECT_GT(std::string(c.what).size(), 0u);
        EXPECT_LE(std::string(c.what).size(), KEY_WHAT_MAX);
        EXPECT_NE(c.run, nullptr);
        if (c.first <= c.last) {
            ASSERT_NE(c.keys, nullptr) << "a bound key needs its name";
            EXPECT_GT(std::string(c.keys).size(), 0u);
        }
        if (c.keys) {
            EXPECT_LE(std::string(c.keys).size(), KEY_NAME_MAX);
        }
    }
}

// Each key value runs one command: where two ranges overlap, the earlier is
// a key (or keys) taken out of the later range, never the other way round.
TEST(keytable, NoKeyIsBoundTwice) {
    auto table = commands();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            const command &a = table[i], &b = table[j];
            if (a.first > a.last || b.first > b.last) continue;
            bool overlap = a.first <= b.last && b.first <= a.last;
            if (!overlap) continue;
            EXPECT_TRUE(a.first >= b.first && a.last <= b.last) << a.id << " and " << b.id;
        }
    for (const command& c : table)
        if (c.first <= c.last) {
            EXPECT_EQ(command_for_key(c.first)->id, std::string(c.id));
        }
}

TEST(keytable, EveryMenuItemRunsACommandOfTheTable) {
    auto ids = menu_commands();
    EXPECT_FALSE(ids.empty());
    for (const char* id : ids) EXPECT_NE(find_command(id), nullptr) << id;
}

}  // namespace
