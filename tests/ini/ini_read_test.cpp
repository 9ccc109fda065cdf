#include "ini_fixture.h"

#include <climits>
#include <functional>

#include <sys/stat.h>

#include "support/child.h"

namespace {

struct bool_case {
    const char* line;
    uint32_t mode;
    int value;
    bool present;
};

// Shown in test names as the line itself, not as the bytes of the struct.
void PrintTo(const bool_case& c, std::ostream* os) { *os << '"' << c.line << "\" mode " << c.mode; }

class read_boolean_table : public ini_dir_test, public ::testing::WithParamInterface<bool_case> {};

TEST_P(read_boolean_table, show_intro_line_reads_as) {
    const bool_case& c = GetParam();
    put("KATRO.INI", std::string("[KATRO]\r\n") + c.line + "\r\n");
    ini_ptr ini = open_ini("KATRO.INI", c.mode | INI_READ_ONLY);
    EXPECT_EQ(ini_read_boolean(ini.get(), "KATRO", "Show Intro"), c.value) << c.line;
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "Show Intro") != 0, c.present) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    lines, read_boolean_table,
    ::testing::Values(bool_case{"Show Intro=yes", 0, 1, true},
                      bool_case{"   show intro = YES ; comment   ", 0, 1, true},
                      bool_case{"SHOW INTRO = Y", 0, 1, true}, bool_case{"Show Intro = On", 0, 1, true},
                      bool_case{"Show Intro = Off", 0, 0, true}, bool_case{"Show Intro = O", 0, 0, true},
                      bool_case{"Show Intro = ONE", 0, 0, true}, bool_case{"Show Intro = 0", 0, 0, true},
                      bool_case{"Show Intro = 10", 0, 1, true}, bool_case{"Show Intro = true", 0, 1, true},
                      bool_case{"Show Intro = Tomato", 0, 1, true}, bool_case{"Show Intro = ", 0, 0, true},
                      bool_case{"Show Intro", 0, 0, true}, bool_case{";Show Intro = Yes", 0, 0, false},
                      bool_case{";Show Intro = Yes", INI_READ_COMMENTED, 1, true},
                      bool_case{"  ;  Show Intro = Yes", INI_READ_COMMENTED, 1, true},
                      bool_case{"Other = Yes", 0, 0, false}));

TEST_F(ini_dir_test, values_are_trimmed_cut_at_the_comment_and_kept_exactly) {
    put("KATRO.INI",
        "[KATRO]\r\n"
        "HEART[1] = a;b\r\n"
        "Default Dir =  C:\\MY ART  ; note\r\n"
        "Bare Ident\r\n"
        "Twice = first\r\n"
        "TWICE = second\r\n"
        "Equals = a=b\r\n"
        "High = \xb0\xb1\xb2\r\n");
    ini_ptr ini = open_ini("KATRO.INI", INI_READ_ONLY);
    std::string v = "default";
    EXPECT_TRUE(ini_read_string(ini.get(), "KATRO", "HEART[1]", v));
    EXPECT_EQ(v, "a");
    EXPECT_EQ(ini_read_string(ini.get(), " katro ", " default dir ").value_or("?"), "C:\\MY ART");
    v = "default";
    EXPECT_TRUE(ini_read_string(ini.get(), "KATRO", "Bare Ident", v));
    EXPECT_EQ(v, "");
    EXPECT_EQ(ini_read_string(ini.get(), "KATRO", "twice").value_or("?"), "first");
    EXPECT_EQ(ini_read_string(ini.get(), "KATRO", "Equals").value_or("?"), "a=b");
    EXPECT_EQ(ini_read_string(ini.get(), "KATRO", "High").value_or("?"), "\xb0\xb1\xb2");
}

