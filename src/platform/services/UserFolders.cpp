/*
 * Builds a per-user path from the environment, falling back from the XDG variable to HOME and then
 * to the system's temporary folder, without creating any directory.
 */
#include "platform/services/UserFolders.h"

#include <cstdlib>

namespace zf {
namespace {
std::filesystem::path xdg(const char* variable, const char* fallback) {
    // A relative value is treated as if the variable were unset.
    if (const char* v = std::getenv(variable); v && *v && std::filesystem::path(v).is_absolute())
        return std::filesystem::path(v) / "zedfence";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / fallback / "zedfence";
    return std::filesystem::temp_directory_path() / "zedfence";
}
} // namespace

std::filesystem::path UserFolders::dataDir() { return xdg("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path UserFolders::cacheDir() { return xdg("XDG_CACHE_HOME", ".cache"); }

} // namespace zf
