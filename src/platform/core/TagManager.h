#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

/// The tags and named physics layers that objects in scene and template files may have. The
/// engine knows its own ("Untagged", "MainCamera"; layer 0 "Default", layer 2 "Ignore Raycast");
/// the game adds its own at start-up, and the scene loader refuses any other.
class TagManager {
public:
    static bool addTags(std::initializer_list<std::string_view> tags);
    static bool knownTag(std::string_view tag);
    static std::vector<std::string> tags();

    /// Names layer 0 to 31; false (and nothing changes) for another index or an empty name.
    static bool addLayer(int layer, std::string_view name);
    /// The layer's name, or empty when no one named it.
    static std::string_view layerName(int layer);
    /// "0 Default, 2 Ignore Raycast, ...": the named layers for error lines.
    static std::string namedLayers();
};

} // namespace zf
