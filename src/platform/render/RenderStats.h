#pragma once
#include <cstdint>

namespace zf {

/// What the renderer did in one frame.
struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int64_t instances = 0; ///< mesh renderers drawn
};

} // namespace zf
