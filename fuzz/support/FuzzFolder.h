#pragma once
#include <filesystem>
#include <string_view>

namespace zf::fuzz {

/// A temporary folder of this fuzzing process (several run side by side), removed at exit.
/// The targets write the input there when the code under test reads files.
class FuzzFolder {
public:
    static const std::filesystem::path& path();
    /// Empties the folder (what the previous input left behind goes).
    static void clear();
    /// Writes bytes to a file under the folder, making its parent folders.
    static void write(const std::filesystem::path& relative, std::string_view bytes);
};

/// Quiet console for fuzzing unless ZEDFENCE_FUZZ_LOG is set (to read a crash's log lines).
void quietLog();

/// What must hold after any input: when it does not, the input is a finding (the message goes
/// to standard error and the program aborts, which the fuzzer records like a crash).
void require(bool holds, const char* what);

} // namespace zf::fuzz
