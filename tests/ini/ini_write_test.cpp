#include "ini_fixture.h"

#include <functional>

namespace {

// Writes through a fresh handle on the fixture file and returns the area's
// lines after the commit, as the file holds them.
class write_test : public ini_dir_test {
protected:
    std::string area_after(const std::string& before, uint32_t mode,
                           const std::function<void(ini_file*)>& change) {
        put("KATRO.INI", "[KATRO]\r\n" + before);
        ini_ptr ini = open_ini("KATRO.INI", mode);
        change(ini.get());
        close_ini(ini);
        std::string all = get("KATRO.INI");
        const std::string head = "\r\n\r\n[KATRO]\r\n";
        EXPECT_EQ(all.compare(0, head.size(), head), 0) << all;
        return all.substr(std::min(all.size(), head.size()));
    }
};

TEST_F(write_test, a_written_entry_replaces_the_line_and_keeps_its_comment_at_column_40) {
    auto write12 = [](ini_file* ini) { EXPECT_EQ(ini_write_number(ini, "KATRO", "COLOR[3]", 12), 1); };
    EXPECT_EQ(area_after("COLOR[3] = 4\r\n", 0, write12), "COLOR[3]" + std::string(14, ' ') + " = 12\r\n");
    std::string with_comment = area_after("  COLOR[3] = 4 ;   red  \r\n", 0, write12);
    EXPECT_EQ(with_comment, entry("COLOR[3]", "12") + std::string(39 - 27, ' ') + "; red\r\n");
    EXPECT_EQ(with_comment.find(';'), 39u);
    // An entry already past column 39 gets the comment right after it.
    std::string long_value(30, 'v');
    EXPECT_EQ(area_after("COLOR[3] = 4 ; red\r\n", 0,
                         [&](ini_file* ini) { ini_write_string(ini, "KATRO", "COLOR[3]", long_value); }),
              entry("COLOR[3]", long_value) + "; red\r\n");
}

TEST_F(write_test, a_kept_comment_may_hold_any_byte_that_reads_back) {
    EXPECT_EQ(area_after("A = 1 ; odd\rcomment \xb3\r\n", 0,
                         [](ini_file* ini) { EXPECT_EQ(ini_write_number(ini, "KATRO", "A", 2), 1); }),
              entry("A", "2") + std::string(39 - 26, ' ') + "; odd\rcomment \xb3\r\n");
}

TEST_F(write_test, the_identifier_is_spelled_as_the_caller_gave_it) {
    EXPECT_EQ(area_after("A = 1\r\nShow Intro = Yes\r\nB = 2\r\n", 0,
                         [](ini_file* ini) { ini_write_boolean(ini, "KATRO", " show intro ", 0); }),
              "A = 1\r\n" + entry("show intro", "NO") + "\r\nB = 2\r\n");
}

TEST_F(write_test, a_new_entry_is_appended_after_the_last_non_empty_line) {
    EXPECT_EQ(area_after("A = 1\r\n\r\nB = 2\r\n\r\n\r\n", 0,
                         [](ini_file* ini) {
                             ini_write_string(ini, "KATRO", "C", "three");
                             ini_write_string(ini, "KATRO", "Empty", "");
                         }),
              "A = 1\r\n\r\nB = 2\r\n" + entry("C", "three") + "\r\n" + entry("Empty", "") + "\r\n");
    // Replacing with an empty value trims the trailing blank; appending keeps it.
    EXPECT_EQ(area_after("Empty = x\r\n", 0, [](ini_file* ini) { ini_write_string(ini, "KATRO", "Empty", ""); }),
              "Empty" + std::string(17, ' ') + " =\r\n");
}

TEST_F(write_test, boolean_word_styles) {
    const char* words[4][2] = {{"YES", "NO"}, {"TRUE", "FALSE"}, {"ON", "OFF"}, {"1", "0"}};
    for (int style = 0; style < 4; ++style) {
        EXPECT_EQ(set_boolean_value(style), style);
        EXPECT_EQ(area_after("", 0,
                             [](ini_file* ini) {
                                 ini_write_boolean(ini, "KATRO", "T", 5);
                                 ini_write_boolean(ini, "KATRO", "F", 0);
                             }),
                  entry("T", words[style][0]) + "\r\n" + entry("F", words[style][1]) + "\r\n");
    }
    EXPECT_EQ(set_boolean_value(7), 3);  // out of range: the style stays
    EXPECT_EQ(get_boolean_value(), 3);
}

TEST_F(write_test, a_commented_entry_is_replaced_only_under_uncomment_on_write) {
    auto off = [](ini_file* ini) { ini_write_boolean(ini, "KATRO", "Show Intro", 0); };
    EXPECT_EQ(area_after(";Show Intro = Yes ; the intro\r\n", 0, off),
              ";Show Intro = Yes ; the intro\r\n" + entry("Show Intro", "NO") + "\r\n");
    EXPECT_EQ(area_after(";Show Intro = Yes ; the intro\r\n", INI_UNCOMMENT_ON_WRITE, off),
              entry("Show Intro", "NO") + std::string(39 - 27, ' ') + "; the intro\r\n");
}

TEST_F(write_test, removing_an_entry_and_emptying_an_area) {
    put("KATRO.INI", "[OLD]\r\nX = 1\r\nY = 2\r\n[KATRO]\r\nA = 1\r\nB = 2\r\nC = 3\r\n[LAST]\r\nZ = 9\r\n");
    ini_ptr ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(ini_remove_ident(ini.get(), "KATRO", "b"), 1);
    EXPECT_EQ(ini_remove_ident(ini.get(), "KATRO", "B"), 0);
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "B"), 0);
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "C"), 3);  // line numbers do not shift
    EXPECT_FALSE(ini_read_string(ini.get(), "KATRO", "B"));
    ini_remove_area(ini.get(), "OLD");  // commits KATRO first
    EXPECT_EQ(ini->line_count(), 0u);
    EXPECT_FALSE(ini_read_string(ini.get(), "OLD", "X"));
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"),
              "\r\n\r\n[OLD]\r\n"
              "\r\n[KATRO]\r\nA = 1\r\nC = 3\r\n"
              "\r\n[LAST]\r\nZ = 9\r\n");
}

