/*
 * Keeps one table of known tags and 32 layer names for the whole process, built on the first call
 * with the engine's own entries already in it. Additions go into that same table, and nothing here
 * takes a tag out again.
 */
#include "platform/core/TagManager.h"

#include <array>
#include <set>

namespace zf {
namespace {
struct Tables {
    // The transparent comparison lets knownTag look up a string_view without making a string
    // first.
    std::set<std::string, std::less<>> tags{"Untagged", "MainCamera"};
    std::array<std::string, 32> layers{"Default", "", "Ignore Raycast"};
};
Tables& tables() {
    static Tables t;
    return t;
}
} // namespace

bool TagManager::addTags(std::initializer_list<std::string_view> tags) {
    for (std::string_view tag : tags)
        if (!tag.empty()) tables().tags.emplace(tag);
    return true;
}

bool TagManager::knownTag(std::string_view tag) { return tables().tags.count(tag) > 0; }

std::vector<std::string> TagManager::tags() { return {tables().tags.begin(), tables().tags.end()}; }

bool TagManager::addLayer(int layer, std::string_view name) {
    if (layer < 0 || layer >= 32 || name.empty()) return false;
    tables().layers[static_cast<size_t>(layer)] = name;
    return true;
}

std::string_view TagManager::layerName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return tables().layers[static_cast<size_t>(layer)];
}

std::string TagManager::namedLayers() {
    std::string text;
    for (int i = 0; i < 32; ++i)
        if (!layerName(i).empty()) text += (text.empty() ? "" : ", ") + std::to_string(i) + " " + std::string(layerName(i));
    return text;
}

} // namespace zf
