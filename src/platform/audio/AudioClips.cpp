#include "platform/audio/AudioClips.h"

#include <map>

namespace zf {
namespace {
std::map<std::string, float, std::less<>>& table() {
    static std::map<std::string, float, std::less<>> t = {
        // Clips the interface plays; the synthesizer replaces the lengths with the real ones.
        {"message", 0.35f}, {"click", 0.08f},
    };
    return t;
}
} // namespace

void AudioClips::add(std::string name, float lengthSeconds) { table()[std::move(name)] = lengthSeconds; }

float AudioClips::length(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? 0.0f : it->second;
}

bool AudioClips::has(std::string_view name) { return table().count(name) > 0; }

} // namespace zf
