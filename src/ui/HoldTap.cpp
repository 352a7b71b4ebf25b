/*
 * Keeps a held flag for a button and lets an input feed drive it through the same two handlers
 * that pointer messages call.
 */
#include "ui/HoldTap.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputFeed.h"

namespace zf {

ZF_REGISTER_COMPONENT(HoldTap);
ZF_REGISTER_MESSAGE(HoldTap, OnPointerDownButton);
ZF_REGISTER_MESSAGE(HoldTap, OnPointerUpButton);

void HoldTap::declareFields(FieldVisitor& f) { f.field("longTap", longTap); }

void HoldTap::holdNailButtonWith(InputFeed& feed) {
    feed.setListener([held = false](World& world, const InputState& state) mutable {
        // Acts only on a change, so an idle control never overwrites a finger's hold; a press that
        // finds no button is not retried.
        if (state.nailHeld == held) return;
        held = state.nailHeld;
        GameObject* button = world.findIncludingInactive("NailButton");
        HoldTap* hold = button ? button->getComponent<HoldTap>() : nullptr;
        if (!hold) return;
        if (held) hold->OnPointerDownButton();
        else hold->OnPointerUpButton();
    });
}

} // namespace zf
