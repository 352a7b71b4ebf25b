#pragma once
#include "platform/core/Component.h"

namespace zf {

class GameplayManager;
class Label;

/// A button of the hub's level list; it stands for one playing area.
class levelItem : public Component {
    ZF_COMPONENT(levelItem)
public:
    GameObject* lockIcon = nullptr;
    Label* priceText = nullptr;
    GameObject* cText = nullptr;
    bool _lock = false;
    int32_t levelIndex = 0;
    int32_t _price = 0;
    GameplayManager* gameManager = nullptr;

    void declareFields(FieldVisitor& f) override;

    bool Lock() const { return _lock; }
    /// The value given means the area is open.
    void setLock(bool open);
    int32_t price() const { return _price; }
    void setPrice(int32_t value);
};

} // namespace zf
