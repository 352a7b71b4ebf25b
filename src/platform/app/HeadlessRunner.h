#pragma once
#include <cstdint>
#include <functional>

namespace zf {

class InputFeed;
class InputScript;
class World;

/// Steps a World in fixed frame times as fast as the processor allows (tests, benchmarks, the
/// headless game).
class HeadlessRunner {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    /// The pretend screen the interface is laid out on and scripted clicks land on: the size the
    /// window opens at, pixels.
    static constexpr float kScreenWidth = 1280, kScreenHeight = 720;
    explicit HeadlessRunner(World& world, float frameTime = kFrameTime) : world_(world), frameTime_(frameTime) {}
    /// Controls from a script (end-to-end runs), its clicks pressing the interface as in a window;
    /// without one the controls stay at rest.
    void setScript(InputScript* script) { script_ = script; }
    /// Called with the script's feed before the first frame (game-side listeners).
    void setFeedReady(std::function<void(InputFeed&)> ready) { feedReady_ = std::move(ready); }
    void run(int64_t frames);

private:
    World& world_;
    InputScript* script_ = nullptr;
    std::function<void(InputFeed&)> feedReady_;
    float frameTime_;
};

} // namespace zf
