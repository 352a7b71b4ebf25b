#pragma once
#include <cstdint>

namespace zf {

class World;

/// Steps a World in fixed frame times as fast as the processor allows (tests, benchmarks, the
/// headless game).
class HeadlessRunner {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    explicit HeadlessRunner(World& world, float frameTime = kFrameTime) : world_(world), frameTime_(frameTime) {}
    void run(int64_t frames);

private:
    World& world_;
    float frameTime_;
};

} // namespace zf
