// The heartcap program run end to end: its messages, exit codes and the
// files it leaves, from each screen source.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "heartcap/image.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

struct outcome {
    int status = -1;
    std::string out, err;
};

// Runs heartcap with `args` in the current directory, standard input from
// /dev/null and no terminal anywhere; `env` replaces TMUX and TMUX_PANE
// (which the caller's own session may have set).
outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> a = {HEARTCAP_BIN};
    a.insert(a.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> e;
    for (char** p = environ; *p; ++p)
        if (std::strncmp(*p, "TMUX=", 5) != 0 && std::strncmp(*p, "TMUX_PANE=", 10) != 0) e.push_back(*p);
    e.insert(e.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_addopen(&acts, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acts, 1, ".hc-out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acts, 2, ".hc-err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    outcome o;
    if (posix_spawn(&pid, argv[0], &acts, nullptr, argv.data(), envp.data()) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&acts);
    o.out = temp_dir::read(".hc-out");
    o.err = temp_dir::read(".hc-err");
    std::filesystem::remove(".hc-out");
    std::filesystem::remove(".hc-err");
    return o;
}

// The names in the current directory.
std::vector<std::string> files() {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(".")) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// A one-line message on standard error.
void expect_one_line(const std::string& err, const char* must_hold) {
    EXPECT_NE(err.find(must_hold), std::string::npos) << err;
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// A screen with colours and box glyphs: yellow on blue, the default colours,
// red that runs on into the second row, green.
std::string sample_cells() {
    std::string s;
    for (int i = 0; i < 2000; ++i) s += " \x07";
    auto put = [&](int x, int y, const std::string& t, int attr) {
        for (unsigned char c : t) {
            size_t i = static_cast<size_t>(((y - 1) * 80 + x - 1) * 2);
            s[i] = static_cast<char>(c);
            s[i + 1] = static_cast<char>(attr);
            ++x;
        }
    };
    put(1, 1, "\xC9\xCD\xCD\xBB", 0x1E);
    put(5, 1, " plain ", 0x07);
    put(12, 1, "red", 0x04);
    put(1, 2, "\xB3\x82\xB3", 0x04);
    put(1, 3, "\xC0\xC4\xD9", 0x02);
    put(1, 24, "prompt row", 0x4F);  // rows 24 and 25 never reach the file
    put(80, 5, "Z", 0x0E);           // nor does column 80
    return s;
}

// What the fixed table makes of sample_cells.
std::string sample_image() {
    std::string want = "\x03" "2\xC9\xCD\xCD\xBB\x03" "0\x03" "0 plain \x03" "ered\x03" "0\r\n"
                       "\x03" "e\xB3\x82\xB3\x03" "0\r\n"
                       "\x03" "5\xC0\xC4\xD9\x03" "0\r\n";
    for (int y = 4; y <= 23; ++y) want += " \r\n";
    return want;
}

struct heartcap_run : ::testing::Test {
    temp_dir dir;
};

TEST_F(heartcap_run, WithoutAFileNameItSaysSoAndCapturesNothing) {
    for (const auto& args : {std::vector<std::string>{}, {"--screen", "snap.bin"}}) {
        outcome o = run(args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "Must specify filename\n");
        EXPECT_EQ(o.err, "");
        EXPECT_TRUE(files().empty());
    }
}

TEST_F(heartcap_run, WritesASnapshotFileAndAConsoleDump) {
    temp_dir::write("snap.bin", sample_cells());
    temp_dir::write("vcsa.bin", std::string("\x19\x50\x05\x07", 4) + sample_cells());
    for (const char* snap : {"snap.bin", "vcsa.bin"}) {
        SCOPED_TRACE(snap);
        outcome o = run({"--screen", snap, "OUT.MSG", "ignored.msg"});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, "WWIV Heart Code image OUT.MSG created\n");
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(temp_dir::read("OUT.MSG"), sample_image());
        EXPECT_FALSE(std::filesystem::exists("ignored.msg"));
    }
    // An existing file is replaced whole; every argument after the name is
    // ignored, options and dashes included.
    temp_dir::write("old.msg", std::string(10000, 'x'));
    outcome o = run({"--screen=snap.bin", "old.msg", "-", "--screen", "-x", "--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(temp_dir::read("old.msg"), sample_image());
    EXPECT_EQ(files(), (std::vector<std::string>{"OUT.MSG", "old.msg", "snap.bin", "vcsa.bin"}));
}

TEST_F(heartcap_run, BadSnapshotsAreRefusedWithoutAFile) {
    temp_dir::write("short.bin", std::string(3999, ' '));
    temp_dir::write("badhead.bin", std::string("\x19\x50\x00\x00", 4) + std::string(3998, ' '));
    std::filesystem::create_directory("adir");
    struct bad {
        const char* snap;
        const char* says;
    };
    for (bad b : {bad{"short.bin", "3999 bytes"}, {"badhead.bin", "4002 bytes"}, {"missing.bin", "missing.bin"},
                  {"adir", "adir"}}) {
        SCOPED_TRACE(b.snap);
        outcome o = run({"--screen", b.snap, "out.msg"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        expect_one_line(o.err, b.says);
        EXPECT_FALSE(std::filesystem::exists("out.msg"));
    }
    outcome o = run({"--screen"});
    EXPECT_EQ(o.status, 1);
    expect_one_line(o.err, "--screen");
    o = run({"--scren", "x", "out.msg"});
    EXPECT_EQ(o.status, 1);
    expect_one_line(o.err, "--scren");
    EXPECT_FALSE(std::filesystem::exists("out.msg"));
}

TEST_F(heartcap_run, AnOutputThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    temp_dir::write("snap.bin", sample_cells());
    std::filesystem::create_directory("adir");
    temp_dir::write("locked.msg", "kept");
    chmod("locked.msg", 0444);
    const std::pair<const char*, const char*> cases[] = {{"nodir/x.msg", "No such file or directory"},
                                                         {"adir", "Is a directory"},
                                                         {"adir/", "Is a directory"},
                                                         {"", "No such file or directory"},
                                                         {"locked.msg", "Permission denied"}};
    for (const auto& [out, why] : cases) {
        SCOPED_TRACE(out);
        outcome o = run({"--screen", "snap.bin", out});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, std::string("Error Saving data to '") + out + "': " + why + "\n");
        EXPECT_EQ(temp_dir::read("locked.msg"), "kept");
        EXPECT_EQ(files(), (std::vector<std::string>{"adir", "locked.msg", "snap.bin"}));
        EXPECT_TRUE(std::filesystem::is_empty("adir"));
    }
}

TEST_F(heartcap_run, NamesReachTheTerminalOnlyAsPrintableText) {
    temp_dir::write("snap.bin", sample_cells());
    // An OSC title sequence and a line end inside the names.
    const std::string hostile = "x\x1b]0;owned\x07\n.msg";
    outcome o = run({"--screen", "snap.bin", hostile});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "WWIV Heart Code image x?]0;owned??.msg created\n");
    EXPECT_EQ(temp_dir::read(hostile), sample_image());
    o = run({"--screen", "no\x1b[2Jsnap", "out.msg"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("no?[2Jsnap"), std::string::npos) << o.err;
    o = run({"--screen", "snap.bin", "nodir/\x1b[2J"});
    EXPECT_EQ(o.err, "Error Saving data to 'nodir/?[2J': No such file or directory\n");
}

TEST_F(heartcap_run, WithNoScreenToReadItSaysHowToGiveOne) {
    outcome o = run({"out.msg"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    expect_one_line(o.err, "no screen could be read");
    expect_one_line(o.err, "--screen");
    // Inside a tmux whose server is gone.
    o = run({"out.msg"}, {"TMUX=" + (dir.path / "no-such-socket").string() + ",1,0", "TMUX_PANE=%0"});
    EXPECT_EQ(o.status, 1);
    expect_one_line(o.err, "no screen could be read: tmux");
    expect_one_line(o.err, "--screen");
    EXPECT_TRUE(files().empty());
}

TEST_F(heartcap_run, HelpTellsTheUsageTheSourcesAndTheExitCodes) {
    outcome o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    for (const char* part : {"Usage: heartcap [--screen SNAPSHOT] FILE", "4000 bytes", "/dev/vcsa", "tmux",
                             "virtual console", "Exit codes", "0  the file was written", "1  "})
        EXPECT_NE(o.out.find(part), std::string::npos) << part;
    EXPECT_TRUE(files().empty());
}

// A shell in a real tmux pane prints colours and box glyphs, then runs
// heartcap, which reads the pane it runs in.
TEST_F(heartcap_run, CapturesTheTmuxPaneItRunsIn) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    temp_dir::write("show.sh",
                    "printf '\\033[1;33;44m\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97\\033[0m plain "
                    "\\033[31mred\\n\xe2\x94\x82\xc3\xa9\xe2\x94\x82\\033[0m\\n\\033[32m\xe2\x94\x94\xe2\x94\x80"
                    "\xe2\x94\x98\\033[0m\\n'\n"
                    "\"$1\" OUT.MSG > result.txt 2>&1\n"
                    "echo \"exit=$?\" >> result.txt\n"
                    "exec sleep 120\n");
    std::string sock = "heartcap-test-" + std::to_string(getpid());
    std::string cmd = "tmux -L " + sock + " -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 " +
                      "\"sh show.sh '" HEARTCAP_BIN "'\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string result;
    for (int i = 0; i < 200 && result.find("exit=") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result = temp_dir::read("result.txt");
    }
    std::system(("tmux -L " + sock + " kill-server >/dev/null 2>&1").c_str());
    EXPECT_EQ(result, "WWIV Heart Code image OUT.MSG created\nexit=0\n");
    EXPECT_EQ(temp_dir::read("OUT.MSG"), sample_image());
}

}  // namespace
