/*
 * Gives a fuzzing process one private temporary folder to hold its input files, and the checks and
 * log switch the fuzz targets share.
 */
#include "support/FuzzFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/Log.h"

namespace zf::fuzz {

namespace {
void removeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FuzzFolder::path(), ec);
}
} // namespace

const std::filesystem::path& FuzzFolder::path() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zedfence-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's inside the string itself, so the name returned below is the
        // folder really made.
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit(removeFolder);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void FuzzFolder::clear() {
    // Only the contents go: the folder stays, since path() makes it just once.
    for (const auto& entry : std::filesystem::directory_iterator(path())) std::filesystem::remove_all(entry.path());
}

void FuzzFolder::write(const std::filesystem::path& relative, std::string_view bytes) {
    const std::filesystem::path file = path() / relative;
    std::filesystem::create_directories(file.parent_path());
    // Truncating keeps a longer earlier input from leaving its tail behind a shorter one.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz target: broken rule: %s\n", what);
    std::abort();
}

void quietLog() { Log::setConsoleEnabled(std::getenv("ZEDFENCE_FUZZ_LOG") != nullptr); }

} // namespace zf::fuzz
