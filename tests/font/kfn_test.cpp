// The font file as bytes, and the font that ships.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "font_fixture.h"

namespace {

unsigned word_at(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

std::string file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(kfn, GlyphFiveByThreeIsWidthFourHeightTwoAndThirtyBytes) {
    font_t f = sample_font();
    std::string b = kfn_bytes(f);
    const std::size_t a = 'A' - 33;  // glyph 32
    EXPECT_EQ(word_at(b, 0), 0x1234u);
    EXPECT_EQ(word_at(b, 2 + 2 * a), 4u);
    EXPECT_EQ(word_at(b, 190 + 2 * a), 2u);
    EXPECT_EQ(b.substr(378, 376), std::string(376, '\0'));
    // Records 0..31 are empty (2 + 2 bytes each), then A's.
    std::size_t rec = 754 + 32 * 4;
    EXPECT_EQ(word_at(b, rec), 30u);
    EXPECT_EQ(b.substr(rec + 2, 30), std::string(f.glyph[a].begin(), f.glyph[a].end()));
    EXPECT_EQ(b.size(), 754u + 92 * 4 + (2 + 30) + (2 + 3 * 2 * 2));  // 92 empty, A, B

    kfn_result r = kfn_parse(b);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.font.header_word, 0x1234);
    EXPECT_EQ(r.font.width, f.width);
    EXPECT_EQ(r.font.height, f.height);
    EXPECT_EQ(r.font.glyph[a], f.glyph[a]);
    EXPECT_EQ(kfn_bytes(r.font), b);
}

TEST(kfn, AnEmptyFontIs1130Bytes) {
    std::string b = kfn_bytes(font_t{});
    ASSERT_EQ(b.size(), 1130u);
    for (std::size_t n = 0; n < 94; ++n) EXPECT_EQ(word_at(b, 754 + 4 * n), 2u);
    EXPECT_FALSE(kfn_parse(b).damaged);
}

TEST(kfn, RecordsMissingAtTheEndLeaveTheirGlyphsEmpty) {
    std::string b = kfn_bytes(sample_font());
    // Cut after A's record: B's header entries say 2 x 1, but its record is gone.
    std::size_t after_a = 754 + 32 * 4 + 32;
    kfn_result r = kfn_parse(b.substr(0, after_a));
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.font.width['A' - 33], 4);
    EXPECT_EQ(r.font.width['B' - 33], 0);
    EXPECT_EQ(r.font.height['B' - 33], 0);
    // Bytes after the last record are not looked at.
    EXPECT_FALSE(kfn_parse(b + "trailing").damaged);
}

TEST(kfn, DamagedFilesKeepTheGlyphsBeforeTheDamage) {
    const std::string good = kfn_bytes(sample_font());
    const std::size_t rec_a = 754 + 32 * 4, rec_b = rec_a + 32;
    auto with_word = [&](std::size_t at, unsigned v) {
        std::string b = good;
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
        return b;
    };
    struct c {
        const char* what;
        std::string bytes;
        bool a_kept;
    };
    const std::vector<c> cases = {
        {"empty file", "", false},
        {"shorter than its header", good.substr(0, 753), false},
        {"A's count 4096", with_word(rec_a, 4096), false},
        {"A's count 65535", with_word(rec_a, 65535), false},
        {"A's count disagrees with its size", with_word(rec_a, 28), false},
        {"A's width disagrees with its count", with_word(2 + 2 * 32, 5), false},
        {"A's cells cut short", good.substr(0, rec_a + 2 + 29), false},
        {"B's count cut in half", good.substr(0, rec_b + 1), true},
        {"B's count 4096", with_word(rec_b, 4096), true},
        {"B's cells cut short", good.substr(0, rec_b + 2 + 5), true},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.what);
        kfn_result r = kfn_parse(t.bytes);
        EXPECT_TRUE(r.damaged);
        EXPECT_EQ(r.font.width['A' - 33], t.a_kept ? 4 : 0);
        EXPECT_EQ(r.font.glyph['A' - 33].size(), t.a_kept ? 30u : 0u);
        // The damaged glyph and all after it are empty.
        for (std::size_t n = 'B' - 33; n < 94; ++n) {
            EXPECT_EQ(r.font.width[n], 0);
            EXPECT_EQ(r.font.height[n], 0);
            EXPECT_TRUE(r.font.glyph[n].empty());
        }
    }
}

TEST(kfn, CellsAGlyphDoesNotHoldAreWrittenBlank) {
    font_t f;
    f.width[0] = 1;  // '!' 2 x 1 with no cells held
    std::string b = kfn_bytes(f);
    EXPECT_EQ(word_at(b, 754), 4u);
    EXPECT_EQ(b.substr(756, 4), std::string(" \x07 \x07"));
    EXPECT_FALSE(kfn_parse(b).damaged);
}

TEST(shipped_font, EqualsTheOneBuiltFromItsSource) {
    std::string shipped = file_bytes(KATRO_SOURCE_DIR "/font.kfn");
    std::string built = file_bytes(KATRO_BINARY_DIR "/font.kfn");
    ASSERT_FALSE(built.empty()) << "the build makes font.kfn from tools/mkfont/font.txt";
    EXPECT_TRUE(shipped == built) << "font.kfn is out of date: copy " KATRO_BINARY_DIR "/font.kfn over it";
}

TEST(shipped_font, HasLettersDigitsAndPunctuationThatCanBeTyped) {
    kfn_result r = kfn_parse(file_bytes(KATRO_SOURCE_DIR "/font.kfn"));
    ASSERT_FALSE(r.damaged);
    for (int k = 33; k <= 126; ++k) {
        SCOPED_TRACE(std::string(1, static_cast<char>(k)));
        std::size_t n = static_cast<std::size_t>(k - 33);
        int w = r.font.width[n], h = r.font.height[n];
        EXPECT_GE(h + 1, 3);
        EXPECT_LE(h + 1, 5);
        EXPECT_GE(w, 1);  // typeable: at least two columns (one of them the gap)
        EXPECT_EQ(r.font.glyph[n].size(), glyph_bytes(static_cast<unsigned>(w), static_cast<unsigned>(h)));
        // The last column is the blank between letters; the rest shows something.
        bool ink = false;
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x) {
                unsigned char ch = r.font.glyph[n][static_cast<std::size_t>((y * (w + 1) + x) * 2)];
                if (x == w) {
                    EXPECT_EQ(ch, ' ');
                }
                ink |= ch != ' ';
            }
        EXPECT_TRUE(ink);
    }
}

}  // namespace
