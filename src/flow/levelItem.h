#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zf {

class AudioSource;
class FirstPersonController;
class GUIManager;
class GameplayManager;
class Label;
class OpacityGroup;

/// A button of the hub's level list; it stands for one playing area. Pressed while the area is
/// open, it fades to black and takes the player there; while it is locked, it asks in the level
/// shop window whether to buy it (or, short of money, to unlock it for an advert). During the
/// tutorial it does nothing until the tutorial sends the player into an area.
class levelItem : public Component {
    ZF_COMPONENT(levelItem)
public:
    /// Lock icon shown while the area is locked.
    GameObject* lockIcon = nullptr;
    /// Label showing _price.
    Label* priceText = nullptr;
    /// Shown while the area is open.
    GameObject* cText = nullptr;
    /// The area is locked.
    bool _lock = false;
    /// The area this button stands for. [Limit: >= 0]
    int32_t levelIndex = 0;
    /// The price shown. [Unit: coins]
    int32_t _price = 0;
    /// The player's object, tagged "Player" (found on start).
    GameObject* player = nullptr;
    /// The "BlackScreen" overlay (found on start).
    OpacityGroup* blackScreen = nullptr;
    /// The scene's game manager (found on start).
    GameplayManager* gameManager = nullptr;
    /// Own audio source (found on start; not played).
    AudioSource* mainAudioSource = nullptr;
    /// The player's movement controller, whose control is off during the fade (found on start).
    FirstPersonController* playerController = nullptr;
    /// Fading in: the overlay darkens toward the switch.
    bool needShowScreen = false;
    /// Switched; cleared in the same frame (the area switched to clears the overlay itself).
    bool needHideScreen = false;
    /// The spawn point the last switch put the player on (looked up at the switch).
    GameObject* spawnPlayerPoint = nullptr;
    /// The HUD controller, whose level shop window asks about a locked area (found on start).
    GUIManager* guiManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;

    bool Lock() const { return _lock; }
    /// The value given means the area is open: shows the open mark or the lock icon, and hides
    /// the other.
    void setLock(bool open);
    int32_t price() const { return _price; }
    void setPrice(int32_t value);

    /// The button's only click handler.
    void onLevelBtn();
    /// The question the level shop window asks for this locked area.
    std::string lockedQuestion() const;
};

} // namespace zf
