/*
 * Finds text files by relative name under one process-wide root folder and reads them whole.
 * Loading asks for a refusal first so that it can log the reason, then looks up the path, which
 * checks the name again because it can also be called on its own. The root is settled on first use
 * unless one was set before; file lookups are not cached, so each call goes to the disk.
 */
#include "platform/services/TextResources.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zf {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& storedRoot() {
    static std::optional<fs::path> root;
    return root;
}

/// "assets" in `dir` when it is a folder.
std::optional<fs::path> assetsIn(const fs::path& dir) {
    // The error_code overload makes a filesystem failure count as "not a folder" instead of
    // throwing. An empty dir is turned down because it would yield plain "assets", relative to the
    // working directory.
    std::error_code ec;
    fs::path candidate = dir / "assets";
    if (!dir.empty() && fs::is_directory(candidate, ec)) return candidate;
    return std::nullopt;
}

} // namespace

void TextResources::setRoot(fs::path root) { storedRoot() = std::move(root); }

const fs::path& TextResources::root() {
    auto& root = storedRoot();
    if (!root) root = defaultRoot(nullptr);
    return *root;
}

std::optional<std::string> TextResources::refusal(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.find('\0') != std::string_view::npos) return "the name contains a NUL byte";
    const fs::path relative{std::string(name)};
    if (relative.is_absolute() || relative.has_root_path()) return "names are relative to the asset folder";
    // Compares whole path components, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : relative)
        if (part == "..") return "names may not contain '..'";
    return std::nullopt;
}

std::optional<fs::path> TextResources::pathOf(std::string_view name) {
    if (refusal(name)) return std::nullopt;
    const fs::path relative{std::string(name)};
    for (const char* extension : {".xml", ".txt", ".json"}) {
        fs::path file = root() / relative;
        // Appends rather than replaces, so "v1.2" becomes "v1.2.xml" and keeps its ".2".
        file += extension;
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> TextResources::load(std::string_view name) {
    if (auto why = refusal(name)) {
        Log::error("TextResources: refused resource name '" + std::string(name) + "': " + *why);
        return std::nullopt;
    }
    const std::optional<fs::path> file = pathOf(name);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in.is_open()) {
        Log::error("TextResources: cannot read '" + file->string() + "'");
        return std::nullopt;
    }
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path TextResources::defaultRoot(const char* argv0) {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS"); env && *env) return fs::path(env);

    std::error_code ec;
    // Resolves through Linux's /proc; where that link is missing, ec is set and argv0 gets its
    // turn.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (auto found = assetsIn(exe.parent_path())) return *found;
    if (argv0 && *argv0) {
        const fs::path invoked = fs::weakly_canonical(fs::path(argv0), ec);
        if (!ec)
            if (auto found = assetsIn(invoked.parent_path())) return *found;
    }
    const fs::path cwd = fs::current_path(ec);
    // Returned without checking that it exists; lookups under a missing folder simply find
    // nothing.
    return ec ? fs::path("assets") : cwd / "assets";
}

} // namespace zf
