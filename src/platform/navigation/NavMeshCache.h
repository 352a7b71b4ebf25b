#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"

namespace zf {

struct TriangleSoup;

/// Built navigation meshes on disk, one file per level and settings: <folder>/<key>.bin with
/// the key in 16 hex digits. A file holds a small header (magic, format, key, size, checksum)
/// before the Detour data, so a short, stale or damaged file is told apart from a good one.
class NavMeshCache {
public:
    explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// Hash of everything the built mesh depends on: the triangles, the settings, the builder.
    static uint64_t key(const TriangleSoup& geometry, const NavMeshBuilder::Config& config);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileFor(uint64_t key) const;

    enum class Result { Loaded, Missing, Damaged };
    /// Reads the mesh data stored under key; on Damaged, why says what is wrong with the file.
    Result load(uint64_t key, std::vector<uint8_t>& data, std::string& why) const;
    /// Writes the data under key (whole or not at all: a temporary file renamed into place).
    bool store(uint64_t key, const std::vector<uint8_t>& data, std::string& why) const;

private:
    std::filesystem::path folder_;
};

} // namespace zf
