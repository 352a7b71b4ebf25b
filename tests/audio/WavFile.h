#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace zf::test {

/// A WAV file read back as float samples in [-1, 1] (16-bit integer or 32-bit float data).
struct WavFile {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples; ///< interleaved

    static std::optional<WavFile> read(const std::filesystem::path& path);
};

} // namespace zf::test
