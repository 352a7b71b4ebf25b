#pragma once
#include "platform/core/Component.h"

namespace zf {

/// The start-up scene's panel: shown for a moment of real time while the run sets itself up,
/// then replaced by the title screen.
class LoadPanel : public Component {
    ZF_COMPONENT(LoadPanel)
public:
    /// How long the panel shows, seconds of real time (the game clock's pauses do not hold it).
    static constexpr double kShowSeconds = 2;
    /// The scene that follows the panel.
    static constexpr const char* kNextScene = "MenuScene";

    void start() override;

private:
    Routine showThenLoadMenu();
};

} // namespace zf
