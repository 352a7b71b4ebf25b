/*
 * Prepares the stored progress and the balance settings once per run, and tells the player when
 * the balance settings fail to load. The first instance to wake sets the shared static flag, moves
 * its object out of the scene's lifetime and runs the setup. Each later instance finds the flag
 * set and destroys its own object. If loading failed, that later instance first hands its start
 * button to the surviving one, which shows the message again and locks the button.
 */
#include "flow/GameplaySettings.h"

#include "balance/BalanceSettings.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/SaturatingMath.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(GameplaySettings);
ZF_REGISTER_MESSAGE(GameplaySettings, CloseMessageWindow);

bool GameplaySettings::_isInitialized = false;
bool GameplaySettings::balanceFailed = false;

void GameplaySettings::declareFields(FieldVisitor& f) {
    f.field("messageWindow", messageWindow);
    f.field("messageWindowText", messageWindowText);
    f.field("startButton", startButton);
}

void GameplaySettings::awake() {
    if (_isInitialized) {
        // Another scene with its own copy was loaded: that copy is not needed, but the start
        // button of the new scene must stay locked when this run has no balance data.
        if (balanceFailed) {
            // The failure is shown by the surviving instance, recognised by its place in the
            // persistent scene. It needs the new button handed over because InitWindows() looks up
            // only the window and the label by name.
            for (GameplaySettings* first : world().findObjectsOfType<GameplaySettings>())
                if (first != this && first->gameObject().scene() == &world().persistentScene()) {
                    if (startButton) first->startButton = startButton;
                    first->onSceneLoaded();
                    break;
                }
        }
        world().destroy(gameObject());
        return;
    }
    _isInitialized = true;
    world().dontDestroyOnLoad(gameObject());
    InitSettings();
}

void GameplaySettings::start() { InitWindows(); }

void GameplaySettings::InitSettings() {
    Log::info("初始化游戏");
    Preferences& p = world().preferences();
    const std::pair<const char*, int32_t> firstRun[] = {{"NeedTutorial", 1}, {"CurrentWave", 0}, {"CurrentLevel", 1},
                                                        {"KillCount", 0},    {"PlayerScore", 0}, {"PlayerMoney", 500}};
    // Only absent keys are written, so a returning player with 900 in PlayerMoney keeps it, while
    // a first run gets 500.
    for (auto& [key, value] : firstRun)
        if (!p.hasKey(key)) p.setInt(key, value);
    // Saturating: a counter at 2147483647 stays there instead of overflowing.
    p.setInt("SessionNumber", p.hasKey("SessionNumber") ? saturatingAdd(p.getInt("SessionNumber"), 1) : 1);
    if (p.getInt("useID5") == 0) p.setInt("useID5", 6);
    p.setInt("SessionDeathNumber", 0);

    if (!BalanceSettings::GetSettings()) {
        balanceFailed = true;
        showBalanceFailure();
    }
}

// Windows are looked up here as well as in start(), since the first failure is shown from awake(),
// before start() has run.
void GameplaySettings::showBalanceFailure() {
    InitWindows();
    OpenMessageWindow(MultiLanguages::ERROR_SERVER());
    if (startButton) startButton->interactable = false;
}

void GameplaySettings::onSceneLoaded() {
    if (balanceFailed) showBalanceFailure();
}

// A name that is not found leaves its pointer as it was.
void GameplaySettings::InitWindows() {
    World& w = world();
    if (GameObject* o = w.findIncludingInactive("MessageWindow")) messageWindow = o->getComponent<OpacityGroup>();
    if (GameObject* o = w.findIncludingInactive("MessageWindowText")) messageWindowText = o->getComponent<Label>();
}

void GameplaySettings::OpenMessageWindow(const std::string& text) {
    if (messageWindowText) messageWindowText->text = text;
    if (!messageWindow) return;
    messageWindow->alpha = 1;
    messageWindow->blocksRaycasts = true;
    messageWindow->interactable = true;
}

// The object stays active and is only made transparent, so raycast blocking must go off too, or
// the unseen window would still catch clicks.
void GameplaySettings::CloseMessageWindow() {
    if (!messageWindow) return;
    messageWindow->alpha = 0;
    messageWindow->blocksRaycasts = false;
    messageWindow->interactable = false;
}

void GameplaySettings::ResetForTests() {
    _isInitialized = false;
    balanceFailed = false;
}

} // namespace zf
