/*
 * Finds edits by comparing a fresh stamp of a file's existence, time and size with the one kept
 * for its path.
 */
#include "platform/services/FileWatch.h"

#include <cstdint>
#include <map>
#include <string>

namespace zf {

namespace {

struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
};

bool g_enabled = false;
std::map<std::string, Stamp>& stamps() {
    static std::map<std::string, Stamp> known;
    return known;
}

Stamp stampOf(const std::filesystem::path& file) {
    std::error_code ec;
    Stamp stamp;
    if (!std::filesystem::is_regular_file(file, ec)) return stamp;
    stamp.time = std::filesystem::last_write_time(file, ec);
    if (ec) return stamp;
    stamp.size = std::filesystem::file_size(file, ec);
    if (ec) return stamp;
    // Set last, so a file whose time or size cannot be read counts as absent.
    stamp.exists = true;
    return stamp;
}

} // namespace

void FileWatch::setEnabled(bool enabled) { g_enabled = enabled; }
bool FileWatch::enabled() { return g_enabled; }

bool FileWatch::changed(const std::filesystem::path& file) {
    if (!g_enabled) return false;
    const Stamp now = stampOf(file);
    // Inserts only for an unknown path, so one lookup serves both the first look and the
    // comparison. The normalised path makes "a/./b" and "a/b" one entry.
    auto [at, added] = stamps().try_emplace(file.lexically_normal().string(), now);
    if (added) return false;
    if (at->second == now) return false;
    // Without this the same edit would be reported on every later call.
    at->second = now;
    return true;
}

void FileWatch::remember(const std::filesystem::path& file) {
    if (!g_enabled) return;
    stamps().insert_or_assign(file.lexically_normal().string(), stampOf(file));
}

void FileWatch::reset() {
    g_enabled = false;
    stamps().clear();
}

} // namespace zf
