/*
 * Reads a whole RIFF/WAVE file into memory and walks its chunks, turning the data chunk into
 * floats. The format chunk has to come before the data chunk, because its format code and bit
 * depth choose the decoding. Data in another format, a wrong header, or no channel count or sample
 * rate gives nullopt.
 */
#include "WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zf::test {
namespace {
// The top byte is widened first, since shifting it as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
} // namespace

std::optional<WavFile> WavFile::read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes and fails the header check below.
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavFile wav;
    int format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        size_t size = le32(chunk + 4);
        const unsigned char* body = chunk + 8;
        // A writer killed before it closed the file leaves the data size unset: take what is there.
        if (at + 8 + size > bytes.size() || size == 0) size = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = le16(body);
            wav.channels = le16(body + 2);
            wav.sampleRate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
            if (format == 0xFFFE && size >= 26) format = le16(body + 24); // extensible: the sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (format == 1 && bits == 16) {
                // Dividing by 32768 maps -32768 to -1 and 16384 to 0.5.
                for (size_t i = 0; i + 1 < size; i += 2)
                    wav.samples.push_back(static_cast<int16_t>(le16(body + i)) / 32768.0f);
            } else if (format == 3 && bits == 32) {
                for (size_t i = 0; i + 3 < size; i += 4) {
                    const uint32_t word = le32(body + i);
                    float f;
                    std::memcpy(&f, &word, 4);
                    wav.samples.push_back(f);
                }
            } else {
                return std::nullopt;
            }
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (wav.channels <= 0 || wav.sampleRate <= 0) return std::nullopt;
    return wav;
}

} // namespace zf::test
