/*
 * Turns one control state per frame into held controls and edges. feed() compares the new state
 * with the previous one, so an edge lasts until the next feed, and poll() leaves the source alone
 * once this frame has been fed.
 */
#include "platform/input/PlayerInput.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/input/Control.h"
#include "platform/input/InputSystem.h"

namespace zf {

ZF_REGISTER_COMPONENT(PlayerInput);

void PlayerInput::declareFields(FieldVisitor& f) {}

void PlayerInput::onEnable() { world().system<InputSystem>().add(*this); }

void PlayerInput::onDisable() {
    if (auto* inputs = world().findSystem<InputSystem>()) inputs->remove(*this);
}

void PlayerInput::poll() {
    if (fedFrame_ == world().clock().frameCount()) return;
    feed(source_ ? source_() : InputState{});
}

bool PlayerInput::slotKeyPressed(int32_t slot) const {
    if (slot < 1 || slot > kSlotControlCount) return false;
    return (slotsPressed_ >> (slot - 1)) & 1u;
}

void PlayerInput::feed(const InputState& state) {
    const InputState before = now_;
    now_ = state;
    if (lookFilter_) now_.look = lookFilter_(state.look, state.padLook);
    reloadReleased_ = before.reloadHeld && !state.reloadHeld;
    // Bit n-1 stands for slot n: 0b001 held before and 0b011 now leaves 0b010, a press of slot 2
    // alone.
    slotsPressed_ = static_cast<uint8_t>(state.slotsHeld & ~before.slotsHeld);
    if (state.aimHeld && !before.aimHeld) zoom_ = !zoom_;
    fedFrame_ = world().clock().frameCount();
}

} // namespace zf
