#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class Label;
class OpacityGroup;

/// The in-game interface controller: panels, windows and the touch controls.
class GUIManager : public Component {
    ZF_COMPONENT(GUIManager)
public:
    std::vector<GameObject*> panels;            ///< a panel is open while its object is active
    std::vector<OpacityGroup*> playerControls;  ///< the touch controls
    GameObject* itemsShortcuts = nullptr;
    GameObject* playerHUD = nullptr;
    GameObject* shop = nullptr;
    OpacityGroup* modalWindow = nullptr;
    Label* modalWindowText = nullptr;
    Label* totalAmmoText = nullptr;  ///< spare rounds
    Label* ammoLeftText = nullptr;   ///< rounds in the magazine, followed by " / "
    int32_t tempAmmoInPack = -1;     ///< last value written to totalAmmoText (-1: none)
    int32_t tempAmmoInMag = -1;      ///< last value written to ammoLeftText (-1: none)
    bool showAmmoText = true; ///< the current weapon shows ammunition
    bool showButtons = true; ///< the current weapon uses the zoom and reload buttons

    void declareFields(FieldVisitor& f) override;

    /// Shows the touch controls unless a panel is open.
    void ShowGUI();
    /// Hides the touch controls; with items also the quick-use slots, the HUD group and the shop.
    void HideGUI(bool items);
    bool IsPanelOpened() const;
    /// Writes the ammunition labels, only where a value changed; blank for weapons without ammunition.
    void ShowAmmo(int32_t currentAmmoInPack, int32_t currentAmmoInMag);

    /// The game-over window with a text; pauses the game when needPause.
    void OpenModalWindow(bool needPause, const std::string& text);
    bool modalWindowOpen() const { return modalOpen_; }

private:
    bool modalOpen_ = false;
};

} // namespace zf