TEST_F(ini_dir_test, absent_identifier_empties_the_destination_unless_add_missing) {
    put("KATRO.INI", "[KATRO]\r\nA = 1\r\n");
    {
        ini_ptr ini = open_ini("KATRO.INI", 0);
        std::string v = "keep me";
        EXPECT_FALSE(ini_read_string(ini.get(), "KATRO", "Missing", v));
        EXPECT_EQ(v, "");
        EXPECT_FALSE(ini->dirty);
    }
    EXPECT_EQ(get("KATRO.INI"), "[KATRO]\r\nA = 1\r\n");

    ini_ptr ini = open_ini("KATRO.INI", INI_ADD_MISSING);
    std::string v = "C:\\ART";
    EXPECT_TRUE(ini_read_string(ini.get(), "KATRO", "Default Dir", v));
    EXPECT_EQ(v, "C:\\ART");
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "COLOR[3]"), 0);
    EXPECT_EQ(ini_read_boolean(ini.get(), "KATRO", "Show Intro"), 0);
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "COLOR[3]"), 3);
    close_ini(ini);
    EXPECT_EQ(ini, nullptr);
    EXPECT_EQ(get("KATRO.INI"), "\r\n\r\n[KATRO]\r\nA = 1\r\n" + entry("Default Dir", "C:\\ART") + "\r\n" +
                                    entry("COLOR[3]", "") + "\r\n" + entry("Show Intro", "") + "\r\n");
}

TEST_F(ini_dir_test, numbers_read_as_decimal_prefixes) {
    put("KATRO.INI",
        "[KATRO]\r\n"
        "A = 12abc\r\nB =\r\nC = -7\r\nD = +42\r\nE = 0x10\r\nF = 99999999999\r\nG = -99999999999\r\n"
        "H = abc\r\nI = - 5\r\n");
    ini_ptr ini = open_ini("KATRO.INI", INI_READ_ONLY);
    const std::pair<const char*, int32_t> cases[] = {{"A", 12},      {"B", 0},         {"C", -7},
                                                     {"D", 42},      {"E", 0},         {"F", INT32_MAX},
                                                     {"G", INT32_MIN}, {"H", 0},       {"I", 0},
                                                     {"absent", 0}};
    for (auto [id, want] : cases) EXPECT_EQ(ini_read_number(ini.get(), "KATRO", id), want) << id;
}

TEST_F(ini_dir_test, an_area_runs_from_its_header_to_the_next_and_drops_trailing_empty_lines) {
    put("KATRO.INI",
        "; top comment\r\n"
        "[OTHER]\r\nX = other\r\n"
        "   [katro]   ; the editor's settings\r\n"
        "COLOR[0] = 7\r\n"
        "\r\n"
        "; a comment line\r\n"
        "COLOR[1] = 1\r\n"
        "\r\n   \r\n"
        "[NEXT]\r\n"
        "X = next\r\n");
    ini_ptr ini = open_ini("katro", INI_READ_ONLY);
    EXPECT_EQ(ini->name, "KATRO.INI");
    EXPECT_EQ(read_ini_area(ini.get(), "KATRO"), 1);
    EXPECT_EQ(read_ini_area(ini.get(), "Katro"), 2);
    ASSERT_EQ(ini->line_count(), 4u);
    EXPECT_EQ(*ini->lines[2], "; a comment line");
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "COLOR[1]"), 4);
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "X"), 0);
    EXPECT_EQ(ini_read_string(ini.get(), "NEXT", "X").value_or("?"), "next");
    EXPECT_EQ(ini_read_string(ini.get(), "[OTHER]", "X").value_or("?"), "other");
    EXPECT_EQ(does_ini_area_exist(ini.get(), "katro"), 1);
    EXPECT_EQ(does_ini_area_exist(ini.get(), "NONE"), 0);
    EXPECT_EQ(read_ini_area(ini.get(), "NONE"), 0);
    EXPECT_TRUE(ini->dirty);  // a new area, refused at commit by the read-only handle
}

TEST_F(ini_dir_test, reads_are_127_bytes_so_a_long_line_reads_as_two) {
    std::string long_line = "Long = " + std::string(193, 'x');  // 200 characters
    std::string line126 = "Edge = " + std::string(119, 'y');    // 126 characters
    put("KATRO.INI", "[KATRO]\r\n" + long_line + "\r\n" + line126 + "\r\nEnd = 1\n");
    ini_ptr ini = open_ini("KATRO.INI", INI_READ_ONLY);
    ASSERT_EQ(read_ini_area(ini.get(), "KATRO"), 1);
    ASSERT_EQ(ini->line_count(), 4u);
    EXPECT_EQ(ini->lines[0]->size(), 127u);
    EXPECT_EQ(ini->lines[1]->size(), 73u);
    EXPECT_EQ(*ini->lines[2], line126);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "End"), 1);
}

