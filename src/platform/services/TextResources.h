#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zf {

/// Text resources of the game (balance file, texts, scene data), found by name under one asset
/// folder shared by the whole process.
///
/// A name is a plain relative path without extension ("balancesettings-new", "scenes/GameScene");
/// the file is the first of <root>/<name>.xml, .txt, .json that exists. Absolute names and names
/// with a ".." component are refused, so a name can never reach outside the asset folder.
/// Main thread only.
class TextResources {
public:
    static void setRoot(std::filesystem::path root);
    /// The asset folder; defaultRoot(nullptr) until setRoot is called.
    static const std::filesystem::path& root();

    /// The whole text of the resource, or nullopt when it does not exist (the caller decides
    /// whether that is an error) or the name is refused or the file cannot be read (logged).
    static std::optional<std::string> load(std::string_view name);
    /// The file that load(name) reads, or nullopt when there is none or the name is refused.
    static std::optional<std::filesystem::path> pathOf(std::string_view name);
    /// Why a name is refused (empty, absolute, with a ".." component or a NUL byte), or nullopt
    /// for a name that stays inside the asset folder.
    static std::optional<std::string> refusal(std::string_view name);

    /// Where the assets are: $ZEDFENCE_ASSETS when set, else "assets" beside the executable
    /// (argv0 is a fallback when the running executable cannot be resolved), else ./assets.
    static std::filesystem::path defaultRoot(const char* argv0);
};

} // namespace zf
