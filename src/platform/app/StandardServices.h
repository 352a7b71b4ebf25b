#pragma once
#include <filesystem>

#include "platform/core/World.h"

namespace zf {

/// What the game's World runs on: scenes and templates from the scene files under the asset
/// folder (SceneFile), and the saved progress in "preferences.db" in the save folder (empty: the
/// user's, UserFolders::dataDir()).
WorldServices standardServices(const std::filesystem::path& saveFolder = {});

} // namespace zf
