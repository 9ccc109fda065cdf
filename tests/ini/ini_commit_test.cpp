#include "ini_fixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const std::string old_file = "; settings\r\n[KATRO]\r\nCOLOR[0] = 7 ; grey\r\nHEART[0] = 0\r\n[OTHER]\r\nX = 1\r\n";

TEST_F(ini_dir_test, committing_a_new_file_writes_only_the_area_and_no_backup) {
    ini_ptr ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_NOTHING);
    ini_write_number(ini.get(), "KATRO", "COLOR[0]", 7);
    ini_write_string(ini.get(), "KATRO", "HEART[0]", "0");
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_WRITTEN);
    EXPECT_FALSE(ini->dirty);
    EXPECT_NE(ini->file, nullptr);  // open on the new file
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"),
              "\r\n\r\n[KATRO]\r\n" + entry("COLOR[0]", "7") + "\r\n" + entry("HEART[0]", "0") + "\r\n");
    EXPECT_FALSE(present("KATRO.BAK"));
    EXPECT_EQ(entries(), 1);  // no temporary file left behind
    struct stat st {};
    ASSERT_EQ(stat("KATRO.INI", &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(ini_dir_test, committing_an_existing_file_keeps_the_old_one_as_backup) {
    put("KATRO.INI", old_file);
    put("KATRO.BAK", "an older backup");
    chmod("KATRO.INI", 0640);
    struct timespec old_time[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, "KATRO.INI", old_time, 0);

    ini_ptr ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "COLOR[0]", 15);
    close_ini(ini);
    const std::string first = "; settings\r\n\r\n\r\n[KATRO]\r\n" + entry("COLOR[0]", "15") + std::string(39 - 27, ' ') +
                              "; grey\r\nHEART[0] = 0\r\n\r\n[OTHER]\r\nX = 1\r\n";
    EXPECT_EQ(get("KATRO.INI"), first);
    EXPECT_EQ(get("KATRO.BAK"), old_file);
    struct stat st {};
    ASSERT_EQ(stat("KATRO.BAK", &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);  // the backup carries the old date and time
    ASSERT_EQ(stat("KATRO.INI", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // and the new file the old permissions

    // A rewrite of the area keeps the two empty lines before its header:
    // committing the same area again and again gives the same file.
    ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "COLOR[0]", 14);
    close_ini(ini);
    EXPECT_EQ(get("KATRO.BAK"), first);
    EXPECT_EQ(get("KATRO.INI").substr(0, 23), "; settings\r\n\r\n\r\n[KATRO]");
    EXPECT_EQ(entries(), 2);
    const std::string second = get("KATRO.INI");
    for (int round = 0; round < 3; ++round) {
        ini = open_ini("KATRO.INI", 0);
        ini_write_number(ini.get(), "KATRO", "COLOR[0]", 14);
        ini->dirty = true;  // committed although nothing changed
        close_ini(ini);
        EXPECT_EQ(get("KATRO.INI"), second);
    }
    // A header with fewer empty lines above it gets the missing ones only.
    put("KATRO.INI", "; a\r\n\r\n[KATRO]\r\nA = 1\r\n");
    ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "A", 2);
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"), "; a\r\n\r\n\r\n[KATRO]\r\n" + entry("A", "2") + "\r\n");
    // Short lines before the area: a lone character is no empty line.
    for (const std::string before : {"x", "xy", "\r\nx"}) {
        put("KATRO.INI", before + "\r\n[KATRO]\r\nA = 1\r\n");
        ini = open_ini("KATRO.INI", 0);
        ini_write_number(ini.get(), "KATRO", "A", 2);
        close_ini(ini);
        EXPECT_EQ(get("KATRO.INI"), before + "\r\n\r\n\r\n[KATRO]\r\n" + entry("A", "2") + "\r\n") << before;
    }
}

TEST_F(ini_dir_test, an_area_read_only_in_part_is_never_committed) {
    std::string big = "[KATRO]\r\n";
    for (size_t n = 0; n < INI_MAX_LINES + 10; ++n) big += "L" + std::to_string(n) + " = 1\r\n";
    big += "[NEXT]\r\nY = 2\r\n";
    put("KATRO.INI", big);
    ini_ptr ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "L0"), 1);
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_NOTHING);
    ini->dirty = true;
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_FAILED);
    close_ini(ini);
    EXPECT_TRUE(get("KATRO.INI") == big);
    EXPECT_FALSE(present("KATRO.BAK"));
    // Another area of the same file is held whole and commits as ever.
    ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "NEXT", "Y", 3);
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_WRITTEN);
    close_ini(ini);
    EXPECT_NE(get("KATRO.INI").find("L65544 = 1\r\n"), std::string::npos);
}

