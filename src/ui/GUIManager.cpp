#include "ui/GUIManager.h"

#include <algorithm>
#include <charconv>

#include "flow/AdvertAlert.h"
#include "flow/GameplayManager.h"
#include "localisation/Translate.h"
#include "platform/animation/Animator.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/render/Camera.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Browser.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "ui/LoadingScene.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIManager);
// The operations the HUD's and the panels' buttons call.
ZF_REGISTER_MESSAGE(GUIManager, OpenMenu);
ZF_REGISTER_MESSAGE(GUIManager, CloseMenu);
ZF_REGISTER_MESSAGE(GUIManager, ExitToMainMenu);
ZF_REGISTER_MESSAGE(GUIManager, RestartGameScene);
ZF_REGISTER_MESSAGE(GUIManager, CloseModalWindow);
ZF_REGISTER_MESSAGE(GUIManager, CloseMessageWindow);
ZF_REGISTER_MESSAGE(GUIManager, CloseLevelShopWindow);
ZF_REGISTER_MESSAGE(GUIManager, OpenRateWindow);
ZF_REGISTER_MESSAGE(GUIManager, CloseRateWindow);
ZF_REGISTER_MESSAGE(GUIManager, RateGame);
ZF_REGISTER_MESSAGE(GUIManager, RateLater);
ZF_REGISTER_MESSAGE(GUIManager, OpenLink);
// Scene buttons hand their argument over as text: these two read it under the operation's name.
static const bool zfMessage_GUIManager_RestartGame [[maybe_unused]] =
    MessageRegistry::add<GUIManager>("RestartGame", &GUIManager::RestartGameFromButton);
static const bool zfMessage_GUIManager_ClickStart [[maybe_unused]] =
    MessageRegistry::add<GUIManager>("ClickStart", &GUIManager::ClickStartFromButton);

namespace {

constexpr const char* kOpenParameter = "Open";
constexpr const char* kBloodPackReward = "bloodpack";

/// The first layer shows the state and is not cross-fading.
bool settledIn(const Animator& animator, const char* state) {
    return !animator.IsInTransition(0) && animator.GetCurrentAnimatorStateInfo(0).IsName(state);
}

bool settledOutside(const Animator& animator, const char* state) {
    return !animator.IsInTransition(0) && !animator.GetCurrentAnimatorStateInfo(0).IsName(state);
}

} // namespace

void GUIManager::declareFields(FieldVisitor& f) {
    f.field("panels", panels);
    f.field("playerControls", playerControls);
    f.field("itemsShortcuts", itemsShortcuts);
    f.field("playerHUD", playerHUD);
    f.field("shop", shop);
    f.field("gameMenu", gameMenu);
    f.field("modalWindow", modalWindow);
    f.field("messageWindow", messageWindow);
    f.field("levelShopWindow", levelShopWindow);
    f.field("rateWindow", rateWindow);
    f.field("modalWindowText", modalWindowText);
    f.field("messageWindowText", messageWindowText);
    f.field("levelShopWindowText", levelShopWindowText);
    f.field("yesButton", yesButton);
    f.field("totalAmmoText", totalAmmoText);
    f.field("ammoLeftText", ammoLeftText);
    f.field("buttonRate", buttonRate);
    f.field("starButton", starButton);
    f.field("tempAmmoInPack", tempAmmoInPack);
    f.field("tempAmmoInMag", tempAmmoInMag);
    f.field("showAmmoText", showAmmoText);
    f.field("showButtons", showButtons);
    f.field("loadingScene", loadingScene);
    f.field("translate", translate);
    f.field("gameManager", gameManager);
    f.field("playerController", playerController);
}

void GUIManager::awake() {
    lifeToken_ = std::make_shared<char>();
    World& w = world();
    if (!gameManager) gameManager = w.findObjectOfType<GameplayManager>();
    if (!playerController) playerController = w.findObjectOfType<FirstPersonController>(true);
    if (!loadingScene) loadingScene = w.findObjectOfType<LoadingScene>(true);
    if (!translate) translate = w.findObjectOfType<Translate>(true);
}

void GUIManager::lateUpdate() {
    // Asked every frame: the main camera is the player's, which a scene change replaces.
    if (Camera* camera = Camera::main(world()))
        camera->showCrosshair = !IsPanelOpened() && !world().system<AdvertService>().videoPlaying();
}

// ---- Touch controls and read-outs ---------------------------------------------------------------

void GUIManager::ShowGUI() {
    if (IsPanelOpened()) return;
    for (OpacityGroup* control : playerControls) {
        if (!control) continue;
        GameObject& o = control->gameObject();
        o.setActive(showButtons || (o.name != "ZoomButton" && o.name != "ReloadButton"));
    }
}

