#pragma once
#include "platform/core/Component.h"

namespace zf {

class GameplayManager;
class Label;

/// A button of the hub's level list; it stands for one playing area.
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
    /// The scene's game manager.
    GameplayManager* gameManager = nullptr;

    void declareFields(FieldVisitor& f) override;

    bool Lock() const { return _lock; }
    /// The value given means the area is open.
    void setLock(bool open);
    int32_t price() const { return _price; }
    void setPrice(int32_t value);
};

} // namespace zf