TEST_F(ini_dir_test, line_ends_and_the_end_of_file_mark_as_in_dos_text_files) {
    put("KATRO.INI", "[KATRO]\nA = lf only\nB = cr\rinside\r\nC = 3\r\n\x1a" "D = after the mark\r\n");
    ini_ptr ini = open_ini("KATRO.INI", INI_READ_ONLY);
    EXPECT_EQ(ini_read_string(ini.get(), "KATRO", "A").value_or("?"), "lf only");
    EXPECT_EQ(ini_read_string(ini.get(), "KATRO", "B").value_or("?"), "cr\rinside");
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "C"), 3);
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "D"), 0);
}

TEST_F(ini_dir_test, a_missing_file_reads_as_empty_and_is_not_created) {
    ini_ptr ini = open_ini("KATRO.INI", 0);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->file, nullptr);
    EXPECT_EQ(read_ini_area(ini.get(), "KATRO"), 1);
    EXPECT_FALSE(ini->dirty);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "COLOR[0]"), 0);
    EXPECT_EQ(amount_areas_names(ini.get()), 0);
    close_ini(std::move(ini));
    EXPECT_EQ(entries(), 0);
}

// A FIFO (or a device) as the settings file reads as a missing file, and a
// commit to it fails without touching it; nothing waits for a writer.
TEST_F(ini_dir_test, a_settings_file_that_is_not_an_ordinary_file_reads_as_missing) {
    ASSERT_EQ(mkfifo("KATRO.INI", 0600), 0);
    struct step {
        const char* what;
        std::function<std::string()> body;
    };
    const step steps[] = {
        {"reading",
         []() -> std::string {
             ini_ptr ini = open_ini("KATRO.INI", 0);
             if (!ini) return "no handle";
             if (ini->file) return "opened";
             if (ini_read_boolean(ini.get(), "KATRO", "Show Intro") != 0) return "a value";
             close_ini(ini);
             return {};
         }},
        {"committing",
         []() -> std::string {
             ini_ptr ini = open_ini("KATRO.INI", 0);
             if (!ini_write_string(ini.get(), "KATRO", "HEART[0]", "0")) return "not written";
             if (ini_write_changes(ini.get()) != INI_COMMIT_FAILED) return "commit not failed";
             return {};
         }},
    };
    for (const auto& st : steps) {
        child_result r = in_child(st.body);
        EXPECT_TRUE(r.ok()) << st.what << ": " << r.what();
        struct stat sb {};
        ASSERT_EQ(lstat("KATRO.INI", &sb), 0);
        EXPECT_TRUE(S_ISFIFO(sb.st_mode)) << st.what;
        EXPECT_EQ(entries(), 1) << st.what;  // no backup, no temporary file
    }
}

TEST_F(ini_dir_test, reading_a_missing_area_appends_its_header_at_close) {
    put("KATRO.INI", "[OTHER]\r\nX = 1\r\n");
    ini_ptr ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "COLOR[0]"), 0);
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"), "[OTHER]\r\nX = 1\r\n\r\n\r\n[KATRO]\r\n");
}

TEST_F(ini_dir_test, the_settings_file_is_found_in_any_letter_case) {
    put("katro.ini", "[katro]\r\nCOLOR[0] = 9\r\n");
    ini_ptr ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "COLOR[0]"), 9);
    EXPECT_EQ(ini_write_number(ini.get(), "KATRO", "COLOR[0]", 10), 1);
    close_ini(ini);
    EXPECT_FALSE(present("KATRO.INI"));  // the existing file was replaced, not joined by a second
    EXPECT_EQ(get("katro.ini"), "\r\n\r\n[KATRO]\r\n" + entry("COLOR[0]", "10") + "\r\n");
    EXPECT_EQ(get("KATRO.BAK"), "[katro]\r\nCOLOR[0] = 9\r\n");
}

