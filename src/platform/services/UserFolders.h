#pragma once
#include <filesystem>

namespace zf {

/// The user's folders for the game: saved data ($XDG_DATA_HOME/zedfence, else
/// ~/.local/share/zedfence) and caches ($XDG_CACHE_HOME/zedfence, else ~/.cache/zedfence).
class UserFolders {
public:
    static std::filesystem::path dataDir();
    static std::filesystem::path cacheDir();
};

} // namespace zf
