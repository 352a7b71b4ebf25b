#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zf {

class Label;
class OpacityGroup;

/// The in-game interface controller: panels, windows and the touch controls.
class GUIManager : public Component {
    ZF_COMPONENT(GUIManager)
public:
    OpacityGroup* modalWindow = nullptr;
    Label* modalWindowText = nullptr;

    void declareFields(FieldVisitor& f) override;

    /// The game-over window with a text; pauses the game when needPause.
    void OpenModalWindow(bool needPause, const std::string& text);
    bool modalWindowOpen() const { return modalOpen_; }

private:
    bool modalOpen_ = false;
};

} // namespace zf
