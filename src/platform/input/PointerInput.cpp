/*
 * Queues the reports made between frames and replays them in order in beginFrame(), so the touches
 * and the mouse press stay the same for a whole frame. A lift only marks its touch as ended; the
 * touch is erased at the following beginFrame().
 */
#include "platform/input/PointerInput.h"

#include <algorithm>

namespace zf {

void PointerInput::mouseDown(Vec2 point) { pending_.push_back({Kind::MouseDown, 0, point}); }
void PointerInput::fingerDown(int64_t finger, Vec2 point) { pending_.push_back({Kind::FingerDown, finger, point}); }
void PointerInput::fingerMoved(int64_t finger, Vec2 point) { pending_.push_back({Kind::FingerMoved, finger, point}); }
void PointerInput::fingerUp(int64_t finger) { pending_.push_back({Kind::FingerUp, finger, {0, 0}}); }
void PointerInput::tap(Vec2 point) { pending_.push_back({Kind::Tap, nextTapFinger_--, point}); }

PointerInput::Touch* PointerInput::touchOf(int64_t finger) {
    for (Touch& t : touches_)
        if (t.finger == finger) return &t;
    return nullptr;
}

void PointerInput::beginFrame() {
    // Must come before the replay: erasing afterwards would drop this frame's lifts and taps
    // before a component could read them.
    std::erase_if(touches_, [](const Touch& t) { return t.ended; });
    for (Touch& t : touches_) t.began = false;
    mouseDown_ = false;
    for (const Event& e : pending_) {
        switch (e.kind) {
        case Kind::MouseDown:
            mouseDown_ = true;
            mousePosition_ = e.point;
            break;
        case Kind::FingerDown:
            // A finger whose lift was lost lands anew.
            if (Touch* t = touchOf(e.finger)) *t = {e.finger, e.point, true, false};
            else touches_.push_back({e.finger, e.point, true, false});
            break;
        case Kind::FingerMoved:
            if (Touch* t = touchOf(e.finger)) t->position = e.point;
            break;
        case Kind::FingerUp:
            // began is left alone, so a finger that lands and lifts between two frames shows both
            // flags, as a tap does.
            if (Touch* t = touchOf(e.finger)) t->ended = true;
            break;
        // Needs no lookup, since each tap brings a fresh number (-1, -2, ...).
        case Kind::Tap: touches_.push_back({e.finger, e.point, true, true}); break;
        }
    }
    pending_.clear();
}

} // namespace zf
