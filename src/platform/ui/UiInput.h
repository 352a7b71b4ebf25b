#pragma once
#include <map>

#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace zf {

class CanvasLayout;
class GameObject;
class World;

/// Touches and clicks on the interface. The window's input code asks hit() for every touch
/// that goes down: one that lands on the interface is handed to press()/release() and does not
/// reach the look pad or the fire control.
///
/// A point hits the frontmost widget that takes input — an enabled Button or Dropdown, or an
/// Image with raycastTarget — on an active object whose opacity groups block raycasts. A group
/// with blocksRaycasts off (the red flash over the screen) lets touches through to what is under
/// it; a hit on a widget that is not interactable still stops the touch.
///
/// Buttons show pressed from the press to the release and click when the release is over them.
/// An open drop-down list takes every touch: on an option it chooses it, elsewhere it closes.
/// Points are screen pixels (top-left origin, y down); pointers are numbered by the caller
/// (0 the mouse, touches by their finger id).
class UiInput : public System {
public:
    explicit UiInput(World& world) : world_(world) {}

    /// The window's size in pixels; set it whenever the window changes size.
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    Vec2 screenSize() const { return screenSize_; }

    struct Hit {
        GameObject* widget = nullptr;
        int32_t option = -1; ///< the row of an open drop-down list under the point, else -1
    };
    /// What a touch at the point would land on (widget nullptr: nothing).
    Hit hitTest(Vec2 screenPoint) const;
    /// Whether a touch at the point lands on the interface.
    bool hit(Vec2 screenPoint) const;

    /// A pointer goes down; returns whether the interface took it.
    bool press(int pointer, Vec2 screenPoint);
    /// The pointer goes up: the button or option it pressed clicks when the point is still on it.
    void release(int pointer, Vec2 screenPoint);
    /// A press and its release at once, as a quick tap (an input script's click); returns
    /// whether the interface took it.
    bool tap(int pointer, Vec2 screenPoint);
    /// The pointer's touch was taken away (the system's gesture): releases without a click.
    void cancel(int pointer);

private:
    Hit hitTest(const CanvasLayout& layout, Vec2 screenPoint) const;
    bool anyListOpen(const CanvasLayout& layout) const;
    void closeLists(const CanvasLayout& layout);

    World& world_;
    Vec2 screenSize_{1920, 1080};
    std::map<int, Hit> pressed_;
};

} // namespace zf
