#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zf {

class Button;
class Label;
class OpacityGroup;

/// First setup, once per run, in the first scene that holds it: first-run values of the progress
/// keys, the launch counters and the balance settings. Survives every scene change.
class GameplaySettings : public Component {
    ZF_COMPONENT(GameplaySettings)
public:
    /// The window found by name "MessageWindow".
    OpacityGroup* messageWindow = nullptr;
    /// The label found by name "MessageWindowText".
    Label* messageWindowText = nullptr;
    /// The start button; locked when the balance file fails to load.
    Button* startButton = nullptr;
    /// True once the first instance has initialised; shared by all instances.
    static bool _isInitialized;
    /// Whether this run's balance settings failed to load; the game then cannot be started.
    static bool balanceFailed;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;

    void InitSettings();
    void InitWindows();
    void OpenMessageWindow(const std::string& text);
    void CloseMessageWindow();

    /// A scene loaded later that has the message window and a start button shows the balance
    /// failure again and keeps its start button locked.
    void onSceneLoaded();
    /// Back to program start (tests).
    static void ResetForTests();

private:
    void showBalanceFailure();
};

} // namespace zf
