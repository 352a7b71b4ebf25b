/*
 * Writes and reads the preferences store in a save folder without running the game, so that a test
 * can prepare a run or look at what it left. Both functions open the store for the length of the
 * call and leave console logging off for the process.
 */
#include "support/SeededStore.h"

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"

namespace zf::test {

namespace {
constexpr const char* kStoreFile = "preferences.db";
}

void seedStore(const std::filesystem::path& dataDir, const std::vector<std::pair<std::string, int32_t>>& keys) {
    std::filesystem::create_directories(dataDir);
    Log::setConsoleEnabled(false); // the store's own lines are not the test's output
    Preferences prefs(dataDir / kStoreFile);
    for (const auto& [key, value] : keys) prefs.setInt(key, value);
}

int32_t storedInt(const std::filesystem::path& dataDir, const std::string& key, int32_t fallback) {
    Log::setConsoleEnabled(false);
    Preferences prefs(dataDir / kStoreFile);
    return prefs.getInt(key, fallback);
}

} // namespace zf::test
