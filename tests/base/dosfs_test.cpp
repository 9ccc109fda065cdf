/*
 * Checks the file primitives of base/dosfs against real files: wildcard matching, lookup in any
 * letter case, directory listing, bounded reading and replacement of a file through a temporary
 * one. The fixture's tests use relative names and list ".", so they count on the current directory
 * being the fixture's temporary one. Work that may wait, die or change process limits runs through
 * in_child, whose function returns an empty string for success or else the reason for failure. A
 * hook called at named steps of a replacement makes a step fail or kills the process there, and
 * the tests then look at what is left on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include "base/dosfs.h"
#include "support/child.h"
#include "support/temp_dir.h"

namespace {

struct match_case {
    const char* pattern;
    const char* name;
    bool match;
};

TEST(wildmatch, dos_wildcards_ignore_letter_case) {
    // The pairs fix the DOS reading of a pattern: "*.*" and "KATRO.*" also match names without a
    // dot, "*" may stand for nothing (MENU*.MSG takes MENU.MSG), and "?" needs exactly one
    // character, so "?.ANS" refuses both "ab.ans" and ".ans".
    const match_case cases[] = {
        {"font.kfn", "FONT.KFN", true}, {"*.KFN", "big.kfn", true},  {"*.KFN", "big.kfnx", false},
        {"?.ANS", "a.ans", true},       {"?.ANS", "ab.ans", false},  {"?.ANS", ".ans", false},
        {"MENU*.MSG", "menu1.msg", true}, {"MENU*.MSG", "MENU.MSG", true}, {"*", ".hidden", true},
        {"*.*", "README", true},        {"*.*", "a.b.c", true},      {"KATRO.*", "katro", true},
        {"KATRO.*", "katrox", false},   {"a*b*c", "aXXbYYbZc", true}, {"a*b*c", "aXXbYY", false},
        {"", "", true},                 {"", "x", false},            {"\xb0*", "\xb0x", true},
        {"\xe4", "\xc4", false},  // only ASCII letters fold
    };
    for (const auto& c : cases) EXPECT_EQ(wildmatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

class dosfs_dir : public ::testing::Test {
protected:
    // The hook outlives the test that set it, so without this reset a later test in the same
    // process would have its replacements fail too.
    void TearDown() override { set_replace_fault_hook(nullptr); }
    static void put(const std::string& name, const std::string& bytes = "x") { temp_dir::write(name, bytes); }
    static std::string get(const std::string& name) { return temp_dir::read(name); }
    temp_dir tmp_;
    // A reference into tmp_, so it must stay declared after it: members are initialised in order
    // of declaration.
    const std::filesystem::path& dir_ = tmp_.path;
};

TEST_F(dosfs_dir, exist_counts_files_of_any_case_and_hidden_ones_but_not_directories) {
    put("font.kfn");
    put(".hidden.kfn");
    std::filesystem::create_directory("ART");
    std::filesystem::create_directory("Sub");
    put("Sub/Menu1.msg");
    std::filesystem::create_directory("only.dir");
    symlink("font.kfn", "link.kfn");
    symlink("ART", "dirlink.kfn");

    // The answer is yes or no, not a tally: "*.KFN" fits font.kfn, .hidden.kfn and link.kfn and
    // still gives 1. A link goes by its target, so link.kfn counts and dirlink.kfn does not, and
    // "only.*" gives 0 because its one match is a directory.
    const std::pair<const char*, int> cases[] = {
        {"font.kfn", 1}, {"FONT.KFN", 1},        {".HIDDEN.KFN", 1}, {"*.KFN", 1},       {"ART", 0},
        {"only.*", 0},   {"SUB/menu?.MSG", 1},   {"sub/*.ans", 0},   {"none/*", 0},      {"", 0},
        {"Sub/", 0},     {"LINK.KFN", 1},        {"DIRLINK.KFN", 0}, {"./font.kfn", 1},
    };
    for (auto [p, want] : cases) {
        EXPECT_EQ(exist(p), want) << p;
        EXPECT_EQ(exists(p), want) << p;
    }
    EXPECT_EQ(exist((dir_ / "FONT.KFN").string()), 1);
}

TEST_F(dosfs_dir, dos_path_finds_a_name_in_any_case_and_keeps_new_names_as_given) {
    put("katro.ini");
    std::filesystem::create_directory("Art");
    put("Art/Logo.ANS");
    put("Both");
    // Two names that differ in case alone need a case-sensitive file system. "BOTH" sorts before
    // "Both" because 'O' is 0x4F and 'o' is 0x6F.
    put("BOTH");
    EXPECT_EQ(dos_path("katro.ini"), "katro.ini");
    EXPECT_EQ(dos_path("KATRO.INI"), "katro.ini");
    EXPECT_EQ(dos_path("ART/LOGO.ANS"), "Art/Logo.ANS");
    // The directory part is corrected even when the last name is new, so a new file lands in the
    // existing Art and not in a second directory.
    EXPECT_EQ(dos_path("ART/NEW.ANS"), "Art/NEW.ANS");
    EXPECT_EQ(dos_path("NEW.ANS"), "NEW.ANS");
    EXPECT_EQ(dos_path("both"), "BOTH");  // of several, the byte-wise smallest
    EXPECT_EQ(dos_path("Both"), "Both");  // an exact match first
    EXPECT_EQ(dos_path("nodir/X"), "nodir/X");
    EXPECT_EQ(dos_path(""), "");
    std::string abs = (dir_ / "ART" / "logo.ans").string();
    EXPECT_EQ(dos_path(abs), (dir_ / "Art" / "Logo.ANS").string());

    unique_file f = dos_open("KATRO.INI", "rb");
    EXPECT_NE(f, nullptr);
    unique_file w = dos_open("ART/LOGO.ANS", "wb");  // writes the file that is there
    ASSERT_NE(w, nullptr);
    std::fputs("new", w.get());
    w.reset();
    EXPECT_EQ(get("Art/Logo.ANS"), "new");
    EXPECT_EQ(dos_open("MISSING", "rb"), nullptr);
}

TEST_F(dosfs_dir, list_dir_gives_directories_first_then_matching_files) {
    std::filesystem::create_directory("zeta");
    std::filesystem::create_directory("Alpha");
    put("b.ans");
    put("A.ANS");
    put("c.txt");
    put(".h.ans");
    bool ok = false;
    // The pattern filters files and not directories: Alpha and zeta are listed although neither
    // fits "*.ANS".
    std::vector<dir_entry> list = list_dir("", "*.ANS", ok);
    ASSERT_TRUE(ok);
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.name + (e.is_dir ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"../", "Alpha/", "zeta/", ".h.ans", "A.ANS", "b.ans"}));
    list = list_dir("ALPHA", "*.*", ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "..");
    // ok is still true from the call before, so the failing call has to clear it itself.
    list = list_dir("missing", "*", ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(list.empty());
}

TEST_F(dosfs_dir, replace_file_atomically_writes_new_files_and_keeps_a_backup) {
    ASSERT_TRUE(replace_file_atomically("NEW.TXT", "first"));
    EXPECT_EQ(get("NEW.TXT"), "first");
    // An unusual mode, so that the check below can't pass merely because a new file's default
    // permissions happen to agree.
    chmod("NEW.TXT", 0604);
    ASSERT_TRUE(replace_file_atomically("new.txt", "second", "NEW.OLD"));  // case found, backup made
    EXPECT_EQ(get("NEW.TXT"), "second");
    EXPECT_EQ(get("NEW.OLD"), "first");
    struct stat st {};
    ASSERT_EQ(stat("NEW.TXT", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);

    // Replacing through a link must change the file it points to. A plain rename over LINK.TXT
    // would put a regular file in the link's place and leave NEW.TXT at "second".
    symlink("NEW.TXT", "LINK.TXT");
    ASSERT_TRUE(replace_file_atomically("LINK.TXT", "third"));
    EXPECT_EQ(get("NEW.TXT"), "third");
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.TXT"));

    std::filesystem::create_directory("ADIR");
    errno = 0;
    EXPECT_FALSE(replace_file_atomically("ADIR", "x"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(replace_file_atomically("nodir/X.TXT", "x"));
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(".")) ++n;
    EXPECT_EQ(n, 4);  // NEW.TXT NEW.OLD LINK.TXT ADIR: no temporary file left
}

// Returning true makes the named step fail; the replacement then reports ENOSPC, as on a full
// disk.
bool fail_writes(replace_step s) { return s == replace_step::write_temp; }

TEST_F(dosfs_dir, a_failed_replacement_leaves_the_target_untouched) {
    put("T.TXT", "old");
    set_replace_fault_hook(fail_writes);
    errno = 0;
    EXPECT_FALSE(replace_file_atomically("T.TXT", "new", "T.BAK"));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(get("T.TXT"), "old");
    // The temporary file is written before the backup is made, so a failure at that step leaves no
    // backup either.
    EXPECT_FALSE(std::filesystem::exists("T.BAK"));
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(".")) ++n;
    EXPECT_EQ(n, 1);
}

// The names in the current directory, sorted.
std::string listing() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make the joined string
    // comparable. Each name is followed by a space, the last one included.
    std::sort(names.begin(), names.end());
    std::string s;
    for (auto& n : names) s += n + " ";
    return s;
}

TEST_F(dosfs_dir, open_regular_refuses_what_is_not_an_ordinary_file_without_waiting) {
    put("plain.msg", "abc");
    ASSERT_EQ(mkfifo("pipe.msg", 0600), 0);
    std::filesystem::create_directory("adir");
    struct open_case {
        const char* name;
        bool opens;
        int err;
    };
    const open_case cases[] = {
        {"plain.msg", true, 0}, {"PLAIN.MSG", true, 0},       {"pipe.msg", false, EINVAL},
        {"adir", false, EISDIR}, {"/dev/null", false, EINVAL}, {"nosuch.msg", false, ENOENT},
    };
    // Opening a fifo for reading normally waits for a writer, which is what "without waiting" is
    // about. errno is cleared first so that a stale value can't pass for the expected one, and a
    // file that opens must also yield its first byte.
    for (const auto& c : cases) {
        child_result r = in_child([&]() -> std::string {
            errno = 0;
            unique_file f = open_regular(c.name);
            if (static_cast<bool>(f) != c.opens) return c.opens ? "not opened" : "opened";
            if (!f && errno != c.err) return "errno " + std::to_string(errno);
            if (f && std::fgetc(f.get()) != 'a') return "cannot read it";
            return {};
        });
        EXPECT_TRUE(r.ok()) << c.name << ": " << r.what();
    }
}

TEST_F(dosfs_dir, a_fifo_or_device_is_never_replaced) {
    ASSERT_EQ(mkfifo("pipe.msg", 0600), 0);
    for (const char* backup : {"", "pipe.bak"}) {
        child_result r = in_child([&]() -> std::string {
            errno = 0;
            if (replace_file_atomically("pipe.msg", "new", backup)) return "replaced";
            if (errno != EINVAL) return "errno " + std::to_string(errno);
            return {};
        });
        EXPECT_TRUE(r.ok()) << "backup '" << backup << "': " << r.what();
        struct stat st {};
        ASSERT_EQ(lstat("pipe.msg", &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(listing(), "pipe.msg ");
    }
}

// Kills the process at the step the test names.
replace_step kill_at;
// SIGKILL can't be caught, so no destructor or exit handler gets to tidy up: what the test finds
// afterwards is what the replacement had on disk at that moment. Returning false lets the other
// steps go on as usual.
bool kill_here(replace_step step) {
    if (step == kill_at) raise(SIGKILL);
    return false;
}

TEST_F(dosfs_dir, a_replacement_killed_at_any_step_leaves_no_temporary_file) {
    // The step named_temp is not in this list, because a kill there does leave a file behind; a
    // later test covers it.
    for (replace_step step : {replace_step::write_temp, replace_step::sync_temp, replace_step::write_backup,
                              replace_step::rename_temp}) {
        SCOPED_TRACE(static_cast<int>(step));
        put("T.TXT", "old");
        child_result r = in_child([&]() -> std::string {
            // Set inside the child, so that the test process keeps no hook and no step to die at.
            kill_at = step;
            set_replace_fault_hook(kill_here);
            replace_file_atomically("T.TXT", std::string(100000, 'n'), "T.BAK");
            return "not killed";
        });
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.status, SIGKILL);
        EXPECT_EQ(get("T.TXT"), "old");
        // Whether the backup exists depends on the step reached. Removing a missing file is no
        // error, so this serves all four steps before the listing is compared.
        std::filesystem::remove("T.BAK");
        EXPECT_EQ(listing(), "T.TXT ");
    }
}

TEST_F(dosfs_dir, a_file_size_limit_fails_the_write_and_keeps_the_old_file) {
    put("ART.MSG", "old drawing");
    child_result r = in_child([]() -> std::string {
        // By default SIGXFSZ ends the process; ignored, the write fails with EFBIG instead, which
        // the replacement can report.
        std::signal(SIGXFSZ, SIG_IGN);  // as the terminal back end does at start
        // 64 KiB are written against a limit of 4096 bytes. The hard limit is lowered as well,
        // which an unprivileged process can't undo, so this belongs in a child.
        struct rlimit lim = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit";
        errno = 0;
        if (replace_file_atomically("ART.MSG", std::string(64 * 1024, 'x'), "ART.BAK")) return "written";
        if (errno != EFBIG) return "errno " + std::to_string(errno);
        return {};
    });
    EXPECT_TRUE(r.ok()) << r.what();
    EXPECT_EQ(get("ART.MSG"), "old drawing");
    std::filesystem::remove("ART.BAK");
    EXPECT_EQ(listing(), "ART.MSG ");
}

}  // namespace

namespace {

TEST_F(dosfs_dir, a_replacement_removes_the_temporary_files_a_killed_one_left) {
    // Sets both the access and the modification time to `seconds` ago, on a link itself rather
    // than on its target.
    auto age = [](const std::string& name, time_t seconds) {
        struct timespec t[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
        utimensat(AT_FDCWD, name.c_str(), t, AT_SYMLINK_NOFOLLOW);
    };
    put("ART.MSG", "old");
    std::filesystem::create_directory("sub");
    struct leftover {
        const char* name;
        bool is_dir;
        time_t seconds;  // since it was written
        bool removed;
    };
    // These names carry no process number, so age decides: 120 seconds is old enough to be
    // removed, 0 is not. To be removed, a name must be a dot, the target's name, another dot and
    // exactly six letters or digits, and must belong to a file.
    const leftover cases[] = {
        {".ART.MSG.a1B2c3", false, 3600, true},    // killed an hour ago
        {".ART.MSG.Zz9Yy8", false, 120, true},     // two minutes ago
        {".ART.MSG.q7w8e9", false, 0, false},      // another katro's, being written now
        {".ART.MSG.a1B2c3d", false, 3600, false},  // not the pattern: seven letters
        {".ART.MSG.a1-2c3", false, 3600, false},   // nor this
        {".OTHER.MSG.a1B2c3", false, 3600, false}, // beside another file
        {"ART.MSG.a1B2c3", false, 3600, false},    // not hidden
        {".ART.MSG.d1r2c3", true, 3600, false},    // a directory
    };
    for (const leftover& c : cases) {
        if (c.is_dir)
            std::filesystem::create_directory(c.name);
        else
            put(c.name, "half");
        // Comes after the write, which would set the modification time back to now.
        age(c.name, c.seconds);
    }
    put("sub/.ART.MSG.a1B2c3", "half");  // another folder's
    age("sub/.ART.MSG.a1B2c3", 3600);
    ASSERT_TRUE(replace_file_atomically("ART.MSG", "new"));
    EXPECT_EQ(get("ART.MSG"), "new");
    for (const leftover& c : cases) EXPECT_EQ(std::filesystem::exists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists("sub/.ART.MSG.a1B2c3"));
    // Through a path, in that folder.
    put("sub/ART.MSG", "old");
    ASSERT_TRUE(replace_file_atomically("sub/ART.MSG", "new"));
    EXPECT_FALSE(std::filesystem::exists("sub/.ART.MSG.a1B2c3"));
}

TEST_F(dosfs_dir, a_leftover_whose_writer_is_gone_goes_at_the_next_replacement) {
    // A process that ran and is gone.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (gone == 0) _exit(0);
    // Until it is waited for, an ended child remains as a zombie and its process number still
    // counts as existing.
    waitpid(gone, nullptr, 0);
    const std::string me = std::to_string(getpid()), dead = std::to_string(gone),
                      alive = std::to_string(getppid());
    put("ART.MSG", "old");
    struct leftover {
        std::string name;
        bool locked;  // held by a writer still at work
        bool removed;
    };
    // These names hold the writer's process number before the dash. All the files are fresh, so
    // age can't decide: a dead writer's file goes, a live process's stays, and one with this
    // process's own number goes unless it is locked.
    const leftover cases[] = {
        {".ART.MSG." + dead + "-a1B2c3", false, true},    // its writer was killed
        {".ART.MSG." + me + "-b1B2c3", false, true},      // this process's, from before
        {".ART.MSG." + me + "-c1B2c3", true, false},      // being written here now
        {".ART.MSG." + alive + "-d1B2c3", false, false},  // another live katro's
        {".ART.MSG.0" + dead + "-e1B2c3", false, false},  // not the pattern
        {".ART.MSG." + dead + "+f1B2c3", false, false},   // nor this
        {".OTHER.MSG." + dead + "-a1B2c3", false, false}, // beside another file
    };
    std::vector<int> locks;
    for (const leftover& c : cases) {
        put(c.name, "half");
        if (!c.locked) continue;
        // A flock belongs to the open file, not to the process, so a second open of the same name
        // meets the lock even from within this process. The descriptors stay open until the checks
        // are done, since closing them would release the locks.
        int fd = ::open(c.name.c_str(), O_RDONLY);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        locks.push_back(fd);
    }
    ASSERT_TRUE(replace_file_atomically("ART.MSG", "new"));
    for (const leftover& c : cases) EXPECT_EQ(std::filesystem::exists(c.name), !c.removed) << c.name;
    for (int fd : locks) ::close(fd);
}

TEST_F(dosfs_dir, a_replacement_killed_before_its_rename_leaves_nothing_past_the_next) {
    put("T.TXT", "old");
    child_result r = in_child([&]() -> std::string {
        kill_at = replace_step::named_temp;
        set_replace_fault_hook(kill_here);
        replace_file_atomically("T.TXT", std::string(100000, 'n'));
        return "not killed";
    });
    ASSERT_FALSE(r.exited);
    EXPECT_EQ(get("T.TXT"), "old");
    // The killed one's temporary file, full size, beside the file.
    std::string left = listing();
    // rfind with start position 0 can match only at the front, so this asks whether the listing
    // begins with the temporary file's prefix.
    EXPECT_EQ(left.rfind(".T.TXT.", 0), 0u) << left;
    // The hook was set in the child, so this replacement runs through. It clears the leftover
    // although that is only moments old, because its writer is gone.
    ASSERT_TRUE(replace_file_atomically("T.TXT", "new"));
    EXPECT_EQ(listing(), "T.TXT ");
    EXPECT_EQ(get("T.TXT"), "new");
}

TEST_F(dosfs_dir, a_read_only_file_is_never_replaced) {
    put("RO.MSG", "kept");
    chmod("RO.MSG", 0444);
    put("RW.MSG", "old");
    EXPECT_TRUE(read_only("ro.msg"));
    EXPECT_FALSE(read_only("RW.MSG"));
    EXPECT_FALSE(read_only("NONE.MSG"));
    for (const char* backup : {"", "RO.BAK"}) {
        errno = 0;
        // A rename needs write permission on the directory, not on the file it replaces, so the
        // system alone would let this through; the refusal has to come from a check of the file
        // itself.
        EXPECT_FALSE(replace_file_atomically("RO.MSG", "new", backup));
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_FALSE(replace_path_atomically("RO.MSG", "new"));
    EXPECT_EQ(get("RO.MSG"), "kept");
    EXPECT_EQ(listing(), "RO.MSG RW.MSG ");
}

}  // namespace

namespace {

// The file primitives: a whole file up to a limit, a replacement of a path
// as given, paths joined.
TEST_F(dosfs_dir, read_file_stops_at_its_limit_and_says_so) {
    std::string big(40000, 'a');
    // A different last byte, so that content cut or shifted by one at the end shows up in the
    // comparison.
    big[39999] = 'z';
    put("ART.MSG", big);
    struct limit_case {
        std::size_t max;
        std::size_t held;
        bool too_long;
    } cases[] = {{100, 100, true}, {16384, 16384, true}, {39999, 39999, true}, {40000, 40000, false}, {1 << 20, 40000, false}};
    // The limit is inclusive: for 40000 bytes, a limit of 39999 gives 39999 bytes and too_long,
    // while a limit of exactly 40000 gives the whole file and no too_long. A cut file still counts
    // as a successful read.
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.max);
        std::string out;
        // Starts as true, so that a read within the limit has to clear it.
        bool too_long = true;
        ASSERT_TRUE(read_file("art.msg", out, c.max, too_long));  // found in any letter case
        EXPECT_EQ(out.size(), c.held);
        EXPECT_EQ(out, big.substr(0, c.held));
        EXPECT_EQ(too_long, c.too_long);
    }
    std::string out;
    bool too_long = false;
    mkfifo("pipe.msg", 0600);
    EXPECT_FALSE(read_file("pipe.msg", out, 100, too_long));  // refused, never waited on
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(read_file("none.msg", out, 100, too_long));
}

TEST_F(dosfs_dir, replace_path_takes_the_name_as_given_and_leaves_nothing_beside_it) {
    put("art.msg", "lower");
    chmod("art.msg", 0640);
    // Unlike replace_file_atomically, this does no lookup by letter case: "ART.MSG" becomes a
    // second file beside art.msg.
    ASSERT_TRUE(replace_path_atomically("ART.MSG", "upper"));
    EXPECT_EQ(get("art.msg"), "lower");
    EXPECT_EQ(get("ART.MSG"), "upper");
    ASSERT_TRUE(replace_path_atomically("art.msg", "new"));
    EXPECT_EQ(get("art.msg"), "new");
    struct stat st {};
    ASSERT_EQ(stat("art.msg", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions
    EXPECT_EQ(listing(), "ART.MSG art.msg ");
    std::filesystem::create_directory("dir");
    EXPECT_FALSE(replace_path_atomically("dir", "x"));
}

// An empty directory adds no slash, which would otherwise turn a relative name into one at the
// root, and a directory that already ends in a slash, "/" included, gets no second one.
TEST(join_path, OneSlashBetween) {
    EXPECT_EQ(join_path("", "a.msg"), "a.msg");
    EXPECT_EQ(join_path("art", "a.msg"), "art/a.msg");
    EXPECT_EQ(join_path("art/", "a.msg"), "art/a.msg");
    EXPECT_EQ(join_path("/", "a.msg"), "/a.msg");
}

}  // namespace
