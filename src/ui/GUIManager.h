#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class Animator;
class Button;
class FirstPersonController;
class GameplayManager;
class Label;
class LoadingScene;
class OpacityGroup;
class Translate;

/// The in-game interface controller: the touch controls, the ammunition read-out and the panels
/// that open over the game (pause menu, game-over window, message window, level shop window, rate
/// window).
///
/// A panel is an object with an Animator whose controller has the bool "Open" and the states
/// "Opening" and "Closing" (assets/animations/Panel.json). Opening a panel hides the touch controls
/// and takes control away from the player at once; the game pauses (for the pausing panels) only
/// when the opening animation has left "Opening". Closing gives control back at once; the panel's
/// object goes inactive and the touch controls return when the animation has reached "Closing"
/// and no other panel is open.
class GUIManager : public Component {
    ZF_COMPONENT(GUIManager)
public:
    std::vector<GameObject*> panels;            ///< a panel is open while its object is active
    std::vector<OpacityGroup*> playerControls;  ///< the touch controls, "ZoomButton" and "ReloadButton" among them
    GameObject* itemsShortcuts = nullptr;       ///< the quick-use item slots
    /// The player's HUD group.
    GameObject* playerHUD = nullptr;
    GameObject* shop = nullptr;                 ///< the shop element of the HUD
    Animator* gameMenu = nullptr;               ///< the pause menu
    Animator* modalWindow = nullptr;            ///< the game-over window
    /// Animator of the general message window.
    Animator* messageWindow = nullptr;
    Animator* levelShopWindow = nullptr;        ///< "buy this area?"
    /// Animator of the rate window.
    Animator* rateWindow = nullptr;
    /// Text of the modal window.
    Label* modalWindowText = nullptr;
    /// Text of the message window.
    Label* messageWindowText = nullptr;
    /// Text of the level shop window.
    Label* levelShopWindowText = nullptr;
    Button* yesButton = nullptr;                ///< the level shop window's yes button
    Label* totalAmmoText = nullptr;  ///< spare rounds
    Label* ammoLeftText = nullptr;   ///< rounds in the magazine, followed by " / "
    Button* buttonRate = nullptr;               ///< the rate window's rate button
    std::vector<Button*> starButton;            ///< the rate window's stars, in order
    int32_t tempAmmoInPack = -1;     ///< last value written to totalAmmoText (-1: none)
    int32_t tempAmmoInMag = -1;      ///< last value written to ammoLeftText (-1: none)
    bool showAmmoText = true; ///< the current weapon shows ammunition
    bool showButtons = true; ///< the current weapon uses the zoom and reload buttons
    /// The run's loading screen, found on creation: leaving the game scene (the menu, a restart,
    /// a revival) shows its bar first; without one the next scene loads at once.
    LoadingScene* loadingScene = nullptr;
    /// The run's text applier, found on creation: each window's fixed texts are written in the
    /// player's language as it opens.
    Translate* translate = nullptr;
    GameplayManager* gameManager = nullptr;            ///< found on creation when not set
    FirstPersonController* playerController = nullptr; ///< found on creation when not set

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    /// The crosshair hides while a panel or an advert covers the view.
    void lateUpdate() override;

    // ---- Touch controls and read-outs ------------------------------------------------------------
    /// Shows the touch controls unless a panel is open.
    void ShowGUI();
    /// Hides the touch controls; with items also the quick-use slots, the HUD group and the shop.
    void HideGUI(bool items);
    bool IsPanelOpened() const;
    /// Writes the ammunition labels, only where a value changed; blank for weapons without ammunition.
    void ShowAmmo(int32_t currentAmmoInPack, int32_t currentAmmoInMag);

    // ---- Panels ------------------------------------------------------------------------------------
    /// Opens a panel; pauses the game once it has opened when needPause. Without an animator only
    /// the player's control is switched off.
    void EnablePanel(Animator* animator, bool needPause);
    /// Closes a panel; without an animator only the player's control is switched on.
    void DisablePanel(Animator* animator);

    void OpenMenu();
    void CloseMenu();
    /// The game-over window with a text; pauses the game when needPause.
    void OpenModalWindow(bool needPause, const std::string& text);
    void CloseModalWindow();
    void OpenMessageWindow(bool needPause, const std::string& text);
    void CloseMessageWindow();
    void ExitToMainMenu();
    /// The game-over window's buttons: restart (needClear, progress cleared) or revival (a
    /// rewarded video first; the scene reloads only when it was watched to the end).
    void RestartGame(bool needClear);
    /// RestartGame for a scene button, whose argument is "true"/"1" (restart) or "false"/"0".
    void RestartGameFromButton(const std::string& needClear);
    void RestartGameScene();
    void OpenLevelShopWindow(const std::string& text);
    void CloseLevelShopWindow();
    /// Binds the yes button to buying that area and closing the window (replacing its listeners).
    void SetButtonListener(int32_t levelIndex);
    void OpenRateWindow();
    void CloseRateWindow();
    void RateGame();
    void RateLater();
    /// Star number rate (1 = the first) was pressed: it and the stars before it light up.
    void ClickStart(int32_t rate);
    /// ClickStart for a scene button, whose argument is the star number as text.
    void ClickStartFromButton(const std::string& rate);
    /// Asks the platform to open the address in the browser (http and https only).
    void OpenLink(const std::string& link);

    /// The game-over window is showing (its object active).
    bool modalWindowOpen() const;

private:
    Routine watchOpening(Animator* animator, bool needPause);
    Routine watchClosing(Animator* animator);
    /// The animator is still in the world (not removed).
    bool exists(const Animator* animator) const;
    /// It exists and has not been switched off.
    bool isUsable(const Animator* animator) const;
    void setPlayerControl(bool enabled);
    void resumeTime();
    void loadScene(const char* sceneName, bool needAd);
    void offerRevival();

    /// Lets a late advert answer know whether this interface still exists.
    std::shared_ptr<char> lifeToken_;
};

} // namespace zf
