#include "weapons/EffectSwitches.h"

#include "platform/core/GameObject.h"

namespace zf {

void switchLight(GameObject* light, bool on) {
    if (light) light->setActive(on);
}

} // namespace zf