TEST_F(ini_dir_test, a_file_without_the_area_is_rewritten_losing_nothing) {
    // Text after a Ctrl-Z is no text to the store; it stays in the file.
    const std::string original = "[OTHER]\r\nA = 1\r\n\x1a\r\n[MORE]\r\nB = 2\r\n";
    put("KATRO.INI", original);
    ini_ptr ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(ini_read_boolean(ini.get(), "KATRO", "Show Intro"), 0);  // the area is missing: added
    close_ini(ini);
    const std::string rewritten = get("KATRO.INI");
    EXPECT_EQ(rewritten, "[OTHER]\r\nA = 1\r\n\r\n\r\n[KATRO]\r\n\x1a\r\n[MORE]\r\nB = 2\r\n");
    EXPECT_EQ(get("KATRO.BAK"), original);  // the file as it was
    // The next commit keeps the tail too, so the backup it makes has it.
    ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "COLOR[0]", 7);
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"), "[OTHER]\r\nA = 1\r\n\r\n\r\n[KATRO]\r\n" + entry("COLOR[0]", "7") +
                                    "\r\n\x1a\r\n[MORE]\r\nB = 2\r\n");
    EXPECT_EQ(get("KATRO.BAK"), rewritten);
}

TEST_F(ini_dir_test, a_byte_order_mark_before_the_first_header_is_skipped) {
    put("KATRO.INI", "\xEF\xBB\xBF[KATRO]\r\nShow Intro = Yes\r\n[X]\r\nY = 1\r\n");
    ini_ptr ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(ini_read_boolean(ini.get(), "KATRO", "Show Intro"), 1);
    EXPECT_EQ(amount_areas_names(ini.get()), 2);
    EXPECT_FALSE(ini->dirty);
    close_ini(ini);
    EXPECT_FALSE(present("KATRO.BAK"));  // nothing was rewritten
    ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "COLOR[0]", 7);
    close_ini(ini);
    EXPECT_EQ(get("KATRO.INI"), "\r\n\r\n[KATRO]\r\nShow Intro = Yes\r\n" + entry("COLOR[0]", "7") +
                                    "\r\n\r\n[X]\r\nY = 1\r\n");
    // A mark elsewhere, or half a mark, is text as ever.
    put("KATRO.INI", "\xEF\xBB[KATRO]\r\nA = 1\r\n");
    ini = open_ini("KATRO.INI", 0);
    EXPECT_EQ(does_ini_area_exist(ini.get(), "KATRO"), 0);
    close_ini(ini);
}

