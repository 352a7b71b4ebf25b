#pragma once
#include <filesystem>

namespace zf {

/// The designer's file watch (--watch): tells whether an asset file changed on disk since it was
/// last looked at, by its modification time and size. Off unless switched on, so a player's game
/// reads every file once. Main thread only.
class FileWatch {
public:
    static void setEnabled(bool enabled);
    static bool enabled();
    /// True when the file's time or size differs from the last look (a file that appeared or
    /// vanished counts); the first look at a file only remembers it and answers false. Always
    /// false while the watch is off.
    static bool changed(const std::filesystem::path& file);
    /// Remembers the file as it is now, so only later edits count as changes.
    static void remember(const std::filesystem::path& file);
    /// Forgets every file and switches the watch off (tests).
    static void reset();
};

} // namespace zf
