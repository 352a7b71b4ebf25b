/*
 * Applies the language and the menu texts on creation, then answers the menu's buttons by loading
 * the game scene or toggling the settings view.
 */
#include "ui/MenuScript.h"

#include "localisation/Translate.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "ui/LoadingScene.h"

namespace zf {

ZF_REGISTER_COMPONENT(MenuScript);
ZF_REGISTER_MESSAGE(MenuScript, StartGame);
ZF_REGISTER_MESSAGE(MenuScript, ShowSettings);
ZF_REGISTER_MESSAGE(MenuScript, HideSettings);

namespace {
constexpr const char* kGameScene = "GameScene";
} // namespace

void MenuScript::declareFields(FieldVisitor& f) {
    f.field("loadingScene", loadingScene);
    f.field("settingView", settingView);
    f.field("translate", translate);
}

void MenuScript::awake() {
    if (!loadingScene) loadingScene = world().findObjectOfType<LoadingScene>(true);
    if (!translate) translate = world().findObjectOfType<Translate>(true);
    if (!translate) return;
    // The language has to be set up before the texts are written, since they are written in it.
    translate->InitializeLanguage();
    translate->TranslateMenu();
}

void MenuScript::StartGame() {
    // LoadScene hands back a routine, which this component runs; the return keeps the direct load
    // below from starting the same scene a second time.
    if (loadingScene) {
        startRoutine(loadingScene->LoadScene(kGameScene, false));
        return;
    }
    Log::error("menu: no loading screen in this run; the game scene loads without its bar");
    world().loadSceneAsync(kGameScene);
}

void MenuScript::ShowSettings() {
    if (settingView) settingView->setActive(true);
}

void MenuScript::HideSettings() {
    if (settingView) settingView->setActive(false);
}

} // namespace zf
