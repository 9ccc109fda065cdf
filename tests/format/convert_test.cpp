// katro --convert run as a user runs it: every row converted or the piece
// refused, and messages that cannot drive the terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "format/ansi.h"
#include "support/temp_dir.h"

namespace {

struct outcome {
    int status = -1;
    std::string err;
};

// katro --convert IN OUT in the current folder (the names are quoted for the
// shell as they are).
outcome convert(const std::string& in, const std::string& out) {
    const char* bin = std::getenv("KATRO_BIN");
    // A hang is ended after 10 seconds (status 124).
    std::string cmd = std::string("timeout 10 '") + (bin ? bin : "katro") + "' --convert '" + in + "' '" + out + "' 2>.err";
    int st = std::system(cmd.c_str());
    outcome o{WIFEXITED(st) ? WEXITSTATUS(st) : -1, temp_dir::read(".err")};
    std::filesystem::remove(".err");
    return o;
}

size_t lines(const std::string& s) {
    size_t n = 0;
    for (size_t at = 0; (at = s.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
}

struct convert_run : ::testing::Test {
    temp_dir dir;
    // The settings that ship, for their colour table.
    void SetUp() override { std::filesystem::copy_file(KATRO_SOURCE_DIR "/KATRO.INI", "KATRO.INI"); }
};

TEST_F(convert_run, EveryRowOfATallPieceIsConverted) {
    std::string heart, ansi;
    for (int r = 0; r < 20000; ++r) {
        heart += "row " + std::to_string(r) + "\r\n";
        ansi += "\x1b[1;3" + std::to_string(r % 8) + "mrow " + std::to_string(r) + "\r\n";
    }
    temp_dir::write("tall.msg", heart);
    temp_dir::write("tall.ans", ansi);
    struct step {
        const char* in;
        const char* out;
    };
    for (step s : {step{"tall.msg", "a.txt"}, {"tall.ans", "b.txt"}, {"tall.msg", "c.ans"}, {"c.ans", "d.msg"}}) {
        SCOPED_TRACE(std::string(s.in) + " to " + s.out);
        outcome o = convert(s.in, s.out);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        std::string got = temp_dir::read(s.out);
        if (std::string(s.out).ends_with(".ans")) {
            ansifmt::picture p = ansifmt::read_ansi(
                std::span(reinterpret_cast<const unsigned char*>(got.data()), got.size()), ansifmt::ROWS_HELD_MAX);
            EXPECT_EQ(p.rows, 20000);
        } else {
            EXPECT_EQ(lines(got), 20000u);
            EXPECT_NE(got.find("row 19999"), std::string::npos);
        }
    }
}

// A busy piece, every cell its own colours, is larger than the editor
// reads (64 MB) well before 100,000 rows: it is converted whole all the same.
TEST_F(convert_run, ABusyPieceLargerThanTheEditorReadsIsConverted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "72 MB through the sanitized reader takes longer than the conversion's time limit";
#endif
    constexpr int rows = 60000;
    std::string row;
    for (int x = 0; x < 80; ++x)
        row += "\x1b[0;1;5;3" + std::to_string(x % 8) + ";4" + std::to_string((x / 8) % 8) + "m" +
               static_cast<char>('A' + x % 26);
    std::string ansi;  // full rows: each ends by wrapping
    ansi.reserve(row.size() * rows);
    for (int r = 0; r < rows; ++r) ansi += row;
    ASSERT_GT(ansi.size(), std::size_t{64} << 20);
    temp_dir::write("busy.ans", ansi);
    ansi = std::string();
    outcome o = convert("busy.ans", "busy.txt");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(lines(temp_dir::read("busy.txt")), static_cast<std::size_t>(rows));
}

TEST_F(convert_run, APieceTooTallToHoldIsRefusedWithNothingWritten) {
    std::string heart;
    for (int r = 0; r <= ansifmt::ROWS_HELD_MAX; ++r) heart += "x\r\n";
    temp_dir::write("huge.msg", heart);
    // A cursor sent far down, then one character.
    temp_dir::write("far.ans", "top\x1b[200000;1Hbottom");
    // A picture taller than a picture may be.
    std::string pic;
    for (int r = 0; r <= ansifmt::ROWS_MAX; ++r) pic += "x\r\n";
    temp_dir::write("long.msg", pic);
    struct refusal {
        const char* in;
        const char* out;
        const char* names;
        const char* says;
    };
    for (refusal c : {refusal{"huge.msg", "out.txt", "huge.msg", "100001"}, {"far.ans", "out.msg", "far.ans", "200000"},
                      {"long.msg", "out.png", "out.png", "10001"}}) {
        SCOPED_TRACE(c.in);
        outcome o = convert(c.in, c.out);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err.find("katro: " + std::string(c.names) + ": "), 0u) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
        EXPECT_FALSE(std::filesystem::exists(c.out));
    }
}

TEST_F(convert_run, HeartCodeOutputSaysWhatItCannotKeep) {
    // Red on blue (no code in the table), and a character in column 80.
    temp_dir::write("art.ans", "\x1b[31;44mab\x1b[0m\x1b[1;80HZ");
    outcome o = convert("art.ans", "art.msg");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "katro: art.msg: Saved. Lost: 1 cell in column 80 and 2 in colours with no code.\n");
    EXPECT_TRUE(std::filesystem::exists("art.msg"));
    // A piece the file keeps whole says nothing.
    temp_dir::write("plain.ans", "\x1b[1;33mhello\r\n");
    o = convert("plain.ans", "plain.msg");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
}

TEST_F(convert_run, AFifoIsRefusedAsInputAndAsOutputWithoutWaiting) {
    ASSERT_EQ(mkfifo("pipe.ans", 0600), 0);
    ASSERT_EQ(mkfifo("pipe.msg", 0600), 0);
    temp_dir::write("ok.ans", "hi\r\n");
    struct step {
        const char* in;
        const char* out;
        const char* names;
    };
    for (step s : {step{"pipe.ans", "x.msg", "pipe.ans"}, {"pipe.msg", "x.ans", "pipe.msg"},
                   {"ok.ans", "pipe.ans", "pipe.ans"}, {"ok.ans", "pipe.msg", "pipe.msg"},
                   {"/dev/zero", "x.ans", "/dev/zero"}}) {
        SCOPED_TRACE(std::string(s.in) + " to " + s.out);
        outcome o = convert(s.in, s.out);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err.find("katro: " + std::string(s.names) + ": "), 0u) << o.err;
        EXPECT_FALSE(std::filesystem::exists("x.msg") || std::filesystem::exists("x.ans"));
    }
    EXPECT_TRUE(std::filesystem::is_fifo("pipe.ans"));
    EXPECT_TRUE(std::filesystem::is_fifo("pipe.msg"));
}

TEST_F(convert_run, FileNamesInMessagesCannotDriveTheTerminal) {
    // An OSC that would set the window title, and a CSI that clears the screen.
    const std::string evil = "a\x1b]0;owned\x07" "b\x1b[2Jc.ans";
    outcome o = convert(evil, "out.msg");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\x07'), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("a?]0;owned?b?[2Jc.ans"), std::string::npos) << o.err;
    temp_dir::write("ok.msg", "hi\r\n");
    o = convert("ok.msg", "no\x1b[2Jdir/x.msg");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("no?[2Jdir/x.msg"), std::string::npos) << o.err;
}

}  // namespace
