#include "platform/audio/AudioClips.h"

#include <map>

namespace zf {
namespace {
struct ClipLength {
    float seconds = 0;
    bool setByGame = false; ///< set with add(): the synthesizer leaves it alone
};

std::map<std::string, ClipLength, std::less<>>& table() {
    static std::map<std::string, ClipLength, std::less<>> t = {
        // Clips the interface plays; the synthesizer replaces the lengths with the real ones.
        {"message", {0.35f, false}}, {"click", {0.08f, false}},
    };
    return t;
}
} // namespace

void AudioClips::add(std::string name, float lengthSeconds) { table()[std::move(name)] = {lengthSeconds, true}; }

void AudioClips::addSynthesized(std::string name, float lengthSeconds) {
    ClipLength& entry = table()[std::move(name)];
    if (!entry.setByGame) entry.seconds = lengthSeconds;
}

float AudioClips::length(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? 0.0f : it->second.seconds;
}

bool AudioClips::has(std::string_view name) { return table().count(name) > 0; }

} // namespace zf
