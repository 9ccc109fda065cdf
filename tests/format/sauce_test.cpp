// The SAUCE record: read, written back, and kept by the ANSI writer.
#include <gtest/gtest.h>

#include <string>

#include "format/ansi.h"
#include "format/sauce.h"

namespace {

std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::string pad(std::string s, size_t n, char with = ' ') {
    s.resize(n, with);
    return s;
}

// A record as an art editor writes it: Ctrl-Z, two comment lines, the record.
std::string record_bytes(uint8_t flags) {
    std::string r = "\x1a" "COMNT" + pad("first comment", 64) + pad("second", 64);
    r += "SAUCE00" + pad("Title", 35) + pad("Artist", 20) + pad("Group", 20) + "19960704";
    r += std::string("\x10\x00\x00\x00", 4);             // file size 16
    r += std::string("\x01\x01", 2);                      // character, ANSI
    r += std::string("\x50\x00\x19\x00\x00\x00\x00\x00", 8);  // 80 x 25
    r += std::string(1, '\x02');                          // comments
    r += std::string(1, static_cast<char>(flags));
    r += pad("IBM VGA", 22, '\0');
    return r;
}

TEST(Sauce, ReadWithCommentsAndWrittenBackTheSame) {
    std::string text = "\x1b[1;31mhello\r\n";
    std::string file = text + record_bytes(1);
    size_t end = 0;
    auto s = ansifmt::read_sauce(bytes_of(file), end);
    ASSERT_TRUE(s);
    EXPECT_EQ(end, text.size());
    EXPECT_EQ(ansifmt::field_text(s->title), "Title");
    EXPECT_EQ(ansifmt::field_text(s->author), "Artist");
    EXPECT_EQ(ansifmt::field_text(s->group), "Group");
    EXPECT_EQ(s->date, "19960704");
    EXPECT_EQ(s->filesize, 16u);
    EXPECT_EQ(s->tinfo1, 80);
    EXPECT_EQ(s->tinfo2, 25);
    EXPECT_TRUE(ansifmt::ice_colors(*s));
    EXPECT_EQ(ansifmt::field_text(s->tinfos), "IBM VGA");
    ASSERT_EQ(s->comments.size(), 2u);
    EXPECT_EQ(ansifmt::field_text(s->comments[1]), "second");
    EXPECT_EQ(ansifmt::sauce_bytes(*s), record_bytes(1));
}

TEST(Sauce, NoneOrBroken) {
    size_t end = 0;
    EXPECT_FALSE(ansifmt::read_sauce(bytes_of("short"), end));
    EXPECT_EQ(end, 5u);
    std::string nosauce(300, 'x');
    EXPECT_FALSE(ansifmt::read_sauce(bytes_of(nosauce), end));
    EXPECT_EQ(end, 300u);
    // A comment count without its block: no comments, the text ends at the record.
    std::string r = record_bytes(0);
    std::string bare = "ab" + r.substr(r.find("SAUCE"));
    auto s = ansifmt::read_sauce(bytes_of(bare), end);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->comments.empty());
    EXPECT_EQ(end, 2u);
    // The record alone, the whole file.
    s = ansifmt::read_sauce(bytes_of(r.substr(r.find("SAUCE"))), end);
    ASSERT_TRUE(s);
    EXPECT_EQ(end, 0u);
}

TEST(Sauce, TheReaderStopsBeforeTheRecordAndTheWriterKeepsIt) {
    // No Ctrl-Z before the record: its bytes are still not text.
    std::string r = record_bytes(1);
    std::string file = "\x1b[5;44mX" + r.substr(1);
    ansifmt::picture p = ansifmt::read_ansi(bytes_of(file));
    ASSERT_TRUE(p.record);
    ASSERT_EQ(p.rows, 1);
    EXPECT_EQ(p.cells[0], 'X');
    EXPECT_EQ(p.cells[1], 0x97);
    EXPECT_EQ(p.cells[2], ' ');

    // Written with 3 rows: size, width and rows brought up to date, the rest kept.
    std::vector<unsigned char> cells(3 * 160, 0);
    for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 7;
    cells[0] = 'Q';
    std::string out = ansifmt::ansi_file(cells, 3, &*p.record);
    std::string body = ansifmt::ansi_body(cells, 3);
    ASSERT_EQ(out.substr(0, body.size()), body);
    size_t end = 0;
    auto s = ansifmt::read_sauce(bytes_of(out), end);
    ASSERT_TRUE(s);
    EXPECT_EQ(end, body.size());
    EXPECT_EQ(s->filesize, body.size());
    EXPECT_EQ(s->tinfo1, 80);
    EXPECT_EQ(s->tinfo2, 3);
    ansifmt::sauce expect = *p.record;
    expect.filesize = static_cast<uint32_t>(body.size());
    expect.tinfo2 = 3;
    EXPECT_EQ(out.substr(body.size()), ansifmt::sauce_bytes(expect));
    // Without a record, none is made.
    EXPECT_EQ(ansifmt::ansi_file(cells, 3, nullptr), body);
}

}  // namespace

namespace {

TEST(Sauce, TextThatLooksLikeARecordIsNotTakenForOne) {
    // A drawing whose own characters put "SAUCE" 128 bytes from the end.
    std::vector<unsigned char> cells(2 * 160);
    for (size_t i = 0; i < cells.size(); i += 2) cells[i] = 'x', cells[i + 1] = 7;
    std::string body = ansifmt::ansi_body(cells, 2);
    size_t at = body.size() - ansifmt::SAUCE_SIZE;
    for (size_t k = 0; k < 5; ++k) cells[at + k < 80 ? (at + k) * 2 : (at + k - 80) * 2] = static_cast<unsigned char>("SAUCE"[k]);
    std::string out = ansifmt::ansi_file(cells, 2, nullptr);
    EXPECT_EQ(out, ansifmt::ansi_body(cells, 2) + "\x1b[0m");
    ansifmt::picture p = ansifmt::read_ansi(bytes_of(out));
    EXPECT_FALSE(p.record);
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), p.cells.begin()));
}

}  // namespace
