#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zf {

/// Writes pictures as PNG files (screenshots).
class PngWriter {
public:
    /// pixels: RGB, top row first, width * height * 3 bytes. False with a message on failure.
    static bool writeRgb(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& pixels,
                         std::string& error);
};

} // namespace zf
