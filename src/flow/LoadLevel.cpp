/*
 * Moves the player to another area behind a fade to black. Entering the trigger starts a routine
 * on the overlay, which darkens it frame by frame, calls the switch once it is dark, then clears
 * it. The two flags needShowScreen and needHideScreen carry the phase between the routine and the
 * switch. Without an overlay the switch happens at once.
 */
#include "flow/LoadLevel.h"

#include "flow/AreaFade.h"
#include "flow/GameplayManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(LoadLevel);

// A copy is a passage of its own: it shares neither the fade nor the life of the original.
LoadLevel::LoadLevel(const LoadLevel& other)
    : Component(other), spawnPlayerPoint(other.spawnPlayerPoint), levelIndex(other.levelIndex), sounds(other.sounds),
      player(other.player), blackScreen(other.blackScreen), gameManager(other.gameManager),
      mainAudioSource(other.mainAudioSource), playerController(other.playerController) {}

void LoadLevel::declareFields(FieldVisitor& f) {
    f.field("spawnPlayerPoint", spawnPlayerPoint);
    f.field("levelIndex", levelIndex, FieldLimits::atLeast(0));
    f.field("sounds", sounds);
    f.field("player", player);
    f.field("blackScreen", blackScreen);
    f.field("needShowScreen", needShowScreen);
    f.field("needHideScreen", needHideScreen);
    f.field("gameManager", gameManager);
    f.field("mainAudioSource", mainAudioSource);
    f.field("playerController", playerController);
}

void LoadLevel::start() {
    World& w = world();
    player = w.findWithTag("Player");
    if (GameObject* overlay = w.find("BlackScreen")) blackScreen = overlay->getComponent<OpacityGroup>();
    gameManager = w.findObjectOfType<GameplayManager>();
    playerController = player ? player->getComponent<FirstPersonController>() : nullptr;
    // A source set through the fields wins; the passage's own is only the fallback.
    if (!mainAudioSource) mainAudioSource = gameObject().getComponent<AudioSource>();
    if (!gameManager) Log::error(gameObject().path() + ": no game manager; the passage leads nowhere");
}

void LoadLevel::onTriggerEnter(Collider& other) {
    if (!gameManager) return;
    // Stages 0 to 4 of the tutorial are refused; from stage 5 on the passage works.
    if (gameManager->isTutorial && gameManager->tutorialStage < 5) return;
    Log::info("碰撞");
    if (gameManager->isWave || other.tag() != "Player") return;
    world().system<AdvertService>().signal(AdvertMoment::InGamePause);
    startFade();
}

void LoadLevel::startFade() {
    AreaFade::begin(needShowScreen, needHideScreen, blackScreen, playerController);
    // Stopping the earlier routine keeps two of them from changing the overlay in the same frame.
    // The id is zeroed before the overlay check, so the path without a fade leaves no old id
    // behind.
    if (fade_) world().routines().stop(fade_);
    fade_ = 0;
    if (!blackScreen) {
        Log::error(gameObject().path() + ": no \"BlackScreen\" overlay; the passage switches without a fade");
        switchArea();
        // switchArea() has just asked for clearing, but no routine runs on this path to do it, so
        // the flag is taken back.
        needHideScreen = false;
        return;
    }
    fade_ = blackScreen->startRoutine(fadeRoutine(lifeToken_));
}

void LoadLevel::switchArea() {
    spawnPlayerPoint = AreaFade::arrive(world(), levelIndex, gameManager, player, playerController);
    // The empty check comes first because the random index needs at least one clip to choose from.
    if (mainAudioSource && !sounds.empty()) {
        if (!mainAudioSource->isActiveAndEnabled())
            Log::error(gameObject().path() + ": the arrival sound's source \"" + mainAudioSource->gameObject().path() +
                       "\" is off after the switch; the sound is not heard");
        mainAudioSource->playOneShot(sounds[world().random().index(sounds.size())]);
    }
    needShowScreen = false;
    needHideScreen = true;
}

Routine LoadLevel::fadeRoutine(std::weak_ptr<char> alive) {
    for (;;) {
        co_await nextFrame();
        // The passage may have been destroyed while the routine waited, so this test must come
        // before any member is touched. The token is held weakly, so the routine does not prolong
        // the passage's life.
        if (alive.expired()) co_return;
        const float frameTime = world().clock().deltaTime();
        if (needShowScreen) {
            // switchArea() swaps the flags, so the next frame goes past this branch to the
            // clearing below.
            if (AreaFade::darken(*blackScreen, gameManager, frameTime)) switchArea();
            continue;
        }
        // Fading out ends once clear: at once after a switch into a playing area, which cleared
        // the overlay itself, or when another fade has started from clear.
        if (!needHideScreen) break;
        // Scaled by frame time, so clearing takes about the same time at 30 and at 120 frames per
        // second.
        blackScreen->setAlpha(blackScreen->alpha - frameTime * AreaFade::kOpacityPerSecond);
        if (blackScreen->alpha <= 0) break;
    }
    // Both ways out of the loop end here; the zero id keeps the next startFade() from stopping a
    // routine that has already ended.
    needHideScreen = false;
    fade_ = 0;
}

} // namespace zf
