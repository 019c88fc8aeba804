/*
 * Tests JPEG encoding of a Picture and writing it to a file. The encoded header is read back
 * through a test helper in libjpeg's terms.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>

#include "TestFiles.h"
#include "TestSupport.h"
#include "core/io/JpegWriter.h"

namespace beamlab {
namespace {

TEST(Jpeg, BaselineColourQualityNinety) {
    Picture pic(1190, 918);
    pic.fill({200, 30, 40});
    // Odd sizes (1190 by 918) check that the dimensions survive whole-block padding.
    const test::JpegHeader h = test::readJpegHeader(EncodeJpeg(pic, 90));
    EXPECT_EQ(h.width, 1190);
    EXPECT_EQ(h.height, 918);
    EXPECT_EQ(h.components, 3);
    EXPECT_EQ(h.space, JCS_YCbCr);
    EXPECT_FALSE(h.progressive);
    // The first row of the standard luminance table scaled to quality 90 (factor 0.2).
    const unsigned short q90[8] = {3, 2, 2, 3, 5, 8, 10, 12};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(h.luminance[k], q90[k]) << k;
}

TEST(Jpeg, WriteReplacesAtomicallyAndReportsFailure) {
    const auto dir = std::filesystem::temp_directory_path() / "beamlab-jpeg-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Picture pic(16, 16);
    EXPECT_TRUE(WriteJpeg(dir / "e.jpg", pic).ok());
    EXPECT_TRUE(std::filesystem::exists(dir / "e.jpg"));
    // Exactly one entry remains, so the temporary file was renamed into place, not left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "no temporary left";
    // A missing parent folder must report failure, not throw.
    EXPECT_FALSE(WriteJpeg(dir / "no" / "e.jpg", pic).ok());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace beamlab
