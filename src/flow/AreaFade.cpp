/*
 * Moves the player between areas in three steps that the caller drives: begin() once, darken()
 * once a frame until it answers true, then arrive(). The class keeps no state; the fade lives in
 * the caller's flags and in the overlay's opacity.
 */
#include "flow/AreaFade.h"

#include <string>

#include "flow/GameplayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

void AreaFade::begin(bool& needShowScreen, bool& needHideScreen, OpacityGroup* overlay,
                     FirstPersonController* controller) {
    needShowScreen = true;
    needHideScreen = false;
    if (overlay) overlay->setAlpha(0);
    if (controller) controller->controlEnabled = false;
}

bool AreaFade::darken(OpacityGroup& overlay, GameplayManager* manager, float frameTime) {
    // At 0.5 per second a frame of 0.02 s adds 0.01, so about 100 such frames reach the 1 tested
    // below.
    overlay.setAlpha(overlay.alpha + frameTime * kOpacityPerSecond);
    if (manager && manager->currentWave > 0) manager->StopGame();
    return overlay.alpha >= 1;
}

GameObject* AreaFade::arrive(World& world, int32_t levelIndex, GameplayManager* manager, GameObject* player,
                             FirstPersonController* controller) {
    if (manager) manager->SwitchLevel(levelIndex);
    const std::string name = "Player_Spawn_Level_" + std::to_string(levelIndex);
    GameObject* spawn = world.findIncludingInactive(name);
    if (!spawn) Log::error("area switch: no player spawn point \"" + name + "\"; the player stays where he is");
    if (spawn && player) {
        player->transform().setPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
        // The fall or jump he was in does not come along.
        if (auto* body = player->getComponent<FirstPersonController>()) body->stopMotion();
    }
    // Runs even without a spawn point; otherwise the player would stay frozen after begin().
    if (controller) controller->controlEnabled = true;
    return spawn;
}

} // namespace zf
