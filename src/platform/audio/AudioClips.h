#pragma once
#include <string>
#include <string_view>

namespace zf {

/// The game's sound clips by name and their lengths in seconds. The sounds themselves are made
/// from recipes by the audio back end; without a sound device only the lengths matter.
class AudioClips {
public:
    static void add(std::string name, float lengthSeconds);
    /// Length in seconds; 0 for a clip nobody made.
    static float length(std::string_view name);
    static bool has(std::string_view name);
};

} // namespace zf
