#pragma once
#include <string>
#include <string_view>

namespace zf {

/// The game's sound clips by name and their lengths in seconds. The sounds themselves are made
/// from recipes by the audio back end (ClipBank); without a sound device only the lengths matter.
class AudioClips {
public:
    /// Sets a clip's length; it stays, whatever the synthesizer makes later (tests time their own clips).
    static void add(std::string name, float lengthSeconds);
    /// The length of a synthesized clip; ignored for a clip whose length was set with add().
    static void addSynthesized(std::string name, float lengthSeconds);
    /// Length in seconds; 0 for a clip nobody made.
    static float length(std::string_view name);
    static bool has(std::string_view name);
};

} // namespace zf
