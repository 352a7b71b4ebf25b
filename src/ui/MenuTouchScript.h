#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RuntimePlatform.h"

namespace zf {

class MenuDamageManager;

/// Taps on the title screen's diorama: the main camera's ray through the tapped point knocks the
/// zombie it meets down (one tap takes 100 hit points and pushes the fall along the ray) or sets
/// off the barrel it meets. Phones read the first finger as it lands; desktops the left mouse
/// button, and the first finger too (touch screens, scripted clicks). Taps on the interface
/// never get here.
class MenuTouchScript : public Component {
    ZF_COMPONENT(MenuTouchScript)
public:
    /// The blood impact effect, copied where a tap meets a zombie.
    GameObject* enemyImpactTemplate = nullptr;
    /// The platform the game runs on, read at start ("Desktop", "Android", "IPhone").
    std::string platform;
    /// The zombie last tapped.
    MenuDamageManager* damageManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;

    /// The ray's work for a tap at a screen point (pixels from the top left of a screen of
    /// that size): knock down, push or set off what it meets first. False when it met nothing.
    bool TapAt(Vec2 screenPoint, Vec2 screenSize);

private:
    RuntimePlatform platform_ = RuntimePlatform::Desktop;
};

} // namespace zf
