/*
 * Stores built mesh data in files named by a hash of their inputs and checks them on the way back
 * in. The caller gets a key from key(), tries load(), and after a build passes the same key to
 * store(). The two sides share the Header layout: store() fills it in, and load() compares it
 * field by field before accepting the data behind it.
 */
#include "platform/navigation/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "platform/core/StaticGeometry.h"
#include "platform/navigation/Fnv1a.h"

namespace zf {
namespace {

constexpr char kMagic[4] = {'Z', 'F', 'N', 'M'};
// Raise it when Header changes, so that load() turns down files with the old layout.
constexpr uint32_t kFormat = 1;

// Written to disk as raw bytes, so the order and width of the fields are the file format. 4 + 4 +
// 8 + 8 + 8 = 32 leaves no padding, which the assert below guards.
struct Header {
    char magic[4];
    uint32_t format;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 32);

} // namespace

uint64_t NavMeshCache::key(const TriangleSoup& g, const NavMeshBuilder::Config& c) {
    Fnv1a h;
    h.addValue(NavMeshBuilder::kVersion);
    for (float v : {c.agentRadius, c.agentHeight, c.agentClimb, c.agentSlope, c.cellSize, c.cellHeight})
        h.addValue(v);
    // The counts go in before the contents, so that bytes moving from the end of one array to the
    // start of the next still change the key.
    h.addValue(static_cast<uint64_t>(g.vertices.size()));
    h.add(g.vertices.data(), g.vertices.size() * sizeof(float));
    h.addValue(static_cast<uint64_t>(g.indices.size()));
    h.add(g.indices.data(), g.indices.size() * sizeof(int32_t));
    return h.value();
}

// Zero-padded to a fixed width: key 255 becomes 00000000000000ff.bin.
std::filesystem::path NavMeshCache::fileFor(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return folder_ / name;
}

// The checks run from cheap to costly, and each relies on those before it. Data is left untouched
// until the header has passed, and is cleared if the contents then fail.
NavMeshCache::Result NavMeshCache::load(uint64_t key, std::vector<uint8_t>& data, std::string& why) const {
    const auto path = fileFor(key);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Result::Missing;
    const auto fileSize = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    Header h{};
    if (ec || !in || fileSize < sizeof h || !in.read(reinterpret_cast<char*>(&h), sizeof h)) {
        why = "it is shorter than its header";
        return Result::Damaged;
    }
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat) {
        why = "it is not a navigation mesh file of this version";
        return Result::Damaged;
    }
    // The name already carries the key, so this catches a file that was renamed or copied over
    // another.
    if (h.key != key) {
        why = "it was written for other geometry";
        return Result::Damaged;
    }
    // Compared before the resize, so a damaged size cannot ask for a huge buffer: a file of 1032
    // bytes must claim exactly 1000. The subtraction cannot wrap, as shorter files were refused
    // above.
    if (h.size != fileSize - sizeof h) {
        why = "it holds " + std::to_string(fileSize - sizeof h) + " bytes of mesh instead of " +
              std::to_string(h.size);
        return Result::Damaged;
    }
    data.resize(h.size);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(h.size)) ||
        Fnv1a::of(data.data(), data.size()) != h.checksum) {
        data.clear();
        why = "its contents do not match their checksum";
        return Result::Damaged;
    }
    return Result::Loaded;
}

bool NavMeshCache::store(uint64_t key, const std::vector<uint8_t>& data, std::string& why) const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        why = "the folder " + folder_.string() + " could not be made: " + ec.message();
        return false;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.key = key;
    h.size = data.size();
    h.checksum = Fnv1a::of(data.data(), data.size());

    const auto path = fileFor(key);
    auto temp = path;
    temp += ".tmp" + std::to_string(::getpid()); // two games writing the same level do not collide
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Writes are buffered, so a full disk may only show at the flush; a file that failed to
        // open is caught here too.
        if (!out.flush()) {
            why = "the file " + temp.string() + " could not be written";
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The temporary file lies in the same folder, so the rename stays on one file system and
    // replaces an older file in one step. The stream was closed by the end of its block.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        why = "the file " + path.string() + " could not be replaced: " + ec.message();
        // Reuses ec, so the message above has to be built first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace zf
