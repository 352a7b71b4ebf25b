/*
 * Turns a press and release into a click, and a click into calls. Pressing records whether the
 * button was interactable, and releasing clears that record before clicking, so callbacks already
 * see the button as not pressed. The click checks interactability again, so a button disabled
 * while held does not fire.
 */
#include "platform/ui/Button.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(Button);

void Button::Binding::declareFields(FieldVisitor& f) {
    f.field("target", target);
    f.operation("method", method, target);
    f.field("argument", argument);
}

void Button::declareFields(FieldVisitor& f) {
    f.field("interactable", interactable);
    f.field("cancel", cancel);
    f.field("onClick", onClick);
}

Button::ListenerId Button::addListener(std::function<void()> listener) {
    // Ids count up and are not reused, so a stale id cannot remove a newer listener.
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Button::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

void Button::removeAllListeners() { listeners_.clear(); }

bool Button::isInteractable() const {
    return interactable && isActiveAndEnabled() && OpacityGroup::effectiveInteractable(gameObject());
}

bool Button::click() {
    if (!isInteractable()) return false;
    for (const Binding& b : onClick) {
        if (!b.target) continue;
        MessageRegistry::Argument arg;
        arg.text = b.argument;
        if (!MessageRegistry::send(*b.target, b.method, arg))
            Log::error("button \"" + gameObject().path() + "\": nothing on \"" + b.target->path() +
                       "\" answers \"" + b.method + "\"");
    }
    // Copy: a listener may remove listeners.
    auto listeners = listeners_;
    // A listener removed during this loop still runs this once; one added waits for the next
    // click.
    for (auto& [id, fn] : listeners) fn();
    return true;
}

bool Button::press() {
    pressed_ = isInteractable();
    return pressed_;
}

bool Button::release(bool over) {
    bool wasPressed = pressed_;
    pressed_ = false;
    return wasPressed && over && click();
}

} // namespace zf
