#pragma once
#include <string>
#include <vector>

namespace zf {

/// Clips that have no recipe of their own borrow one by name: a clip whose name contains one of
/// `words` (case-insensitive) sounds like `clip` ("ak47_shot" like "rifle_shot").
struct ClipFamily {
    std::vector<std::string> words; ///< lower case
    std::string clip;
};

} // namespace zf