TEST_F(ini_dir_test, copyfile_never_overwrites_and_carries_the_date) {
    put("SRC.TXT", std::string(40000, 'a') + "end");
    struct timespec t[2] = {{1200000000, 0}, {1200000000, 0}};
    utimensat(AT_FDCWD, "SRC.TXT", t, 0);
    put("TAKEN.TXT", "mine");
    EXPECT_EQ(copyfile("SRC.TXT", "TAKEN.TXT"), 0);
    EXPECT_EQ(copyfile("src.txt", "taken.txt"), 0);  // the same file in another case
    EXPECT_EQ(copyfile("SRC.TXT", "SRC.TXT"), 0);
    EXPECT_EQ(copyfile("NONE.TXT", "NEW.TXT"), 0);
    EXPECT_EQ(get("TAKEN.TXT"), "mine");
    EXPECT_FALSE(present("NEW.TXT"));
    EXPECT_EQ(copyfile("src.txt", "COPY.TXT"), 1);
    EXPECT_EQ(get("COPY.TXT"), get("SRC.TXT"));
    struct stat st {};
    ASSERT_EQ(stat("COPY.TXT", &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
}

// ---- failure injection: each step of the commit fails once.

replace_step failing_step;
bool fail_at(replace_step s) { return s == failing_step; }

class commit_failure : public ini_dir_test, public ::testing::WithParamInterface<replace_step> {};

TEST_P(commit_failure, leaves_the_settings_file_whole_and_reports_it) {
    put("KATRO.INI", old_file);
    put("KATRO.BAK", "previous backup");
    ini_ptr ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "COLOR[0]", 15);
    failing_step = GetParam();
    set_replace_fault_hook(fail_at);
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_FAILED);
    EXPECT_TRUE(ini->dirty);
    EXPECT_EQ(get("KATRO.INI"), old_file);
    if (GetParam() != replace_step::rename_temp) {
        EXPECT_EQ(get("KATRO.BAK"), "previous backup");
    }
    EXPECT_EQ(entries(), 2);  // the temporary file is gone
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "COLOR[0]"), 15);  // the change is still held

    set_replace_fault_hook(nullptr);
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_WRITTEN);  // and a later commit writes it
    EXPECT_EQ(get("KATRO.BAK"), old_file);
    close_ini(ini);
    ini = open_ini("KATRO.INI", INI_READ_ONLY);
    EXPECT_EQ(ini_read_number(ini.get(), "KATRO", "COLOR[0]"), 15);
}

INSTANTIATE_TEST_SUITE_P(steps, commit_failure,
                         ::testing::Values(replace_step::create_temp, replace_step::write_temp,
                                           replace_step::sync_temp, replace_step::write_backup,
                                           replace_step::rename_temp));

