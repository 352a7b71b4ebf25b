#pragma once
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"
#include "platform/ui/UiRect.h"

namespace zf {

class CanvasLayout;
class Dropdown;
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

    // ---- The pad alone (d-pad or left stick, A, B) --------------------------------------------
    /// Moves the focus to the nearest shown widget in a direction (screen axes, y down); the
    /// first move picks the widget highest up. An open drop-down list steps through its options
    /// instead. Only widgets a touch at their centre would reach count (not those under a panel).
    /// Returns whether anything took the focus.
    bool moveFocus(Vec2 direction);
    /// A on the focused widget: a button clicks, a drop-down opens, an open list's option is
    /// chosen. Returns whether something was pressed.
    bool pressFocused();
    /// B: closes an open list, else clicks the shown button marked `cancel` (the views' close and
    /// back buttons). Returns whether it did either.
    bool back();
    /// The focused widget (nullptr: none, or it went away).
    GameObject* focused() const;
    /// The focus as last set, shown or not (for drawing: no lookup).
    GameObject* focusTarget() const { return focused_; }
    /// The highlighted row of the focused open list.
    int32_t focusedOption() const { return focusedOption_; }

private:
    Hit hitTest(const CanvasLayout& layout, Vec2 screenPoint) const;
    bool anyListOpen(const CanvasLayout& layout) const;
    void closeLists(const CanvasLayout& layout);

    /// The widgets the pad can reach now, with their screen rectangles.
    std::vector<std::pair<GameObject*, UiRect>> reachable(const CanvasLayout& layout) const;
    Dropdown* openList(const CanvasLayout& layout) const;

    World& world_;
    Vec2 screenSize_{1920, 1080};
    GameObject* focused_ = nullptr;
    int32_t focusedOption_ = 0;
    std::map<int, Hit> pressed_;
};

} // namespace zf
