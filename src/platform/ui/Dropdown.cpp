/*
 * Keeps a chosen index into a list of options, whether the list is open, and the calls to make
 * when the choice changes. A click toggles the list; choosing an option works only while it is
 * open, closes it and goes through setValue, which clamps, stores, then notifies bindings before
 * listeners. Replacing the options or correcting a loaded value notifies nobody.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(Dropdown);

void Dropdown::Binding::declareFields(FieldVisitor& f) {
    f.field("target", target);
    f.operation("method", method, target);
}

void Dropdown::declareFields(FieldVisitor& f) {
    f.field("options", options);
    f.field("value", value);
    f.field("interactable", interactable);
    f.field("onValueChanged", onValueChanged);
}

void Dropdown::awake() {
    // With no options yet, the loaded value is left alone, so it can still apply once setOptions
    // fills the list.
    if (!options.empty() && clamped(value) != value) {
        Log::error("drop-down \"" + gameObject().path() + "\": value " + std::to_string(value) + " is not one of its " +
                   std::to_string(options.size()) + " options; using " + std::to_string(clamped(value)));
        value = clamped(value);
    }
}

int32_t Dropdown::clamped(int32_t position) const {
    if (options.empty()) return 0;
    // With three options, 7 becomes 2 and -1 becomes 0.
    return std::clamp(position, 0, static_cast<int32_t>(options.size()) - 1);
}

Dropdown::ListenerId Dropdown::addListener(std::function<void(int32_t)> listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Dropdown::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

void Dropdown::setValueWithoutNotify(int32_t position) { value = clamped(position); }

void Dropdown::setValue(int32_t position) {
    int32_t next = clamped(position);
    // Compared after clamping: with three options and value 2, asking for 9 changes nothing and
    // notifies nobody. This also ends the recursion when a callback sets the same value again.
    if (next == value) return;
    value = next;
    for (const Binding& b : onValueChanged) {
        if (!b.target) continue;
        MessageRegistry::Argument arg;
        arg.integer = value;
        if (!MessageRegistry::send(*b.target, b.method, arg))
            Log::error("drop-down \"" + gameObject().path() + "\": nothing on \"" + b.target->path() +
                       "\" answers \"" + b.method + "\"");
    }
    // Copy: a listener may remove listeners.
    auto listeners = listeners_;
    // Reads the field at each call, so if one listener changes the value, those after it receive
    // the newer one.
    for (auto& [id, fn] : listeners) fn(value);
}

void Dropdown::setOptions(std::vector<std::string> newOptions) {
    options = std::move(newOptions);
    // Keeps the index, not the text, so the selected text may change without a notification.
    value = clamped(value);
}

std::string Dropdown::selectedText() const {
    if (value < 0 || value >= static_cast<int32_t>(options.size())) return {};
    return options[static_cast<size_t>(value)];
}

bool Dropdown::isInteractable() const {
    return interactable && isActiveAndEnabled() && OpacityGroup::effectiveInteractable(gameObject());
}

bool Dropdown::click() {
    if (!isInteractable()) return false;
    expanded_ = !expanded_;
    return true;
}

bool Dropdown::chooseOption(int32_t position) {
    if (!expanded_ || !isInteractable() || position < 0 || position >= static_cast<int32_t>(options.size()))
        return false;
    // Closed before the callbacks run; picking the current option also closes the list and returns
    // true.
    expanded_ = false;
    setValue(position);
    return true;
}

UiRect Dropdown::optionRect(const UiRect& own, int32_t position) {
    // Canvas y points up, so options stack downwards: with own.y 100 and height 30, option 0 sits
    // at 70 and option 1 at 40.
    return {own.x, own.y - own.height * static_cast<float>(position + 1), own.width, own.height};
}

} // namespace zf
