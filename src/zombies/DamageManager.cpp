/*
 * Holds health as a number that blows and heals change at once, while the consequences wait for
 * update. There the bar, the low-health effects and death are worked out from currentHP. Dead does
 * its full work once per life, guarded by isDead, and for a zombie ends in AfterDead, which pays
 * the reward. An attacker's force and explosion fields must therefore be set before the update
 * that finds health at 0. start opens a life, and RestartZombie runs it again when a spawn point
 * reuses a zombie.
 */
#include "zombies/DamageManager.h"

#include <cmath>

#include "flow/GameplayManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/SaturatingMath.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "ui/GUIManager.h"
#include "zombies/HitFlinch.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"
#include "zombies/ZombieKind.h"

namespace zf {

ZF_REGISTER_COMPONENT(DamageManager);
ZF_REGISTER_MESSAGE(DamageManager, Dead);
ZF_REGISTER_MESSAGE(DamageManager, AfterDead);
ZF_REGISTER_MESSAGE(DamageManager, RestartZombie);

namespace {

constexpr float kFarAway = 120;        // unseen zombies beyond this are switched off
constexpr float kDeathRoll = 80;       // degrees the dead player's view tips over
constexpr float kDeathHeight = 0.6f;   // the dead player's eye height

OpacityGroup* groupNamed(World& world, const char* name) {
    GameObject* o = world.find(name);
    return o ? o->getComponent<OpacityGroup>() : nullptr;
}

// Returns a pointer into the caller's list, valid while that list is unchanged, or nullptr for an
// empty one, so callers must test it.
const std::string* pick(World& world, const std::vector<std::string>& clips) {
    if (clips.empty()) return nullptr;
    return &clips[world.random().index(clips.size())];
}

/// The roll of a local rotation in -180..180 degrees.
float rollOf(const Quat& q) {
    // An angle of 350 becomes -10, so a slight tilt the other way still counts as below
    // kDeathRoll.
    float z = eulerFromQuat(q).z;
    return z > 180 ? z - 360 : z;
}

} // namespace

void DamageManager::declareFields(FieldVisitor& f) {
    f.field("HP", HP, FieldLimits::atLeast(0));
    f.field("currentHP", currentHP);
    f.field("barHP", barHP);
    f.field("barBG", barBG);
    f.field("isPlayer", isPlayer);
    f.field("healSound", healSound);
    f.field("heartbeatSound", heartbeatSound);
    f.field("money", money, FieldLimits::atLeast(0));
    f.field("zombieLevel", zombieLevel, FieldLimits::between(1, 3));
    f.field("addMoneyText", addMoneyText);
    f.field("deadSound", deadSound);
    f.field("isDead", isDead);
    f.field("maxHP", maxHP);
    f.field("tempHP", tempHP);
    f.field("gameManager", gameManager);
    f.field("redScreen", redScreen);
    f.field("player", player);
    f.field("_ai", _ai);
    f.field("_character", _character);
    f.field("_controller", _controller);
    f.field("ragdollZombie", ragdollZombie);
    f.field("render", render);
    f.field("mainAudioSource", mainAudioSource);
    f.field("damageForce", damageForce);
    f.field("damageExplosion", damageExplosion);
    f.field("explosionForce", explosionForce);
    f.field("explosionPosition", explosionPosition);
    f.field("explosionRadius", explosionRadius);
    f.field("guiManager", guiManager);
    f.field("cloneText", cloneText);
    f.field("arrowMedic", arrowMedic);
    f.field("shown", shown);
    f.field("showArrow", showArrow);
    f.field("zombieKillCountWave", zombieKillCountWave);
}

// These lookups are not repeated by RestartZombie, so they serve all lives of a reused zombie.
// Some may find nothing, which is why later uses test the pointers.
void DamageManager::awake() {
    World& w = world();
    if (isPlayer) {
        guiManager = w.findObjectOfType<GUIManager>();
        redScreen = groupNamed(w, "RedScreen");
        arrowMedic = groupNamed(w, "ArrowMedic");
    } else {
        player = w.findWithTag("Player");
        flinch_ = gameObject().getComponent<HitFlinch>();
    }
    mainAudioSource = gameObject().getComponent<AudioSource>();
    gameManager = w.findObjectOfType<GameplayManager>();
}

void DamageManager::start() {
    float startingHP = HP;
    if (isPlayer) {
        _character = gameObject().getComponent<CharacterController>();
        _controller = gameObject().getComponent<FirstPersonController>();
    } else {
        _ai = gameObject().getComponent<SmartZombieAI>();
        ragdollZombie = gameObject().getComponent<RagdollZombie>();
        render = gameObject().getComponentInChildren<MeshRenderer>(true);
        // The factors are applied to HP and money in place: they pile up over the object's lives.
        money = saturatingAdd(money, world().random().range(-10, 10));
        const GameplayManager::ScaleFactor health = GameplayManager::factorOf(gameManager, GameplayManager::Scaled::Health);
        const GameplayManager::ScaleFactor reward = GameplayManager::factorOf(gameManager, GameplayManager::Scaled::Money);
        // With HP 100 and factors 1.2 and 1.5 this life starts at 180; a restart with the same
        // factors would start from 180 and give 324.
        HP = HP * health.wave * health.area;
        // The product is taken in double and cut to a whole number only at the end: money 12 with
        // factors 1.5 and 1.1 gives 19.8, stored as 19. The random part was added before, so it is
        // scaled as well.
        money = truncatedInt32(static_cast<double>(reward.wave) * money * reward.area);
        startingHP = HP;
    }
    // Clearing this lets Dead do its full work again in the new life.
    isDead = false;
    maxHP = currentHP = startingHP;
}

void DamageManager::update() {
    // Runs every frame while health is 0: the first call to Dead carries out the death, later ones
    // only wait for a zombie's body to go out of sight. Clamping first keeps the bar from getting
    // a negative width.
    if (currentHP <= 0) {
        currentHP = 0;
        Dead();
        // Dead may have switched the object off, and then nothing below should touch it this
        // frame.
        if (!gameObject().activeInHierarchy()) return;
    }
    // The bar is rescaled only when health differs from what it last showed. With a background
    // scale of 2, maxHP 200 and currentHP 50 the bar gets 2 / 200 * 50 = 0.5. The maxHP test
    // prevents a division by zero.
    if (currentHP != tempHP && barHP && barBG && maxHP > 0) {
        Vec3 scale = barHP->transform().localScale();
        scale.x = barBG->transform().localScale().x / maxHP * currentHP;
        barHP->transform().setLocalScale(scale);
        tempHP = currentHP;
    }
    if (isPlayer) {
        const float dt = world().clock().deltaTime();
        if (currentHP <= 40) {
            // The overlay strengthens as health falls: 0.25 at 40, 0.5 at 20, 1 at 10. Zero health
            // is handled apart because it would be the divisor.
            if (redScreen) redScreen->setAlpha(currentHP > 0 ? 10 / currentHP : 1);
            beatHeart(dt);
            // showArrow remembers the state, so the arrow's alpha is written only when health
            // crosses 40.
            if (!showArrow) {
                if (arrowMedic) arrowMedic->alpha = 1;
                showArrow = true;
            }
        } else {
            // With no wait left over, the next drop to 40 or below beats in its first frame.
            heartbeatWait_ = 0;
            if (redScreen) redScreen->alpha = 0;
            if (showArrow) {
                if (arrowMedic) arrowMedic->alpha = 0;
                showArrow = false;
            }
        }
        if (isDead) {
            // Dead set isDead earlier in this same update, and shown keeps GameOver from being
            // called again in later frames.
            if (!shown) {
                if (gameManager) gameManager->GameOver();
                shown = true;
            }
            Transform& t = transform();
            if (rollOf(t.localRotation()) <= kDeathRoll) {
                Vec3 angles = eulerFromQuat(t.localRotation());
                angles.z = kDeathRoll;
                // Each frame covers a share 2 * dt of the remaining turn, 4% at dt 0.02, so the
                // fall slows towards its end. The cap of 1 stops a long frame from overshooting.
                // The height below eases in the same way, with x and z kept.
                t.setLocalRotation(glm::slerp(t.localRotation(), quatFromEuler(angles), std::min(1.0f, 2 * dt)));
                Vec3 lowered = t.localPosition();
                lowered.y = kDeathHeight;
                t.setLocalPosition(glm::mix(t.localPosition(), lowered, std::min(1.0f, 2 * dt)));
            }
        }
        return;
    }
    // A zombie nobody sees, far from the player, leaves play (alive or dead) and the wave is recounted.
    // Distance first: the visibility test is the costlier of the two.
    if (render && player && glm::distance(transform().position(), player->transform().position()) > kFarAway &&
        !render->isVisible()) {
        // zombiesCount is not lowered here, so a living zombie that leaves is still owed to the
        // wave and a spawn point can send out another in its place.
        gameObject().setActive(false);
        if (gameManager) gameManager->needPause = true;
    }
}

void DamageManager::ApplyDamage(float damage) {
    // Blows landing after the fatal one, even before update has noticed the death, change nothing.
    if (currentHP <= 0) return;
    currentHP -= damage;
    if (!isPlayer && _ai && player) {
        // The target is where the player stands at the moment of the blow, so a hit draws the
        // zombie there.
        _ai->targetPosition = player->transform().position();
        _ai->isHumanTarget = true;
    }
    // Every blow shows, whatever dealt it; the way from the player is the blow's way near enough.
    if (flinch_ && player)
        flinch_->Flinch(transform().position() - player->transform().position(), HitFlinch::Part::Body);
}

void DamageManager::beatHeart(float dt) {
    if (currentHP <= 0 || heartbeatSound.empty() || !mainAudioSource) return;
    heartbeatWait_ -= dt;
    if (heartbeatWait_ > 0) return;
    mainAudioSource->playOneShot(heartbeatSound);
    // The wait shrinks with health: 1 second at 40, 0.775 at 20, close to 0.55 near 0.
    heartbeatWait_ = kFastBeat + (kSlowBeat - kFastBeat) * std::clamp(currentHP / 40, 0.0f, 1.0f);
}

// Returns false, with no sound, when health is full or already gone, so the dead cannot be revived
// this way. The result is capped afterwards: 90 plus 30 with maxHP 100 ends at 100.
bool DamageManager::HealPlayer(int32_t healthPoint) {
    if (currentHP <= 0 || currentHP >= maxHP) return false;
    currentHP += static_cast<float>(healthPoint);
    if (mainAudioSource)
        if (const std::string* clip = pick(world(), healSound)) mainAudioSource->playOneShot(*clip);
    currentHP = std::min(currentHP, maxHP);
    return true;
}

void DamageManager::Dead() {
    World& w = world();
    if (isDead) {
        // A dead zombie's body stays while it can be seen and goes in the first frame it cannot,
        // at whatever distance.
        if (!isPlayer && render && !render->isVisible()) gameObject().setActive(false);
        return;
    }
    isDead = true;
    if (isPlayer) {
        if (GameObject* itemsCamera = w.find("ItemsCamera")) itemsCamera->setActive(false);
        if (_character) _character->setEnabled(false);
        if (_controller) _controller->setEnabled(false);
        if (guiManager) guiManager->HideGUI(true);
        Preferences& prefs = w.preferences();
        prefs.setInt("SessionDeathNumber", saturatingAdd(prefs.getInt("SessionDeathNumber"), 1));
        return;
    }
    if (gameManager && gameManager->currentWave >= 1 && gameManager->currentWave <= 3) {
        Preferences& prefs = w.preferences();
        // Counts on from the saved number, not from this object's field, so kills by different
        // zombies add up.
        zombieKillCountWave = saturatingAdd(prefs.getInt("ZombieKillCountWave"), 1);
        prefs.setInt("ZombieKillCountWave", zombieKillCountWave);
    }
    if (ragdollZombie) ragdollZombie->RagdollEnable();
    if (gameManager) {
        // The level is tested before it is turned into an index into zombiesCount. With a bad
        // level the count stays as it was, but the recount below is still requested.
        if (SpawnLevel::isValid(zombieLevel)) gameManager->zombiesCount[SpawnLevel::waveType(zombieLevel)] -= 1;
        else Log::error(gameObject().path() + ": zombieLevel " + std::to_string(zombieLevel) + " is not 1, 2 or 3");
        gameManager->needPause = true;
    }
    if (ragdollZombie) {
        // The attacker's last settings choose the push: an explosion acts from its centre within
        // its radius, another hit along damageForce.
        if (damageExplosion) ragdollZombie->RagdollForce(explosionForce, explosionPosition, explosionRadius, 3);
        else ragdollZombie->RagdollForce(damageForce);
    }
    if (mainAudioSource)
        if (const std::string* clip = pick(w, deadSound)) mainAudioSource->playOneShot(*clip);
    AfterDead();
}

// Money, score and kill are credited first, so a scene without the canvas, the anchor or the text
// template loses only the floating text.
void DamageManager::AfterDead() {
    World& w = world();
    if (gameManager) {
        gameManager->AddMoney(money);
        gameManager->AddScore(static_cast<float>(money));
        gameManager->AddKill();
    }
    GameObject* canvas = w.find("Canvas");
    GameObject* addPosition = w.find("AddPosition");
    if (!canvas || !addPosition || !addMoneyText) return;
    // The small random shift keeps the texts of kills close together from lying exactly on top of
    // each other.
    const Vec3 offset{w.random().range(-0.5f, 0.5f), w.random().range(-0.5f, 0.5f), 0};
    cloneText = &w.instantiate(*addMoneyText, addPosition->transform().position() + offset,
                               canvas->transform().rotation(), &canvas->transform());
    if (Label* label = cloneText->getComponentInChildren<Label>(true)) label->text = "+" + std::to_string(money);
}

// The order matters: start is what looks up _ai, so before it runs the pointer may still be null.
void DamageManager::RestartZombie() {
    start();
    if (_ai) _ai->start();
}

} // namespace zf
