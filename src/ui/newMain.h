#pragma once
#include "platform/core/Component.h"

namespace zf {

class GameplayManager;
class Translate;

/// The hub's own interface: the shop view and the settings view, opened and closed by the hub's
/// buttons, each with its advert moment.
class newMain : public Component {
    ZF_COMPONENT(newMain)
public:
    /// The hub's shop view.
    GameObject* shopView = nullptr;
    /// The hub's settings view.
    GameObject* setView = nullptr;
    GameplayManager* gameManager = nullptr; ///< found on creation when not set
    Translate* translate = nullptr;         ///< writes a view's labels when it opens; found on creation when not set

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    /// Shows the shop view; during the tutorial's shop stage its "next" arrow shows too.
    void showShopView();
    void hideShopView();
    void showSetView();
    void hideSetView();

private:
    void setShopArrowOpacity(float alpha);
};

} // namespace zf
