#pragma once
#include <array>
#include <cstdint>

namespace zf {

class Screen;

/// The screen's own resolution and the divisors of the quality levels. Static: read from the
/// screen when first used and kept for the run.
class ResolutionManager {
public:
    /// The screen's width and height when the class was first used, pixels.
    static int32_t currentResolutionWidth;
    static int32_t currentResolutionHeight;
    /// The divisor of the resolution for quality levels 0, 1, 2: half, two thirds, native.
    static constexpr std::array<float, 3> resolutionF{2.0f, 1.5f, 1.0f};

    /// Reads the screen's resolution the first time it is called; later calls keep it.
    static void Initialize(const Screen& screen);
    static bool initialized() { return initialized_; }
    /// Back to program start (tests).
    static void ResetForTests();

private:
    static bool initialized_;
};

} // namespace zf
