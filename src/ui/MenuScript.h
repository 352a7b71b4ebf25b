#pragma once
#include "platform/core/Component.h"

namespace zf {

class LoadingScene;
class Translate;

/// The title screen's menu: the start button leads into the game through the loading screen,
/// the settings button opens the settings view over the menu. On creation the saved language
/// (chosen from the system's on the first run) is applied and the menu's texts written.
class MenuScript : public Component {
    ZF_COMPONENT(MenuScript)
public:
    /// The run's loading screen; found on creation. Without one the game scene loads at once.
    LoadingScene* loadingScene = nullptr;
    /// The settings view shown over the menu.
    GameObject* settingView = nullptr;
    /// The run's text applier; found on creation. It sets the language up on the first run and
    /// writes the menu's texts.
    Translate* translate = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    void StartGame();
    void ShowSettings();
    void HideSettings();
};

} // namespace zf
