#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zf::test {

/// Writes the keys into the preferences store the game keeps in that save folder (made when
/// missing; keys already there stay unless named), as a run of the game with --data-dir would.
void seedStore(const std::filesystem::path& dataDir, const std::vector<std::pair<std::string, int32_t>>& keys);
/// A key of the store in that save folder, or `fallback` when it holds none.
int32_t storedInt(const std::filesystem::path& dataDir, const std::string& key, int32_t fallback = -1);

} // namespace zf::test