TEST_F(ini_dir_test, fix_ini_name_and_strip_string) {
    const std::pair<const char*, const char*> names[] = {
        {"katro", "KATRO.INI"},         {"KATRO.INI", "KATRO.INI"}, {"mysettings", "MYSETTIN.INI"},
        {"a.cfg", "A.CFG"},             {"  katro \t", "KATRO.INI"}, {"art.d/katro", "ART.D/KATRO.INI"},
        {"dir/longername", "DIR/LONGERNA.INI"}};
    for (auto [in, want] : names) {
        std::string s = in;
        EXPECT_EQ(fix_ini_name(s), want) << in;
    }
    const std::pair<const char*, const char*> texts[] = {
        {"  a b  ", "a b"}, {"\t\n\v\f\r x \r\n", "x"}, {" \t ", ""}, {"", ""}, {"\xff x \xa0", "\xff x \xa0"}};
    for (auto [in, want] : texts) {
        std::string s = in;
        EXPECT_EQ(strip_string(s), want);
    }
}

TEST_F(ini_dir_test, listing_areas_and_lines_by_prefix) {
    put("KATRO.INI",
        "[ONE]\r\n[katro] ; ours\r\nCOLOR[0] = 1\r\nHEART[0] = 0\r\ncolor[1] = 2\r\n [THREE]\r\n");
    ini_ptr ini = open_ini("KATRO.INI", INI_READ_ONLY);
    EXPECT_EQ(get_ident_positions(ini.get(), "KATRO", "COLOR["), 2);
    EXPECT_EQ(ini->matches, (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(get_ident_patterns(ini.get(), "KATRO", "HEART", false), 1);
    EXPECT_EQ(get_ident_positions(ini.get(), "KATRO", "NONE"), 0);
    EXPECT_EQ(ini->match_count(), 0u);

    EXPECT_EQ(amount_areas_names(ini.get()), 3);
    EXPECT_EQ(ini->area, "");  // listing releases the area
    std::vector<std::string> names;
    EXPECT_EQ(get_area_names(ini.get(), names, 2), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"[ONE]", "[katro] ; ours"}));
    EXPECT_EQ(get_area_names(ini.get(), names, 3), 3);
    EXPECT_EQ(names.back(), "[THREE]");
}

TEST_F(ini_dir_test, a_null_handle_behaves_as_a_missing_file) {
    ini_file* none = nullptr;
    std::string v = "x";
    EXPECT_FALSE(ini_read_string(none, "KATRO", "A", v));
    EXPECT_EQ(v, "");
    EXPECT_EQ(ini_read_number(none, "KATRO", "A"), 0);
    EXPECT_EQ(ini_read_boolean(none, "KATRO", "A"), 0);
    EXPECT_EQ(does_ident_exist(none, "KATRO", "A"), 0);
    EXPECT_EQ(does_ini_area_exist(none, "KATRO"), 0);
    EXPECT_EQ(read_ini_area(none, "KATRO"), 0);
    EXPECT_EQ(get_ident_positions(none, "KATRO", "A"), 0);
    EXPECT_EQ(amount_areas_names(none), 0);
    std::vector<std::string> names{"old"};
    EXPECT_EQ(get_area_names(none, names, 4), 0);
    EXPECT_EQ(ini_write_number(none, "KATRO", "A", 1), 0);
    EXPECT_EQ(ini_remove_ident(none, "KATRO", "A"), 0);
    ini_remove_area(none, "KATRO");
    EXPECT_EQ(ini_write_changes(none), INI_COMMIT_NOTHING);
    release_ini_section(none);
    ini_ptr null_ptr;
    close_ini(null_ptr);
    EXPECT_EQ(entries(), 0);
}

TEST_F(ini_dir_test, empty_or_unusable_names_are_never_present) {
    put("KATRO.INI", "[KATRO]\r\n\r\n= orphan\r\nA = 1\r\n");
    ini_ptr ini = open_ini("KATRO.INI", INI_READ_ONLY);
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", ""), 0);
    EXPECT_EQ(does_ident_exist(ini.get(), "KATRO", "   "), 0);
    EXPECT_EQ(read_ini_area(ini.get(), ""), 0);
    EXPECT_EQ(ini_write_string(ini.get(), "", "A", "1"), 0);
    EXPECT_EQ(ini_write_string(ini.get(), std::string(200, 'K'), "A", "1"), 0);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "A"), 1);
}

}  // namespace
