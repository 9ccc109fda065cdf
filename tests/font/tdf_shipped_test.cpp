// The TheDraw font file that ships, katro.tdf: built from its source, and
// holding the letters and digits in both of its fonts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "format/tdf.h"

namespace {

std::string file_bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(shipped_tdf, EqualsTheOneBuiltFromItsSource) {
    std::string shipped = file_bytes(KATRO_SOURCE_DIR "/katro.tdf");
    std::string built = file_bytes(KATRO_BINARY_DIR "/katro.tdf");
    ASSERT_FALSE(built.empty()) << "the build makes katro.tdf from tools/mktdf/katro.txt";
    EXPECT_TRUE(shipped == built) << "katro.tdf is out of date: copy " KATRO_BINARY_DIR "/katro.tdf over it";
}

TEST(shipped_tdf, HoldsLettersAndDigitsInAColourAndABlockFont) {
    std::string bytes = file_bytes(KATRO_SOURCE_DIR "/katro.tdf");
    tdffmt::file f = tdffmt::read_tdf({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    EXPECT_EQ(f.error, "");
    ASSERT_EQ(f.fonts.size(), 2u);
    EXPECT_EQ(f.fonts[0].type, tdffmt::kind::colour);
    EXPECT_EQ(f.fonts[1].type, tdffmt::kind::block);
    for (const auto& ft : f.fonts) {
        for (char k : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            SCOPED_TRACE(std::string(1, k));
            const tdffmt::glyph* g = tdffmt::glyph_for(ft, k);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->rows, 3);
            // Lower case types the same glyph.
            if (k >= 'A' && k <= 'Z') {
                EXPECT_EQ(tdffmt::glyph_for(ft, k - 'A' + 'a'), g);
            }
        }
    }
}

}  // namespace
