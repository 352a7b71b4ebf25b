// An input script as a tester may write it, parsed and played for a few seconds of frames. What a
// script accepts can never make the controls not a number or push the joystick or a click out of
// its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/InputScript.h"
#include "support/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = zf::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script) return 0;
    using zf::fuzz::require;
    for (const zf::InputScript::Step& step : script->steps()) {
        require(std::isfinite(step.time) && step.time >= 0, "a step's time is a number of seconds, 0 or more");
        require(std::isfinite(step.amount.x) && std::isfinite(step.amount.y), "a step's amounts are numbers");
    }
    constexpr int64_t kFrames = 600;
    for (int64_t frame = 0; frame < kFrames && !script->finished(); ++frame) {
        const zf::InputState state = script->next(frame, static_cast<double>(frame) / 60.0);
        require(std::isfinite(state.look.x) && std::isfinite(state.look.y), "the frame's look is a number");
        require(std::abs(state.move.x) <= 1 && std::abs(state.move.y) <= 1, "the joystick stays within -1..1");
        for (const zf::Vec2& click : script->takeClicks())
            require(click.x >= 0 && click.x <= 1 && click.y >= 0 && click.y <= 1, "a click is inside the window");
    }
    return 0;
}