void GUIManager::HideGUI(bool items) {
    for (OpacityGroup* control : playerControls)
        if (control) control->gameObject().setActive(false);
    if (!items) return;
    for (GameObject* o : {itemsShortcuts, playerHUD, shop})
        if (o) o->setActive(false);
}

bool GUIManager::IsPanelOpened() const {
    // A panel being removed at the end of this frame no longer counts.
    for (GameObject* panel : panels)
        if (panel && panel->activeSelf() && !panel->destroyRequested()) return true;
    return false;
}

void GUIManager::ShowAmmo(int32_t currentAmmoInPack, int32_t currentAmmoInMag) {
    if (!showAmmoText) {
        tempAmmoInPack = tempAmmoInMag = -1;
        if (totalAmmoText) totalAmmoText->text.clear();
        if (ammoLeftText) ammoLeftText->text.clear();
        return;
    }
    // Rewritten only on change; the -1 left by a blank read-out forces the first write.
    if (currentAmmoInPack != tempAmmoInPack) {
        tempAmmoInPack = currentAmmoInPack;
        if (totalAmmoText) totalAmmoText->text = std::to_string(currentAmmoInPack);
    }
    if (currentAmmoInMag != tempAmmoInMag) {
        tempAmmoInMag = currentAmmoInMag;
        if (ammoLeftText) ammoLeftText->text = std::to_string(currentAmmoInMag) + " / ";
    }
}

// ---- Panels --------------------------------------------------------------------------------------

void GUIManager::EnablePanel(Animator* animator, bool needPause) {
    if (animator) {
        animator->gameObject().setActive(true);
        animator->SetBool(kOpenParameter, true);
        startRoutine(watchOpening(animator, needPause));
    }
    setPlayerControl(false);
}

void GUIManager::DisablePanel(Animator* animator) {
    if (animator && animator->isActiveAndEnabled()) {
        animator->SetBool(kOpenParameter, false);
        startRoutine(watchClosing(animator));
    }
    setPlayerControl(true);
}

Routine GUIManager::watchOpening(Animator* animator, bool needPause) {
    if (!isUsable(animator)) co_return;
    for (;;) {
        co_await waitEndOfFrame();
        if (!isUsable(animator)) co_return;
        // Closed again before it finished opening: no pause for a panel that is going away.
        if (!animator->GetBool(kOpenParameter)) co_return;
        if (animator->isActiveAndEnabled() && settledOutside(*animator, "Opening")) break;
    }
    if (needPause) world().clock().setTimeScale(0);
}

Routine GUIManager::watchClosing(Animator* animator) {
    while (isUsable(animator)) {
        co_await waitEndOfFrame();
        if (!isUsable(animator)) break;
        // Opened again before it finished closing: the panel stays.
        if (animator->GetBool(kOpenParameter)) co_return;
        // Hidden with a parent (the hub's shop view closed around it): it can no longer play
        // its closing animation, so it counts as closed.
        if (animator->gameObject().activeSelf() && !animator->gameObject().activeInHierarchy()) break;
        if (animator->isActiveAndEnabled() && settledIn(*animator, "Closing")) break;
    }
    // Closed, or its animator was switched off or removed: the panel goes at once.
    if (exists(animator)) animator->gameObject().setActive(false);
    ShowGUI();
}

bool GUIManager::exists(const Animator* animator) const {
    if (!animator) return false;
    // Looked up among the live animators: a panel removed from the scene is never touched again.
    const auto live = world().findObjectsOfType<Animator>(true);
    return std::find(live.begin(), live.end(), animator) != live.end() &&
           !animator->gameObject().destroyRequested();
}

bool GUIManager::isUsable(const Animator* animator) const { return exists(animator) && animator->enabled(); }

void GUIManager::setPlayerControl(bool enabled) {
    if (playerController) playerController->controlEnabled = enabled;
}

void GUIManager::resumeTime() { world().clock().setTimeScale(1); }

void GUIManager::loadScene(const char* sceneName, bool needAd) {
    // The loading screen shows its bar before it loads; without one the scene loads straight away.
    if (loadingScene) startRoutine(loadingScene->LoadScene(sceneName, needAd));
    else world().loadSceneAsync(sceneName);
    // Closing the window gave the player control back: none while the scene is left, or a dead
    // player could fight on under the loading screen and save what the restart has cleared.
    setPlayerControl(false);
}

// ---- Pause menu and windows ------------------------------------------------------------------------

void GUIManager::OpenMenu() {
    world().system<AdvertService>().signal(AdvertMoment::Pause);
    HideGUI(false);
    EnablePanel(gameMenu, true);
    if (translate) translate->TranslateInGameMenu();
}

void GUIManager::CloseMenu() {
    resumeTime();
    DisablePanel(gameMenu);
}

void GUIManager::OpenModalWindow(bool needPause, const std::string& text) {
    if (modalWindowText) modalWindowText->text = text;
    HideGUI(false);
    EnablePanel(modalWindow, needPause);
    if (translate) translate->TranslateModalWindow();
}

