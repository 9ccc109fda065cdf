// Saves that fit the file: the format question offers the current file's
// format as the Enter answer, and a save in a format that drops part of the
// drawing asks first; a no leaves the file as it was, byte for byte.
#include "files/ansifile.h"
#include "editor/document.h"
#include "files_fixture.h"
#include "support/shown_screens.h"

namespace {

struct savefit : files_test {
    shown_screens shown;
    void SetUp() override {
        files_test::SetUp();
        shown.watch(keys);
    }
    // Whether the prompt rows, read as one line, ever held `text`.
    bool asked(const std::string& text) const {
        for (const auto& f : shown.frames) {
            std::string top = f.row(24);
            top.erase(top.find_last_not_of(' ') + 1);
            if ((top + " " + f.row(25)).find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// A piece in colours off the heart-code table, with art in column 80.
const std::string ANSI_PIECE = "\x1b[0;33;44mshade\x1b[1;80H\x1b[31mZ\x1b[0m\r\n";
// Heart code in table colours only.
const std::string HEART_PIECE = "\x03" "1first\r\n\x03" "0second\r\n";
const std::string PLAIN_PIECE = "just text\r\n";

struct default_case {
    const char* what;
    const char* file;         // written and loaded first; none
    const char* bytes;
    const char* target;       // the name saved under
    const char* offered;      // the Enter answer the question names
};

TEST_F(savefit, EnterKeepsTheFormatOfTheFile) {
    const std::vector<default_case> cases = {
        {"an ANSI piece under its own name", "x.ans", ANSI_PIECE.c_str(), "x.ans", "ANSI"},
        {"a heart-code file under its own name", "x.msg", HEART_PIECE.c_str(), "x.msg", "WWIV"},
        {"a .txt file loaded as heart code", "x.txt", HEART_PIECE.c_str(), "x.txt", "WWIV"},
        {"a new .ans name", nullptr, nullptr, "new.ANS", "ANSI"},
        {"a new .asc name", nullptr, nullptr, "new.asc", "ASCII"},
        {"a new .txt name", nullptr, nullptr, "new.txt", "ASCII"},
        {"any other new name", nullptr, nullptr, "new.bbs", "WWIV"},
        {"a loaded ANSI piece saved under another name", "x.ans", ANSI_PIECE.c_str(), "y.msg", "WWIV"},
    };
    for (const default_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        standard_table();
        shown.clear();
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
        if (c.file) {
            temp_dir::write(c.file, c.bytes);
            keys.press(key::alt_l);
            keys.type(std::string(c.file) + "\r");
        } else {
            keys.type("abc");  // light grey: nothing any format loses
        }
        keys.press({key::down, key::alt_s});
        const bool own = c.file && std::string(c.file) == c.target;
        if (c.file) set_doc_file(c.file);
        if (own) keys.type("yy");  // under the current name
        else keys.type(std::string(c.file ? "yn" : "y") + c.target + "\r");
        keys.type("\r");  // Enter takes the format offered
        keys.type("y");   // yes to what it loses, if it asks
        run_top();
        std::string want = std::string("Which Format: (W)WIV, Asci(I), (A)NSI, (T)erm ANSI [Enter: ") + c.offered + "] : ";
        EXPECT_TRUE(shown.saw(want)) << want;
        std::string bytes = temp_dir::read(c.target);
        bool ansi = bytes.find("\x1b[") != std::string::npos;
        bool heart = bytes.find('\x03') != std::string::npos;
        std::string offered = c.offered;
        EXPECT_EQ(ansi, offered == "ANSI") << bytes;
        EXPECT_EQ(heart, offered == "WWIV") << bytes;
    }
}

struct pair_case {
    const char* file;      // loaded, then saved under its own name
    const char* bytes;
    char format;           // the format chosen
    const char* question;  // the loss question; none when nothing is lost
};

// Every kind of drawing saved in every format over its own file: a format
// that drops part of it asks first, naming the counts; a no leaves the file
// untouched and the drawing changed, a yes writes it.
TEST_F(savefit, ALossyFormatAsksFirstAndNoKeepsTheFile) {
    const std::vector<pair_case> cases = {
        {"x.ans", ANSI_PIECE.c_str(), 'W', "WWIV loses 1 cell in column 80 and 4 in colours with no code."},
        {"x.ans", ANSI_PIECE.c_str(), 'I', "ASCII loses 1 cell in column 80 and 4 cells in colour."},
        {"x.ans", ANSI_PIECE.c_str(), 'A', nullptr},
        {"x.msg", HEART_PIECE.c_str(), 'W', nullptr},
        {"x.msg", HEART_PIECE.c_str(), 'I', "ASCII loses 4 cells in colour."},
        {"x.msg", HEART_PIECE.c_str(), 'A', nullptr},
        {"x.txt", PLAIN_PIECE.c_str(), 'W', nullptr},
        {"x.txt", PLAIN_PIECE.c_str(), 'I', nullptr},
        {"x.txt", PLAIN_PIECE.c_str(), 'A', nullptr},
    };
    for (const pair_case& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + " as " + c.format + (yes ? ", yes" : ", no"));
            if (!c.question && !yes) continue;  // nothing asked
            restart();
            standard_table();
            shown.clear();
            for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
            temp_dir::write(c.file, c.bytes);
            keys.press(key::alt_l);
            keys.type(std::string(c.file) + "\r");
            keys.type("!");  // a change, over the first cell, in the plain colour
            keys.press({key::down, key::alt_s});
            set_doc_file(c.file);
            keys.type("yy");  // 2 lines, under the current name
            keys.type(std::string(1, c.format));
            if (c.question) keys.type(yes ? "y" : "n");
            run_top();
            if (c.question) {
                EXPECT_TRUE(asked(std::string(c.question) + " Save anyway? [y/N]")) << c.question;
            } else {
                EXPECT_FALSE(shown.saw("Save anyway?"));
            }
            if (yes) {
                EXPECT_NE(temp_dir::read(c.file), c.bytes);
                EXPECT_EQ(doc_changed(), 0);
            } else {
                EXPECT_EQ(temp_dir::read(c.file), c.bytes);  // byte for byte
                EXPECT_EQ(doc_changed(), 1);
                EXPECT_EQ(row_text(24, 1, 20), std::string(20, ' '));  // the screen is put back
            }
        }
    }
}

}  // namespace
