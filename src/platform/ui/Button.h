#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

/// A pressable button. Listeners added in code can be removed again; bindings from the scene
/// file ("onClick": [{"target": PATH, "method": NAME, "argument": TEXT}]) call named operations
/// of the target's components (MessageRegistry).
class Button : public Component {
    ZF_COMPONENT(Button)
public:
    using ListenerId = int;

    /// A click binding written in the scene file.
    struct Binding {
        GameObject* target = nullptr;
        std::string method;
        std::string argument;
        void declareFields(FieldVisitor& f);
    };

    bool interactable = true;
    /// The view's way back (a close or back button): the pad's B presses it while it is shown.
    bool cancel = false;
    std::vector<Binding> onClick;

    void declareFields(FieldVisitor& f) override;

    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    void removeAllListeners();
    size_t listenerCount() const { return listeners_.size(); }

    /// Interactable here and through every opacity group above, and active.
    bool isInteractable() const;
    /// A press and release over the button: runs the bindings, then the listeners, when it is
    /// interactable. Returns whether it ran them.
    bool click();

    /// A touch went down on the button (UiInput): it shows pressed while interactable.
    /// Returns whether it took the press.
    bool press();
    /// The touch that pressed it went up: a release over the button clicks. Returns whether it
    /// clicked.
    bool release(bool over);
    bool isPressed() const { return pressed_; }
    /// A hidden button is no longer held.
    void onDisable() override { pressed_ = false; }

private:
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextId_ = 1;
    bool pressed_ = false;
};

} // namespace zf
