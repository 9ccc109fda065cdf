// Screen files at the edges of the file system: FIFOs and devices named as
// screen files, a file-size limit during a save, the hang-up save's name.
// Whatever may hang or kill runs in a child process.
#include <sys/resource.h>
#include <sys/stat.h>

#include "files_fixture.h"
#include "editor/document.h"
#include "platform/term.h"
#include "support/child.h"
#include "support/shown_screens.h"

namespace {

struct edges : files_test {
    // Every screen row the user was shown while a key was awaited.
    shown_screens shown;
    void SetUp() override {
        files_test::SetUp();
        shown.watch(keys);
        ASSERT_EQ(mkfifo("pipe.msg", 0600), 0);
    }
    bool saw(const std::string& text) const { return shown.saw(text); }
    // Draws "Hi" on row 2 and leaves the cursor at (1,3).
    void draw() {
        keys.type("Hi\r");
        run_top();
    }
};

// A name that is not an ordinary file is refused with the message and a key,
// at once, by every way a screen file is loaded.
TEST_F(edges, SpecialFilesAreRefusedWithoutWaiting) {
    struct load_case {
        const char* what;
        std::function<void(edges&)> start;
        const char* message;
        bool command;  // a command puts the screen back afterwards
    };
    const load_case cases[] = {
        {"loadfile2 with a FIFO", [](edges&) { loadfile2("pipe.msg"); }, "Error Opening File pipe.msg!", false},
        {"loadfile2 with a device", [](edges&) { loadfile2("/dev/zero"); }, "Error Opening File /dev/zero!", false},
        {"loadfile2 with a FIFO named as ANSI", [](edges&) { loadfile2("pipe.ans"); }, "Error Opening File pipe.ans!",
         false},
        {"Alt-L with a FIFO named as ANSI",
         [](edges& t) {
             t.keys.press(key::alt_l);
             t.keys.type("pipe.ans\r ");
             t.run_top();
         },
         "Error Opening File pipe.ans!", true},
        {"Alt-L with a FIFO",
         [](edges& t) {
             t.keys.press(key::alt_l);
             t.keys.type("pipe.msg\r ");
             t.run_top();
         },
         "Error Opening File pipe.msg!", true},
        {"Alt-W with a FIFO",
         [](edges& t) {
             t.keys.press(key::alt_w);
             t.keys.type("pipe.msg\r ");
             t.run_top();
         },
         "Error Opening File!", true},
    };
    ASSERT_EQ(mkfifo("pipe.ans", 0600), 0);
    for (const auto& c : cases) {
        shown.clear();
        draw();
        auto before = screen_row_text(2);
        keys.type(" ");  // the key after the message
        child_result r = in_child([&]() -> std::string {
            c.start(*this);
            if (!saw(c.message)) return "no message";
            if (c.command && screen_row_text(2) != before) return "the screen is not put back";
            return {};
        });
        EXPECT_TRUE(r.ok()) << c.what << ": " << r.what();
        keys.keys.clear();
    }
}

TEST_F(edges, SaveBeyondAFileSizeLimitIsReportedAndTheEditorGoesOn) {
    temp_dir::write("art.msg", "old art");
    draw();
    child_result r = in_child([&]() -> std::string {
        ignore_file_size_signal();  // as the terminal back end does at start
        struct rlimit lim = {8, 8};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit";
        keys.press(key::alt_s);
        keys.type("yart.msg\ryw ");
        keys.type("go on");
        run_top();
        if (!saw("Error Saving File!")) return "no message";
        if (doc_changed() != 1) return "changed cleared";
        if (screen_row_text(3).substr(0, 5) != "go on") return "the editor did not go on";
        return {};
    });
    EXPECT_TRUE(r.ok()) << r.what();
    EXPECT_EQ(temp_dir::read("art.msg"), "old art");
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(".")) ++n;
    EXPECT_EQ(n, 2);  // art.msg and the FIFO: no temporary file
}

}  // namespace