// Runs `body` in a child process and returns its exit status (or -1).
template <class F>
int in_child(F body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A settings file with many entries, so that the new contents are large.
void big_change(ini_file* ini) {
    for (int i = 0; i < 100; ++i)
        ini_write_string(ini, "KATRO", "ENTRY[" + std::to_string(i) + "]", std::string(60, 'x'));
}

TEST_F(ini_dir_test, a_full_disk_during_the_commit_keeps_the_old_file) {
    put("KATRO.INI", old_file);
    // The file-size limit makes the write fail as a full disk would (EFBIG).
    int result = in_child([] {
        ini_ptr ini = open_ini("KATRO.INI", 0);
        big_change(ini.get());
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 99;
        int r = ini_write_changes(ini.get());
        return r * 10 + (ini->dirty ? 1 : 0);
    });
    EXPECT_EQ(result, INI_COMMIT_FAILED * 10 + 1);
    EXPECT_EQ(get("KATRO.INI"), old_file);
    EXPECT_FALSE(present("KATRO.BAK"));
    EXPECT_EQ(entries(), 1);
}

TEST_F(ini_dir_test, a_temporary_file_that_cannot_be_created_keeps_the_old_file) {
    put("KATRO.INI", old_file);
    // No file descriptor left for the temporary file (EMFILE).
    int result = in_child([] {
        ini_ptr ini = open_ini("KATRO.INI", 0);
        ini_write_number(ini.get(), "KATRO", "COLOR[0]", 1);
        int next = dup(0);
        if (next < 0) return 99;
        close(next);
        struct rlimit lim = {static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
        if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return 98;
        int r = ini_write_changes(ini.get());
        return r * 10 + (ini->dirty ? 1 : 0);
    });
    EXPECT_EQ(result, INI_COMMIT_FAILED * 10 + 1);
    EXPECT_EQ(get("KATRO.INI"), old_file);
    EXPECT_EQ(entries(), 1);
}

TEST_F(ini_dir_test, a_backup_that_cannot_be_replaced_fails_the_commit) {
    put("KATRO.INI", old_file);
    std::filesystem::create_directory("KATRO.BAK");
    put("KATRO.BAK/keep", "x");
    ini_ptr ini = open_ini("KATRO.INI", 0);
    ini_write_number(ini.get(), "KATRO", "COLOR[0]", 1);
    EXPECT_EQ(ini_write_changes(ini.get()), INI_COMMIT_FAILED);
    EXPECT_EQ(get("KATRO.INI"), old_file);
    EXPECT_EQ(entries(), 2);
}

// ---- the kill test: a child commits in a loop and is killed at random.

constexpr int entries_per_generation = 16;

// One commit of generation g: every entry of the area names g.
void write_generation(long g) {
    ini_ptr ini = open_ini("KATRO.INI", 0);
    for (int i = 0; i < entries_per_generation; ++i) {
        std::string n = std::to_string(i);
        ini_write_number(ini.get(), "KATRO", "COLOR[" + n + "]", static_cast<int32_t>(g));
        ini_write_string(ini.get(), "KATRO", "HEART[" + n + "]", "g" + std::to_string(g) + std::string(g % 7, '+'));
    }
    ini_write_number(ini.get(), "KATRO", "END", static_cast<int32_t>(g));
    close_ini(ini);
}

// The generation the file holds, or -1 when it is not whole and consistent.
long read_generation(const std::string& name) {
    ini_ptr ini = open_ini(name, INI_READ_ONLY);
    if (!ini->file) return -1;
    long g = ini_read_number(ini.get(), "KATRO", "END");
    for (int i = 0; i < entries_per_generation; ++i) {
        std::string n = std::to_string(i);
        if (ini_read_number(ini.get(), "KATRO", "COLOR[" + n + "]") != g) return -1;
        if (ini_read_string(ini.get(), "KATRO", "HEART[" + n + "]") != "g" + std::to_string(g) + std::string(g % 7, '+'))
            return -1;
    }
    if (ini_read_string(ini.get(), "OTHER", "Keep") != "this") return -1;
    return g;
}

TEST_F(ini_dir_test, a_commit_killed_at_any_moment_leaves_the_old_or_the_new_file) {
    put("KATRO.INI", "[OTHER]\r\nKeep = this\r\n");
    // The first commit leaves the backup without the area; later ones give
    // it a whole generation. The time they take sets the range of the kills.
    auto t0 = std::chrono::steady_clock::now();
    const int warmup = 5;
    for (int i = 0; i < warmup; ++i) write_generation(0);
    auto per_commit = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0) / warmup;
    ASSERT_EQ(read_generation("KATRO.INI"), 0);
    ASSERT_EQ(read_generation("KATRO.BAK"), 0);

    const int kills_wanted = 400;
    const auto bound = std::chrono::seconds(90);
    std::mt19937 rng(20240601);
    // From the child's start to about three commits later.
    std::uniform_int_distribution<long> delay_us(0, std::max<long>(300, 3 * per_commit.count()));
    auto start = std::chrono::steady_clock::now();
    long on_disk = 0;
    int kills = 0, advanced = 0;
    while (kills < kills_wanted) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, bound) << "after " << kills << " kills";
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            (void)!write(ready[1], "r", 1);
            for (long g = on_disk + 1;; ++g) write_generation(g);
        }
        close(ready[1]);
        char byte;
        (void)!read(ready[0], &byte, 1);  // the child is running
        close(ready[0]);
        usleep(static_cast<useconds_t>(delay_us(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;

        long g = read_generation("KATRO.INI");
        ASSERT_GE(g, on_disk) << "KATRO.INI is not whole after kill " << kills << ":\n" << get("KATRO.INI");
        if (present("KATRO.BAK")) {
            long b = read_generation("KATRO.BAK");
            ASSERT_GE(b, 0) << "KATRO.BAK is not whole after kill " << kills;
            ASSERT_LE(b, g);
        }
        if (g != on_disk) ++advanced;
        on_disk = g;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("kill test: %d kills in %.2f s (a commit takes %ld us); the file advanced after %d of them, "
                "to generation %ld\n",
                kills, secs, static_cast<long>(per_commit.count()), advanced, on_disk);
    RecordProperty("kills", kills);
    RecordProperty("generations", static_cast<int>(on_disk));
    EXPECT_GT(advanced, 0);       // the child did commit between kills
    EXPECT_LT(advanced, kills);   // and some kills did land before a commit finished
}

}  // namespace
