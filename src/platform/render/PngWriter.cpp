/*
 * Checks that the buffer matches the picture's size, then lets stb_image_write encode and write
 * the PNG, turning either failure into a message and false.
 */
#include "platform/render/PngWriter.h"

#include <stb_image_write.h>

namespace zf {

bool PngWriter::writeRgb(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& pixels,
                         std::string& error) {
    // The product is taken in size_t because int could overflow; a 2x2 picture needs 12 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "a " + std::to_string(width) + "x" + std::to_string(height) + " picture needs " +
                "width * height * 3 bytes, not " + std::to_string(pixels.size());
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 3, pixels.data(), width * 3)) {
        error = "could not write the picture to " + file.string();
        return false;
    }
    return true;
}

} // namespace zf
