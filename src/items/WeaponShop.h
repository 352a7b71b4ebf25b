#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class Animator;
class GameplayManager;
class GUIManager;
class Translate;

/// Opens and closes the shop's list panel through the HUD: open, the touch controls are away
/// and the player stands still while the game goes on; closed, both come back.
class WeaponShop : public Component {
    ZF_COMPONENT(WeaponShop)
public:
    GameObject* shopButton = nullptr;     ///< the HUD's shop button (for scene tools; the code leaves it alone)
    GameObject* shopButtonIcon = nullptr; ///< its icon (for scene tools; the code leaves it alone)
    GameObject* shopObject = nullptr;     ///< the shop panel, with the Animator that opens and closes it
    bool isShoping = false;               ///< the panel is open
    Animator* shopAnimator = nullptr;     ///< taken from shopObject at start
    GUIManager* guiManager = nullptr;     ///< found at start when not set
    GameplayManager* gameManager = nullptr; ///< found at start when not set
    /// The text applier that writes the shop's labels when it opens; found at start when not set.
    Translate* translate = nullptr;
    Color currentColor = Color::white();  ///< for scene tools; the code leaves it alone
    bool minus = false;                   ///< for scene tools; the code leaves it alone

    void declareFields(FieldVisitor& f) override;
    void start() override;

    void OpenShop();
    void CloseShop();
    /// The reward of a watched advert: 300 money, and both shop lists rebuilt.
    void AdvertismentForMoney();

    static constexpr int32_t kAdvertMoney = 300;
};

} // namespace zf