TEST_F(write_test, writes_that_would_not_read_back_are_refused) {
    std::string before = "A = 1 ; " + std::string(100, 'c') + "\r\n";
    std::string after = area_after(before, 0, [](ini_file* ini) {
        EXPECT_EQ(ini_write_string(ini, "KATRO", "V", "a;b"), 0);
        EXPECT_EQ(ini_write_string(ini, "KATRO", "V", "line\r\n[EVIL]"), 0);
        EXPECT_EQ(ini_write_string(ini, "KATRO", "X=Y", "1"), 0);
        EXPECT_EQ(ini_write_string(ini, "KATRO", "[X]", "1"), 0);
        EXPECT_EQ(ini_write_string(ini, "KATRO", ";X", "1"), 0);
        EXPECT_EQ(ini_write_string(ini, "KATRO", "", "1"), 0);
        EXPECT_EQ(ini_write_string(ini, "KATRO", "Long", std::string(102, 'x')), 0);  // 127 characters
        EXPECT_EQ(ini_write_string(ini, "KATRO", "Long", std::string(101, 'x')), 1);  // 126
        EXPECT_EQ(ini_write_number(ini, "KATRO", "A", 2), 1);  // the comment is shortened to fit
    });
    std::string a_line = after.substr(0, after.find("\r\n"));
    EXPECT_EQ(a_line.size(), 126u);
    EXPECT_EQ(a_line.substr(0, 42), entry("A", "2") + std::string(39 - 26, ' ') + "; c");
    EXPECT_NE(after.find(entry("Long", std::string(101, 'x')) + "\r\n"), std::string::npos);
    EXPECT_EQ(after.find("EVIL"), std::string::npos);
}

TEST_F(write_test, the_header_takes_the_callers_spelling_and_other_areas_lose_only_indentation) {
    put("KATRO.INI", "  ; note\r\n[katro]\r\nA = 1\r\n   [Other]  \r\n\tX = 1 ; c\r\n");
    ini_ptr ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "A", 2);
    ini_write_number(ini.get(), "Other", "Y", 5);  // moving on commits KATRO
    EXPECT_EQ(get("KATRO.INI"), "; note\r\n\r\n\r\n[KATRO]\r\n" + entry("A", "2") +
                                    "\r\n\r\n[Other]\r\nX = 1 ; c\r\n");
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"), "; note\r\n\r\n\r\n[KATRO]\r\n" + entry("A", "2") + "\r\n\r\n\r\n[Other]\r\nX = 1 ; c\r\n" +
                                    entry("Y", "5") + "\r\n");
}

TEST_F(write_test, a_read_only_handle_leaves_the_file_byte_for_byte) {
    const std::string before = "  [katro] \r\nA = 1\n\r\n[X]\r\nB=2";
    put("KATRO.INI", before);
    ini_ptr ini = open_ini("KATRO.INI", INI_READ_ONLY | INI_ADD_MISSING);
    EXPECT_EQ(ini_write_number(ini.get(), "KATRO", "A", 5), 1);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "A"), 5);  // changed in memory
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "New"), 0);
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_REFUSED);
    EXPECT_TRUE(ini->dirty);
    ini_remove_area(ini.get(), "X");
    EXPECT_EQ(ini_read_number(ini.get(), "MISSING", "A"), 0);
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"), before);
    EXPECT_EQ(entries(), 1);
}

}  // namespace
