// PNG pictures of a grid through libansilove.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/png.h"
#include "format/ansi.h"

namespace {

uint32_t be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

TEST(Png, EightPixelColumnsAndSixteenPixelRows) {
    if (!png_available()) GTEST_SKIP() << "built without libansilove";
    for (int rows : {1, 3, 30}) {
        std::vector<unsigned char> cells(static_cast<size_t>(rows) * 160);
        for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 7;
        cells[0] = 0xDC;  // the lower half: the background shows above it
        cells[1] = 0x9C;  // blinking bright red on blue
        std::string png, error, ice_png;
        ASSERT_TRUE(png_picture(cells, rows, false, png, error)) << error;
        ASSERT_TRUE(png_picture(cells, rows, true, ice_png, error)) << error;
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(be32(png, 16), 640u);
        EXPECT_EQ(be32(png, 20), static_cast<uint32_t>(rows) * 16);
        // The blink bit is a bright background only with iCE colours.
        EXPECT_NE(png, ice_png);
    }
}

// Without the library the picture is refused with the package to install;
// with it back, pictures come again.
TEST(Png, AMissingLibraryNamesThePackage) {
    set_png_library("libkatro-no-such-library.so.1");
    EXPECT_FALSE(png_available());
    std::vector<unsigned char> cells(160, 7);
    std::string png, error;
    EXPECT_FALSE(png_picture(cells, 1, false, png, error));
    EXPECT_NE(error.find("Debian package libansilove"), std::string::npos) << error;
    EXPECT_TRUE(png.empty());
    set_png_library("");
    if (!png_available()) GTEST_SKIP() << "no libansilove here";
    EXPECT_TRUE(png_picture(cells, 1, false, png, error)) << error;
}

}  // namespace
