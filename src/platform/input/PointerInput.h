#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace zf {

class World;

/// Presses on the scene itself rather than on the interface: the mouse's left button and the
/// fingers that no widget took. The window (and a script's clicks) report them between frames;
/// from the next frame on, components read that frame's presses (taps on the title screen's
/// diorama). Points are screen pixels from the top left, on a screen of screenSize().
class PointerInput : public System {
public:
    explicit PointerInput(World&) {}
    /// Before every other system's frame start, so the whole frame sees the same presses.
    int order() const override { return -100; }

    struct Touch {
        int64_t finger = 0;
        Vec2 position{0, 0};
        bool began = false; ///< landed in this frame
        bool ended = false; ///< lifted in this frame (it is gone the next one)
    };

    /// The screen the points are on; set it whenever the window changes size. [Unit: pixels]
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    Vec2 screenSize() const { return screenSize_; }

    // ---- Reported by the window between frames ----
    void mouseDown(Vec2 point);
    void fingerDown(int64_t finger, Vec2 point);
    void fingerMoved(int64_t finger, Vec2 point);
    void fingerUp(int64_t finger);
    /// A finger that lands and lifts within one frame (a scripted click).
    void tap(Vec2 point);

    // ---- This frame ----
    /// The left button went down in this frame.
    bool mouseButtonDown() const { return mouseDown_; }
    /// Where it went down. [Unit: pixels]
    Vec2 mousePosition() const { return mousePosition_; }
    /// Fingers on the scene in this frame, the one that landed first at index 0.
    const std::vector<Touch>& touches() const { return touches_; }

    void beginFrame() override;

private:
    enum class Kind { MouseDown, FingerDown, FingerMoved, FingerUp, Tap };
    struct Event {
        Kind kind;
        int64_t finger;
        Vec2 point;
    };
    Touch* touchOf(int64_t finger);

    std::vector<Event> pending_;
    std::vector<Touch> touches_;
    bool mouseDown_ = false;
    Vec2 mousePosition_{0, 0};
    Vec2 screenSize_{1280, 720};
    int64_t nextTapFinger_ = -1; // scripted taps get fingers of their own, below every real one
};

} // namespace zf
