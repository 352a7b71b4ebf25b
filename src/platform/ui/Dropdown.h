#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace zf {

/// A drop-down list (the settings' language and quality): it shows the chosen option; a click
/// opens the list of options under it, a click on an option chooses it and closes the list.
/// Every change of value is told, with the new position, to the bindings from the scene file
/// ("onValueChanged": [{"target": PATH, "method": NAME}], named operations taking an integer,
/// see MessageRegistry), then to the listeners added in code.
class Dropdown : public Component {
    ZF_COMPONENT(Dropdown)
public:
    using ListenerId = int;

    /// A value-changed binding written in the scene file.
    struct Binding {
        GameObject* target = nullptr;
        std::string method;
        void declareFields(FieldVisitor& f);
    };

    std::vector<std::string> options;
    int32_t value = 0; ///< position of the chosen option [Limit: 0..options.size() - 1]
    bool interactable = true;
    std::vector<Binding> onValueChanged;

    void declareFields(FieldVisitor& f) override;
    /// A value the options do not have (a bad scene file) is logged and clamped.
    void awake() override;
    void onDisable() override { expanded_ = false; }

    ListenerId addListener(std::function<void(int32_t)> listener);
    void removeListener(ListenerId id);
    size_t listenerCount() const { return listeners_.size(); }

    /// Chooses an option (clamped to the options); listeners hear of it when the value changes.
    void setValue(int32_t position);
    void setValueWithoutNotify(int32_t position);
    /// Replaces the options, keeping the value within them (without notifying).
    void setOptions(std::vector<std::string> newOptions);
    /// Text of the chosen option; empty when there are none.
    std::string selectedText() const;

    /// Interactable here and through every opacity group above, and active.
    bool isInteractable() const;
    bool isExpanded() const { return expanded_; }
    /// A click on the drop-down itself: opens or closes the list when interactable.
    bool click();
    /// A click on an open list's option: chooses it and closes the list.
    bool chooseOption(int32_t position);
    void close() { expanded_ = false; }

    /// Rectangle of option row `position` of the open list: rows of the drop-down's own size,
    /// one under the other below it.
    static UiRect optionRect(const UiRect& ownRect, int32_t position);

private:
    int32_t clamped(int32_t position) const;

    std::vector<std::pair<ListenerId, std::function<void(int32_t)>>> listeners_;
    ListenerId nextId_ = 1;
    bool expanded_ = false;
};

} // namespace zf