void GUIManager::CloseModalWindow() {
    resumeTime();
    DisablePanel(modalWindow);
}

bool GUIManager::modalWindowOpen() const { return modalWindow && modalWindow->gameObject().activeSelf(); }

void GUIManager::OpenMessageWindow(bool needPause, const std::string& text) {
    if (messageWindowText) messageWindowText->text = text;
    HideGUI(false);
    EnablePanel(messageWindow, needPause);
}

void GUIManager::CloseMessageWindow() {
    resumeTime();
    DisablePanel(messageWindow);
}

void GUIManager::ExitToMainMenu() {
    world().system<AdvertService>().signal(AdvertMoment::Home);
    resumeTime();
    DisablePanel(gameMenu);
    loadScene("MenuScene", true);
}

// ---- Game over: restart and revival ---------------------------------------------------------------

void GUIManager::RestartGame(bool needClear) {
    if (!needClear) return offerRevival();
    resumeTime();
    DisablePanel(modalWindow);
    loadScene("GameScene", true);
    // Before the new scene starts, so that it starts from a fresh game.
    if (gameManager) gameManager->ClearProgress();
}

void GUIManager::RestartGameFromButton(const std::string& needClear) {
    RestartGame(needClear == "true" || needClear == "1");
}

void GUIManager::offerRevival() {
    // The answer comes in a later frame: by then this scene may be gone.
    std::weak_ptr<char> alive = lifeToken_;
    world().system<AdvertService>().requestRewardedVideo(kBloodPackReward, [this, alive](bool watched) {
        if (alive.expired()) return;
        if (!watched) {
            AdvertAlert::BloodPackNeedsWholeVideo.show(world());
            return;
        }
        // A revival goes on from the saved progress: without this the game-over flag would make
        // the new scene clear it, as a restart does.
        world().preferences().setInt("PlayerDead", 0);
        RestartGameScene();
        AdvertAlert::BloodPackReceived.show(world());
    });
}

void GUIManager::RestartGameScene() {
    resumeTime();
    DisablePanel(modalWindow);
    loadScene("GameScene", false);
}

// ---- Level shop window -------------------------------------------------------------------------------

void GUIManager::OpenLevelShopWindow(const std::string& text) {
    if (levelShopWindowText) levelShopWindowText->text = text;
    HideGUI(false);
    EnablePanel(levelShopWindow, false);
    if (translate) translate->TranslateLevelShopWindow();
}

void GUIManager::CloseLevelShopWindow() {
    world().system<AdvertService>().signal(AdvertMoment::LevelChoice);
    DisablePanel(levelShopWindow);
}

void GUIManager::SetButtonListener(int32_t levelIndex) {
    Log::info("level shop: the yes button buys area " + std::to_string(levelIndex));
    if (!yesButton) return;
    yesButton->removeAllListeners();
    yesButton->addListener([this, levelIndex] {
        if (gameManager) gameManager->BuyLevel(levelIndex);
        else Log::error("level shop: no game manager to buy area " + std::to_string(levelIndex));
        CloseLevelShopWindow();
    });
}

// ---- Rate window ---------------------------------------------------------------------------------------

void GUIManager::OpenRateWindow() {
    HideGUI(false);
    EnablePanel(rateWindow, false);
    if (buttonRate) buttonRate->interactable = false;
    if (translate) translate->TranslateRateWindow();
}

void GUIManager::CloseRateWindow() {
    resumeTime();
    DisablePanel(rateWindow);
}

void GUIManager::RateGame() {
    world().preferences().setInt("isAppRated", 1);
    resumeTime();
    DisablePanel(rateWindow);
}

void GUIManager::RateLater() {
    Preferences& p = world().preferences();
    p.setInt("remindRating", p.getInt("SessionNumber") + 3);
    resumeTime();
    DisablePanel(rateWindow);
}

void GUIManager::ClickStart(int32_t rate) {
    if (rate >= 1 && buttonRate) buttonRate->interactable = true;
    for (size_t i = 0; i < starButton.size(); ++i) {
        if (!starButton[i]) continue;
        const bool lit = static_cast<int64_t>(i) < rate;
        for (Transform* child : starButton[i]->transform().children()) child->gameObject().setActive(lit);
    }
}

void GUIManager::ClickStartFromButton(const std::string& rate) {
    int32_t stars = 0;
    const auto [end, error] = std::from_chars(rate.data(), rate.data() + rate.size(), stars);
    if (error != std::errc() || end != rate.data() + rate.size()) {
        Log::error("rate window: \"" + rate + "\" is not a star number");
        return;
    }
    ClickStart(stars);
}

void GUIManager::OpenLink(const std::string& link) { world().system<Browser>().open(link); }

} // namespace zf
