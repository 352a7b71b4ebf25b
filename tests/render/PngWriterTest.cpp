// Screenshots: PNG files that read back pixel for pixel.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "platform/render/PngWriter.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

// Writes raw RGB bytes as a PNG into a temporary folder and decodes the file with stb_image, which
// must give back the same size and bytes in the same row order. Two further tests make the write
// fail, once by the pixel count and once by the folder, and look for the cause in the error text.
TEST(PngWriterTest, PixelsReadBackTopRowFirst) {
    test::TempDir dir;
    const auto file = dir.path() / "shot.png";
    // 3 x 2: red, green, blue on top; white, black, grey below.
    const std::vector<uint8_t> pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    std::string error;
    ASSERT_TRUE(PngWriter::writeRgb(file, 3, 2, pixels, error)) << error;

    int width = 0, height = 0, channels = 0;
    // The final 3 asks stb for three channels per pixel, so the buffer holds 3 * 2 * 3 = 18 bytes,
    // as many as were written.
    stbi_uc* read = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<uint8_t>(read, read + pixels.size()), pixels);
    stbi_image_free(read);
}

TEST(PngWriterTest, RefusesPixelsThatDoNotMatchTheSize) {
    test::TempDir dir;
    std::string error;
    // A 2x2 picture needs 12 bytes, so 11 is one short.
    EXPECT_FALSE(PngWriter::writeRgb(dir.path() / "shot.png", 2, 2, std::vector<uint8_t>(11), error));
    EXPECT_NE(error.find("2x2"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
}

TEST(PngWriterTest, ReportsAFolderThatCannotBeWritten) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(PngWriter::writeRgb(dir.path() / "missing" / "shot.png", 1, 1, {1, 2, 3}, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

} // namespace
} // namespace zf
