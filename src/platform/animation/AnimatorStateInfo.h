#pragma once
#include <string>
#include <string_view>

namespace zf {

/// What a layer of an animator plays: a snapshot, valid until the animator next changes.
struct AnimatorStateInfo {
    std::string name;          ///< "" when the layer plays nothing
    /// Seconds played over the clip length; it keeps growing past 1 (whole loops, or a held end).
    float normalizedTime = 0;
    float length = 0;          ///< seconds of the clip (1 for a state without one)
    float speed = 1;           ///< the state's speed times its speed parameter
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

} // namespace zf
