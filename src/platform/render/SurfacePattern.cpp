/*
 * Maps an object's tag to a surface pattern by searching a lower-case copy for a few material
 * words, which also match inside longer words such as "plywood".
 */
#include "platform/render/SurfacePattern.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zf {

SurfacePattern surfacePatternForTag(std::string_view tag) {
    std::string lower(tag);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Word {
        std::string_view word;
        SurfacePattern pattern;
    };
    static constexpr Word kWords[] = {{"concrete", SurfacePattern::Concrete},
                                      {"wood", SurfacePattern::Wood},
                                      {"metal", SurfacePattern::Metal},
                                      {"dirt", SurfacePattern::Dirt}};
    SurfacePattern best = SurfacePattern::Plain;
    // npos is the largest size_t, so a word that is absent never wins. "Wood on Concrete" finds
    // concrete at 8, then wood at 0, and gives Wood.
    size_t bestAt = std::string::npos;
    for (const Word& w : kWords) {
        const size_t at = lower.find(w.word);
        if (at < bestAt) {
            bestAt = at;
            best = w.pattern;
        }
    }
    return best;
}

} // namespace zf
