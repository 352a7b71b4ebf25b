/*
 * Lays the interface, pointer and display out on one pretend screen, connects the script's
 * controls if there is a script, then steps the world by a fixed frame time.
 */
#include "platform/app/HeadlessRunner.h"

#include <optional>

#include "platform/core/World.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"
#include "platform/input/PointerInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"

namespace zf {

void HeadlessRunner::run(int64_t frames) {
    UiInput& ui = world_.system<UiInput>();
    ui.setScreenSize({kScreenWidth, kScreenHeight});
    PointerInput& pointer = world_.system<PointerInput>();
    pointer.setScreenSize({kScreenWidth, kScreenHeight});
    world_.system<Screen>().setDisplaySize(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
    // The feed lives on this stack frame, so a listener must not use it after run returns.
    std::optional<InputFeed> feed;
    if (script_)
        feed.emplace(world_, [this, &ui, &pointer](int64_t frame, double realTime) {
            InputState state = script_->next(frame, realTime);
            for (const Vec2& at : script_->takeClicks()) {
                // Script clicks are fractions of the screen: (0.5, 0.5) becomes pixel (640, 360).
                const Vec2 point{at.x * kScreenWidth, at.y * kScreenHeight};
                // A click beside every widget lands on the scene.
                if (!ui.tap(InputScript::kClickPointer, point)) pointer.tap(point);
            }
            return state;
        });
    if (feed && feedReady_) feedReady_(*feed);
    // A count of zero or less steps nothing, though the setup above has still run.
    for (int64_t i = 0; i < frames; ++i) world_.step(frameTime_);
}

} // namespace zf
