/*
 * Runs a held weapon that may be a hitscan gun, a shotgun, a projectile launcher, a melee weapon
 * or a grenade. Each frame AnimationCheck copies the animator's states into flags, and those
 * flags, with the ammunition counts, decide whether the trigger fires, throws, swings or reloads.
 * Hitscan shots, pellets and swings end in processHit, which pushes bodies, leaves impact marks
 * and hurts zombies. RefillAmmo shares the rounds out between magazine and pack and saves them.
 * Flashes, casings and throws run as timed routines, so onDisable has to undo what they leave half
 * done.
 */
#include "weapons/ArmControllerScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "items/ItemData.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/HitMarker.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Preferences.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/GasTankScript.h"
#include "weapons/WeaponCheck.h"
#include "zombies/DamageManager.h"
#include "zombies/HitFlinch.h"
#include "zombies/RagdollZombie.h"

namespace zf {

ZF_REGISTER_COMPONENT(ArmControllerScript);
// This class calls neither method itself; both are reached by message. Reload starts the animation
// and the sound, but the rounds move when ReloadFinish arrives, and a swing strikes when MeleeHit
// arrives.
ZF_REGISTER_MESSAGE(ArmControllerScript, ReloadFinish);
ZF_REGISTER_MESSAGE(ArmControllerScript, MeleeHit);

namespace {

constexpr float kHoldWindow = 0.5f;        // a gated shot within this keeps continuous fire going
constexpr float kMuzzleFlashTime = 0.02f;
constexpr float kRunBlend = 0.2f;
constexpr float kBulletDeathPush = 20;     // bullets throw a killed body far
constexpr float kMeleeDeathPush = 2;       // a swing only knocks it over
constexpr float kPelletReach = 15;         // pellet cone: spreadSize across at this depth
constexpr float kFullTurn = 6.2831855f;
const Vec3 kWorldDown{0, -1, 0};
constexpr int kSweepSamples = 8;           // steps of a swing's reach checked after a start inside
constexpr float kTouching = 1e-4f;

/// The shortest rotation that turns from onto to (both unit length).
Quat fromToRotation(const Vec3& from, const Vec3& to) {
    // The quaternion (1 + dot, cross) stands for half the angle once it is normalised, so the turn
    // needs no trigonometry. From (0, 0, 1) to (1, 0, 0) it is (1; 0, 1, 0), a quarter turn about
    // Y. For opposite directions both parts go to zero, so a half turn about a perpendicular axis
    // is used instead, with a second choice of axis when from is itself vertical.
    const float d = glm::dot(from, to);
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(kUp, from);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(kRight, from);
        return angleAxis(180, axis);
    }
    return glm::normalize(Quat(1 + d, glm::cross(from, to)));
}

/// A turn about an axis; none when the axis vanished (the direction lies along it).
Quat turnAbout(float degrees, const Vec3& axis) {
    if (glm::length(axis) < 1e-6f) return Quat(1, 0, 0, 0);
    return angleAxis(degrees, axis);
}

MeshRenderer* rendererOf(GameObject* object) {
    if (!object) return nullptr;
    if (auto* own = object->getComponent<MeshRenderer>()) return own;
    return object->getComponentInChildren<MeshRenderer>(true);
}

void setActiveIfSet(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

void playParticles(bool wanted, ParticleSystem* particles) {
    if (wanted && particles) particles->Play();
}

} // namespace

ArmControllerScript::ArmControllerScript() {
    if (World* w = World::current()) w->system<WeaponCheck>();
}

// ---- Fields -----------------------------------------------------------------------------------

void ArmControllerScript::meleeSettings::declareFields(FieldVisitor& f) {
    f.field("isMeleeWeapon", isMeleeWeapon);
    f.field("hitDistance", hitDistance, FieldLimits::atLeast(0));
    f.field("hitRadius", hitRadius, FieldLimits::atLeast(0));
}

void ArmControllerScript::shootSettings::declareFields(FieldVisitor& f) {
    f.field("automaticFire", automaticFire);
    f.field("fireRate", fireRate, FieldLimits::atLeast(0));
    f.field("accuracyAimed", accuracyAimed, FieldLimits::between(0, 1).clamped());
    f.field("accuracyNorm", accuracyNorm, FieldLimits::between(0, 1).clamped());
    f.field("accuracyMin", accuracyMin, FieldLimits::between(0, 1).clamped());
    f.field("maxAngle", maxAngle, FieldLimits::between(0, 180));
    f.field("bulletDistance", bulletDistance, FieldLimits::atLeast(0));
    f.field("bulletForce", bulletForce, FieldLimits::atLeast(0));
    f.field("useShotgunSpread", useShotgunSpread);
    f.field("spreadSize", spreadSize, FieldLimits::atLeast(0));
    f.field("pellets", pellets, FieldLimits::atLeast(0));
    f.field("projectileWeapon", projectileWeapon);
    f.field("projectile", projectile);
    f.field("currentProjectile", currentProjectile);
    f.field("reloadTime", reloadTime, FieldLimits::atLeast(0));
    f.field("grenade", grenade);
    f.field("throwDelay", throwDelay, FieldLimits::atLeast(0));
    f.field("hideGrenadeTimer", hideGrenadeTimer, FieldLimits::atLeast(0));
    f.field("showGrenadeTimer", showGrenadeTimer, FieldLimits::atLeast(0));
}

void ArmControllerScript::reloadSettings::declareFields(FieldVisitor& f) {
    f.field("casingOnReload", casingOnReload);
    f.field("casingDelay", casingDelay, FieldLimits::atLeast(0));
    f.field("hasBulletInMag", hasBulletInMag);
    f.field("bulletInMag", bulletInMag);
    f.field("enableBulletTimer", enableBulletTimer, FieldLimits::atLeast(0));
    f.field("usesInsert", usesInsert);
}

void ArmControllerScript::impactTags::declareFields(FieldVisitor& f) {
    ExplosionSurfaceTags::declareFields(f);
    f.tag("enemyImpactStaticTag", enemyImpactStaticTag);
}

void ArmControllerScript::components::declareFields(FieldVisitor& f) {
    f.field("useMuzzleflash", useMuzzleflash);
    f.field("sideMuzzle", sideMuzzle);
    f.field("topMuzzle", topMuzzle);
    f.field("frontMuzzle", frontMuzzle);
    f.field("muzzleflashSideSprites", muzzleflashSideSprites);
    f.field("useLightFlash", useLightFlash);
    f.field("lightFlash", lightFlash);
    f.field("playSmoke", playSmoke);
    f.field("smokeParticles", smokeParticles);
    f.field("playSparks", playSparks);
    f.field("sparkParticles", sparkParticles);
    f.field("playTracers", playTracers);
    f.field("bulletTracerParticles", bulletTracerParticles);
    f.field("weaponTrail", weaponTrail);
}

void ArmControllerScript::templates::declareFields(FieldVisitor& f) {
    f.field("casingTemplate", casingTemplate);
    f.field("metalImpactStaticTemplate", metalImpactStaticTemplate);
    f.field("metalImpactTemplate", metalImpactTemplate);
    f.field("woodImpactStaticTemplate", woodImpactStaticTemplate);
    f.field("woodImpactTemplate", woodImpactTemplate);
    f.field("concreteImpactStaticTemplate", concreteImpactStaticTemplate);
    f.field("concreteImpactTemplate", concreteImpactTemplate);
    f.field("dirtImpactStaticTemplate", dirtImpactStaticTemplate);
    f.field("dirtImpactTemplate", dirtImpactTemplate);
    f.field("enemyImpactTemplate", enemyImpactTemplate);
}

void ArmControllerScript::spawnpoints::declareFields(FieldVisitor& f) {
    f.field("casingSpawnPoints", casingSpawnPoints);
    f.field("bulletSpawnPoint", bulletSpawnPoint);
}

void ArmControllerScript::audioClips::declareFields(FieldVisitor& f) {
    f.field("mainAudioSource", mainAudioSource);
    f.field("reloadAudioSource", reloadAudioSource);
    f.field("shootSound", shootSound);
    f.field("reloadSound", reloadSound);
    f.field("noBulletSound", noBulletSound);
}

void ArmControllerScript::declareFields(FieldVisitor& f) {
    f.field("anim", anim);
    f.field("isReloading", isReloading);
    f.field("outOfAmmo", outOfAmmo);
    f.field("isShooting", isShooting);
    f.field("isAimShooting", isAimShooting);
    f.field("isHolding", isHolding);
    f.field("isDrawing", isDrawing);
    f.field("isRunning", isRunning);
    f.field("isJumping", isJumping);
    f.field("isAimNeed", isAimNeed);
    f.field("isMeleeAttacking", isMeleeAttacking);
    f.field("isGrenadeReloading", isGrenadeReloading);
    f.field("randomAttackAnim", randomAttackAnim);
    f.field("lastFired", lastFired);
    f.field("holdTime", holdTime);
    f.field("currentAmmoInMag", currentAmmoInMag, FieldLimits::atLeast(0));
    f.field("currentAmmoInPack", currentAmmoInPack, FieldLimits::atLeast(0));
    f.field("damage", damage, FieldLimits::atLeast(0));
    f.field("maxAmmoInMag", maxAmmoInMag, FieldLimits::atLeast(0));
    f.field("maxAmmoInPack", maxAmmoInPack);
    f.field("meleeSettings", MeleeSettings);
    f.field("shootSettings", ShootSettings);
    f.field("reloadSettings", ReloadSettings);
    f.field("impactTags", ImpactTags);
    f.field("components", Components);
    f.field("templates", Templates);
    f.field("spawnpoints", Spawnpoints);
    f.field("audioClips", AudioClips);
    f.field("playerInput", playerInput);
    f.field("playerController", playerController);
    f.field("damageManager", damageManager);
    f.field("itemData", itemData);
}

// ---- Creation and frame step ------------------------------------------------------------------

void ArmControllerScript::awake() {
    anim = gameObject().getComponent<Animator>();
    if (!anim) reportOnce("has no Animator: the arms cannot animate");
    findPlayerControls();
    if (isHitScan()) setMuzzleFlashVisible(false);
    if (!isMelee() && !isGrenade()) setLightFlash(false);
    if (isMelee()) setActiveIfSet(Components.weaponTrail, false);
    // With a magazine size of 0, RefillAmmo puts the whole total in the pack, and fireBlocked
    // holds at a magazine count of 0.
    if (maxAmmoInMag < 1) reportOnce("holds less than one round (maxAmmoInMag): it never fires");
    // The first throw waits until the arms have been idle once.
    if (isGrenade()) isGrenadeReloading = true;
}

void ArmControllerScript::start() {
    // The player may have come to life after the weapon: look once more before the first frame.
    findPlayerControls();
    if (!playerInput) reportOnce("found no PlayerInput: the weapon ignores the controls");
}

void ArmControllerScript::findPlayerControls() {
    if (!playerInput) playerInput = world().findObjectOfType<PlayerInput>();
    if (!playerController) playerController = world().findObjectOfType<FirstPersonController>();
    if (!hitMarker) hitMarker = world().findObjectOfType<HitMarker>(true);
}

void ArmControllerScript::update() {
    // Runs first so that the steps below judge this frame's animator state. checkEmptyMagazine
    // comes after the shots because it has to see the rounds they spent, and emptyClick after that
    // because it reads outOfAmmo.
    AnimationCheck();
    pressFire();
    fireAutomatically();
    updateHoldTime();
    updateAim();
    throwGrenade();
    manualReload();
    updateRunBlend();
    jump();
    checkEmptyMagazine();
    emptyClick();
}

void ArmControllerScript::onDisable() {
    // A weapon put away mid-shot stops its sequences; nothing may stay lit or hidden.
    if (isHitScan()) setMuzzleFlashVisible(false);
    if (!isMelee() && !isGrenade()) setLightFlash(false);
    // BulletInMagTimer may have been stopped before it could show the bullets again.
    if (ReloadSettings.hasBulletInMag) setBulletsInMagVisible(true);
    if (throwUnderway_) {
        // The grenade never left the hand: it goes back into the count.
        throwUnderway_ = false;
        // Thrown from a magazine of 3, the count stands at 2 here and goes back to 3. RefillAmmo
        // also saves, which replaces the lower count spendRound had stored.
        currentAmmoInMag += 1;
        RefillAmmo();
    }
    // HideGrenadeTimer or ProjectileShoot may have stopped with the mesh hidden, so its visibility
    // is set afresh from the rounds left.
    if (isGrenade()) setHeldProjectileVisible(currentAmmoInMag > 0);
    if (isProjectile()) setHeldProjectileVisible(currentAmmoInMag + currentAmmoInPack > 0);
}

void ArmControllerScript::pressFire() {
    // Ordinary guns are spaced by fireRate in gatedShot; shotgun and projectile shots do not
    // consult it and wait instead for fireBlocked to clear, which includes the fire animation
    // ending.
    if (!shootHeld() || ShootSettings.automaticFire || fireBlocked()) return;
    if (ShootSettings.useShotgunSpread) ShotgunShoot();
    if (isProjectile()) startRoutine(ProjectileShoot());
    else if (!ShootSettings.useShotgunSpread && !isMelee() && !isGrenade()) gatedShot();
    // A swing needs a magazine count of at least 1 to pass fireBlocked. InitAmmo supplies that
    // unit, and swings do not spend it.
    if (isMelee()) startMeleeAttack();
}

void ArmControllerScript::fireAutomatically() {
    if (shootHeld() && ShootSettings.automaticFire && !fireBlocked()) gatedShot();
}

void ArmControllerScript::updateHoldTime() {
    const float now = static_cast<float>(world().clock().time());
    // At 600 rounds a minute the shots are 0.1 s apart, inside the window, so holdTime grows and
    // GetAccuracy falls. At 100 a minute they are 0.6 s apart: the window runs out between shots
    // and each one starts from zero again.
    if (now - lastFired > kHoldWindow) {
        isHolding = false;
        holdTime = 0;
    } else {
        holdTime = isHolding ? holdTime + world().clock().deltaTime() : 0;
    }
}

void ArmControllerScript::updateAim() {
    // This animator flag is the one isAiming reads back, so it also chooses the accuracy and the
    // fire animation.
    if (!isMelee() && !isGrenade() && anim) anim->SetBool("isAiming", zoomToggle());
}

void ArmControllerScript::throwGrenade() {
    if (!shootHeld() || !isGrenade() || isGrenadeReloading || isRunning || isJumping || currentAmmoInMag < 1)
        return;
    isGrenadeReloading = true;
    if (anim) anim->SetTrigger("Throw");
    // The two routines run side by side on separate delays: one releases the grenade, the other
    // hides and shows the one in the hand.
    startRoutine(GrenadeThrow());
    startRoutine(HideGrenadeTimer());
}

void ArmControllerScript::manualReload() {
    if (playerInput && playerInput->reloadReleased() && !isReloading && isHitScan() && currentAmmoInPack >= 1)
        Reload();
}

void ArmControllerScript::updateRunBlend() {
    const bool running = playerController && playerController->isRunning;
    if (anim) anim->SetFloat("Run", running ? kRunBlend : 0.0f);
}

void ArmControllerScript::jump() {
    if (playerInput && playerInput->jumpHeld() && !isReloading && !isGrenadeReloading && anim) anim->Play("Jump");
}

void ArmControllerScript::checkEmptyMagazine() {
    // A magazine below zero (a damaged save) counts as empty rather than as loaded.
    outOfAmmo = currentAmmoInMag <= 0;
    // Without room for a round a reload could never end: it would start again every time.
    if (outOfAmmo && !isMelee() && !isGrenade() && !isReloading && currentAmmoInPack >= 1 && maxAmmoInMag >= 1)
        Reload();
}

void ArmControllerScript::emptyClick() {
    AudioSource* source = AudioClips.reloadAudioSource;
    // The click shares its source with the reload sound, so it waits for that to finish, and a
    // held trigger repeats it once the last click has ended rather than in each frame.
    if (!source || source->isPlaying() || isMelee() || isGrenade() || !shootHeld() || !outOfAmmo ||
        currentAmmoInPack != 0)
        return;
    source->clip = AudioClips.noBulletSound;
    source->play();
}

bool ArmControllerScript::fireBlocked() const {
    // The magazine count is checked too: outOfAmmo is only set at the end of a frame.
    return isReloading || outOfAmmo || isShooting || isAimShooting || isRunning || isJumping ||
           currentAmmoInMag < 1;
}

void ArmControllerScript::gatedShot() {
    const float now = static_cast<float>(world().clock().time());
    const float fireRate = ShootSettings.fireRate;
    // fireRate is in rounds per minute: 600 gives 60 / 600, so more than 0.1 s must pass between
    // shots. A rate of 0 means no shots and is caught before the division.
    if (fireRate <= 0 || now - lastFired <= 60 / fireRate) return;
    Shoot();
    lastFired = now;
    isHolding = true;
}

void ArmControllerScript::startMeleeAttack() {
    static const char* const kAttacks[] = {"Attack 1", "Attack 2", "Attack 3"};
    // The indexing below relies on range leaving out its upper end: 1, 2 and 3 become entries 0, 1
    // and 2.
    randomAttackAnim = world().random().range(1, 4);
    AudioSource* source = AudioClips.mainAudioSource;
    // A swing also waits for the last swing's sound, since isMeleeAttacking is not set until
    // AnimationCheck sees the attack state in a later frame.
    if ((source && source->isPlaying()) || isMeleeAttacking || isDrawing) return;
    if (anim) anim->SetTrigger(kAttacks[randomAttackAnim - 1]);
    playShootSound();
}

// ---- Animation state --------------------------------------------------------------------------

void ArmControllerScript::AnimationCheck() {
    isShooting = stateIs("Fire");
    isAimShooting = stateIs("Aim Fire");
    isRunning = stateIs("Run");
    isJumping = stateIs("Jump");
    isDrawing = stateIs("Draw");
    const bool idle = stateIs("Idle");
    const bool insert = ReloadSettings.usesInsert;
    // With usesInsert a reload lasts, once begun, until the arms reach Idle, whatever states come
    // between. Without it the reload ends as soon as the animator leaves Reload.
    if (insert && idle) isReloading = false;
    if (isGrenade() && idle) isGrenadeReloading = false;
    if (stateIs("Reload")) {
        isReloading = true;
        // Zoom is switched off in each frame of the reload, so the wish to aim is kept in
        // isAimNeed. Once true it is not read again, or the second frame would overwrite it with
        // the false set in the first.
        if (!isAimNeed) isAimNeed = zoomToggle();
        setZoomToggle(false);
    } else if (!insert || !isReloading) {
        if (!insert) isReloading = false;
        // The reload is over: the remembered zoom is given back once, and clearing the flag leaves
        // the player free to switch it off afterwards.
        if (isAimNeed) {
            setZoomToggle(true);
            isAimNeed = false;
        }
    }
    if (isMelee()) {
        isMeleeAttacking = stateIs("Attack 1") || stateIs("Attack 2") || stateIs("Attack 3");
        setActiveIfSet(Components.weaponTrail, isMeleeAttacking);
    }
}

bool ArmControllerScript::stateIs(const char* state) const { return anim && anim->isInState(state, 0); }

bool ArmControllerScript::isAiming() const { return anim && anim->GetBool("isAiming"); }

bool ArmControllerScript::shootHeld() const { return playerInput && playerInput->shootHeld(); }

bool ArmControllerScript::zoomToggle() const { return playerInput && playerInput->zoomToggle(); }

void ArmControllerScript::setZoomToggle(bool on) {
    if (playerInput) playerInput->setZoomToggle(on);
}

// ---- Ammunition -------------------------------------------------------------------------------

void ArmControllerScript::InitAmmo() {
    itemData = gameObject().getComponent<ItemData>();
    if (!itemData) {
        reportOnce("has no ItemData: its ammunition is neither sized nor saved");
        return;
    }
    // With maxUnit 5, maxUnitStart 2 and a magazine of 30, the limit is 150 and the pack starts at
    // 60; from an empty magazine RefillAmmo then makes that 30 loaded and 30 spare. AddMag applies
    // the 150 to magazine and pack together.
    maxAmmoInPack = isMelee() ? 1 : itemData->maxUnit * maxAmmoInMag;
    currentAmmoInPack = isMelee() ? 1 : itemData->maxUnitStart * maxAmmoInMag;
    if (!isMelee()) {
        Preferences& prefs = world().preferences();
        const std::string id = std::to_string(itemData->itemID);
        // Saved counts, kept under the item's id, replace the starting ones; either key may be
        // missing on its own.
        if (prefs.hasKey("CurrentAmmoInMag" + id)) currentAmmoInMag = prefs.getInt("CurrentAmmoInMag" + id);
        if (prefs.hasKey("CurrentAmmoInPack" + id)) currentAmmoInPack = prefs.getInt("CurrentAmmoInPack" + id);
    }
    RefillAmmo();
}

void ArmControllerScript::RefillAmmo() {
    // A negative total (a damaged save) is taken as none rather than a negative magazine.
    const int32_t total = std::max(0, currentAmmoInPack + std::max(0, currentAmmoInMag));
    // 7 loaded and 40 spare with a magazine of 30 make 47, shared out as 30 and 17; a total of 12
    // gives 12 and 0. The total is kept, so calling this again changes nothing.
    currentAmmoInMag = std::min(total, maxAmmoInMag);
    currentAmmoInPack = total - currentAmmoInMag;
    if (currentAmmoInMag >= 1 && isGrenade()) setHeldProjectileVisible(true);
    saveAmmo();
}

void ArmControllerScript::AddMag() {
    RefillAmmo();
    // A limit of 150 with 30 loaded and 100 spare has room: a further 30 would make 160, so the
    // pack is cut to 120. At the limit already, nothing is added.
    if (currentAmmoInMag + currentAmmoInPack < maxAmmoInPack) {
        currentAmmoInPack += maxAmmoInMag;
        // Capped against what the magazine really holds, so a part-full magazine keeps its unit.
        if (currentAmmoInMag + currentAmmoInPack > maxAmmoInPack)
            currentAmmoInPack = maxAmmoInPack - currentAmmoInMag;
    }
    RefillAmmo();
}

void ArmControllerScript::Reload() {
    if (!isMelee() && !isGrenade() && anim) anim->Play("Reload");
    playReloadSound();
    if (ReloadSettings.casingOnReload) startRoutine(CasingDelay());
    // The bullets are hidden when the magazine was empty; a reload with rounds left keeps them in
    // sight.
    if (outOfAmmo && ReloadSettings.hasBulletInMag) {
        setBulletsInMagVisible(false);
        startRoutine(BulletInMagTimer());
    }
}

void ArmControllerScript::ReloadFinish() { RefillAmmo(); }

void ArmControllerScript::spendRound() {
    currentAmmoInMag -= 1;
    // Saved at once, so a game left mid-magazine does not come back with the spent rounds.
    if (itemData) world().preferences().setInt("CurrentAmmoInMag" + std::to_string(itemData->itemID), currentAmmoInMag);
}

void ArmControllerScript::saveAmmo() {
    // RefillAmmo can get here before InitAmmo has run, for example from onDisable, so the ItemData
    // is looked up again. Without one nothing is saved and no error is logged.
    if (!itemData) itemData = gameObject().getComponent<ItemData>();
    if (!itemData) return;
    Preferences& prefs = world().preferences();
    const std::string id = std::to_string(itemData->itemID);
    prefs.setInt("CurrentAmmoInMag" + id, currentAmmoInMag);
    prefs.setInt("CurrentAmmoInPack" + id, currentAmmoInPack);
}

// ---- Shots ------------------------------------------------------------------------------------

void ArmControllerScript::playFireAnimation() {
    if (!anim) return;
    if (isAiming()) anim->SetTrigger("Shoot");
    else anim->Play("Fire");
}

void ArmControllerScript::firePresentation() {
    playFireAnimation();
    // One round is spent per call, however many pellets ShotgunShoot sends out afterwards, and
    // whether or not anything is hit.
    spendRound();
    playShootSound();
    // With casingOnReload set the casings are thrown by Reload instead, so they are not thrown
    // twice.
    if (!ReloadSettings.casingOnReload) startRoutine(CasingDelay());
    startRoutine(MuzzleFlash());
}

void ArmControllerScript::playShootSound() {
    AudioSource* source = AudioClips.mainAudioSource;
    const auto& clips = AudioClips.shootSound;
    if (!source) return;
    if (clips.empty()) {
        reportOnce("has no shootSound clips");
        return;
    }
    source->clip = clips[static_cast<size_t>(world().random().range(0, static_cast<int>(clips.size())))];
    source->play();
}

void ArmControllerScript::playReloadSound() {
    if (AudioSource* source = AudioClips.reloadAudioSource) {
        source->clip = AudioClips.reloadSound;
        source->play();
    }
}

void ArmControllerScript::Shoot() {
    firePresentation();
    const Ray base{transform().position(), transform().forward()};
    // Shots run before updateHoldTime in the frame, so the accuracy here uses the hold time left
    // by the frame before. After a pause longer than kHoldWindow that is 0, and the first shot has
    // the full base accuracy.
    const Ray ray = ReturnFireRayWithAccuracy(base, GetAccuracy());
    RaycastHit hit;
    if (world().system<PhysicsWorld>().Raycast(ray.origin, ray.direction, hit, ShootSettings.bulletDistance,
                                               playerLayerMask))
        processHit(hit, ray.direction, ray.direction, kBulletDeathPush);
}

void ArmControllerScript::ShotgunShoot() {
    firePresentation();
    Vec3 origin = transform().position();
    if (GameObject* spawn = Spawnpoints.bulletSpawnPoint) origin = spawn->transform().position();
    else reportOnce("has no bulletSpawnPoint: pellets leave from the weapon itself");
    Random& random = world().random();
    PhysicsWorld& physics = world().system<PhysicsWorld>();
    for (int32_t i = 0; i < ShootSettings.pellets; ++i) {
        // The pellet crosses a disc of radius spreadSize set kPelletReach ahead: a spreadSize of 2
        // allows up to atan(2 / 15), about 7.6 degrees off the axis. The radius is drawn evenly,
        // not the area, so pellets crowd toward the middle. GetAccuracy plays no part.
        const float r = random.range(0.0f, ShootSettings.spreadSize);
        const float theta = random.range(0.0f, kFullTurn);
        const Vec3 local = glm::normalize(Vec3(r * std::cos(theta), r * std::sin(theta), kPelletReach));
        const Vec3 d = transform().transformDirection(local);
        RaycastHit hit;
        // Each pellet is handled as a hit of its own and carries the weapon's whole damage, not a
        // share of it.
        if (physics.Raycast(origin, d, hit, ShootSettings.bulletDistance, playerLayerMask))
            processHit(hit, d, d, kBulletDeathPush);
    }
}

void ArmControllerScript::MeleeHit() {
    const Ray base{transform().position(), transform().forward()};
    const Ray ray = ReturnFireRayWithAccuracy(base, GetAccuracy());
    RaycastHit hit;
    // The damage direction follows the scattered ray, while the push on a struck body goes
    // straight ahead along the arms.
    if (sweepSphere(ray, hit)) processHit(hit, ray.direction, base.direction, kMeleeDeathPush);
}

bool ArmControllerScript::sweepSphere(const Ray& ray, RaycastHit& hit) {
    PhysicsWorld& physics = world().system<PhysicsWorld>();
    const float radius = MeleeSettings.hitRadius;
    const float reach = MeleeSettings.hitDistance;
    if (!physics.SphereCast(ray.origin, radius, ray.direction, hit, reach, playerLayerMask)) return false;
    // A distance above kTouching means the sphere travelled before it met anything, so the cast's
    // own answer holds.
    if (hit.distance > kTouching) return true;
    // The cast also reports what the sphere starts inside, such as the floor under the arms.
    // A zombie touched at the start, or else the first thing met further on, is what is struck.
    const std::vector<Collider*> startedIn = physics.OverlapSphere(ray.origin, radius, playerLayerMask);
    // The reach is checked at nine places, i from 0 to 8: a reach of 1.6 puts them 0.2 apart. The
    // first place that touches a candidate ends the search, so things nearer the arms win.
    for (int i = 0; i <= kSweepSamples; ++i) {
        const float along = reach * static_cast<float>(i) / kSweepSamples;
        const Vec3 centre = ray.origin + ray.direction * along;
        float nearest = std::numeric_limits<float>::infinity();
        for (Collider* c : physics.OverlapSphere(centre, radius, playerLayerMask)) {
            const bool wasInside = std::find(startedIn.begin(), startedIn.end(), c) != startedIn.end();
            // What the swing began inside is passed over, unless it belongs to a zombie: one
            // standing against the player has to be hit.
            if (wasInside && !isEnemyPart(*c)) continue;
            const Bounds box = c->bounds();
            // The closest point of the bounding box stands in for the true contact point.
            const Vec3 point = glm::clamp(centre, box.min(), box.max());
            const float distance = glm::length(centre - point);
            if (distance >= nearest) continue;
            nearest = distance;
            hit.collider = c;
            hit.rigidbody = c->attachedRigidbody();
            hit.point = point;
            // With the centre inside the box the distance is 0 and has no direction, so the normal
            // faces back along the swing; this also avoids dividing by zero.
            hit.normal = distance > kTouching ? (centre - point) / distance : -ray.direction;
            hit.distance = along;
        }
        if (nearest < std::numeric_limits<float>::infinity()) return true;
    }
    return true; // only what it began inside: that is struck
}

float ArmControllerScript::GetAccuracy() const {
    const auto& s = ShootSettings;
    float base = s.accuracyNorm;
    float floor = s.accuracyMin;
    if (!isMelee() && isAiming()) {
        base = s.accuracyAimed;
        floor = s.accuracyMin + 0.1f;
    }
    // Continuous fire costs 0.1 accuracy per second. From 0.9 with a minimum of 0.5, two seconds
    // give 0.7 and anything past four stays at 0.5; while aiming the floor is 0.1 higher, at 0.6.
    return std::max(base - holdTime / 10, floor);
}

Ray ArmControllerScript::ReturnFireRayWithAccuracy(const Ray& _ray, float _accuracy) {
    const float accuracy = std::clamp(_accuracy, 0.0f, 1.0f);
    // An accuracy of 0.8 with maxAngle 10 lets each of the two angles fall between -2 and 2
    // degrees; an accuracy of 1 leaves the ray as it was.
    const float spread = (1 - accuracy) * ShootSettings.maxAngle;
    const float x = world().random().range(-spread, spread);
    const float y = world().random().range(-spread, spread);
    return {_ray.origin, glm::normalize(RotateByAngles(_ray.direction, {x, y}))};
}

Vec3 ArmControllerScript::RotateByAngles(const Vec3& origin, const Vec2& RotationAngles) {
    // A direction along world down or world right has no axis for that turn: it is left out.
    const Vec3 axis1 = glm::cross(origin, kWorldDown);
    const Vec3 axis2 = glm::cross(origin, kRight);
    // For a direction along +Z, axis1 is +X and axis2 is +Y, so the x angle tilts the shot up or
    // down and the y angle turns it sideways. The right-hand turn of the product acts first.
    const Quat q = turnAbout(RotationAngles.x, axis1) * turnAbout(RotationAngles.y, axis2);
    return q * origin;
}

// ---- Hits -------------------------------------------------------------------------------------

void ArmControllerScript::processHit(const RaycastHit& hit, const Vec3& direction, const Vec3& pushDirection,
                                     float deathPushScale) {
    if (!hit.collider) return;
    Rigidbody* body = hit.rigidbody ? hit.rigidbody : hit.collider->attachedRigidbody();
    GameObject& hitObject = hitObjectOf(*hit.collider);
    const std::string& tag = hitObject.tag;
    const impactTags& tags = ImpactTags;
    const float force = ShootSettings.bulletForce;

    // Objects with the enemy tag are left out here: damageEnemy pushes a dead zombie and stores
    // the force for a living one.
    if (tag != tags.enemyImpactTag && body) body->AddForce(pushDirection * force);
    if (tag == "ExplosiveBarrel") {
        if (auto* barrel = hitObject.getComponent<ExplosiveBarrelScript>()) barrel->explode = true;
        spawnImpact(Templates.metalImpactTemplate, hit);
    }
    if (tag == "GasTank") {
        if (auto* tank = hitObject.getComponent<GasTankScript>()) tank->isHit = true;
        spawnImpact(Templates.metalImpactTemplate, hit);
    }
    if (GameObject* surface = impactTemplateFor(tag)) spawnImpact(surface, hit);
    if (tag == tags.enemyImpactTag || tag == headTag) {
        spawnImpact(Templates.enemyImpactTemplate, hit);
        // hitObject may be the body that holds the struck collider, so the head test asks the
        // collider's own tag.
        damageEnemy(hitObject, hit.collider->gameObject().compareTag(headTag), direction, deathPushScale);
    }
    if (tag == tags.enemyImpactStaticTag) spawnImpact(Templates.enemyImpactTemplate, hit);
}

void ArmControllerScript::damageEnemy(GameObject& hitObject, bool head, const Vec3& direction, float deathPushScale) {
    // The zombie is the nearest holder of a DamageManager: in the game scene zombies live under
    // their area's root, so the hierarchy's root is the area, not the zombie.
    damageManager = hitObject.getComponentInParent<DamageManager>();
    if (!damageManager) return;
    GameObject& root = damageManager->gameObject();
    const Vec3 push = direction * ShootSettings.bulletForce;
    // A zombie already dead takes no damage and shows no hit marker; its ragdoll is pushed,
    // without deathPushScale.
    if (damageManager->isDead) {
        if (auto* ragdoll = root.getComponent<RagdollZombie>()) ragdoll->RagdollForce(push);
        return;
    }
    const int32_t amount = head ? headShotMultiplier * damage : damage;
    damageManager->ApplyDamage(static_cast<float>(amount));
    if (hitMarker) hitMarker->Show(head ? HitMarker::Kind::Head : HitMarker::Kind::Body);
    if (head)
        if (auto* flinch = root.getComponent<HitFlinch>()) flinch->Flinch(direction, HitFlinch::Part::Head);
    // Stored on the DamageManager rather than applied here: with a bulletForce of 50 it is 1000
    // long for a bullet and 100 for a swing. damageExplosion is set along with it, so both
    // describe this latest hit.
    damageManager->damageForce = push * deathPushScale;
    damageManager->damageExplosion = false;
}

GameObject& ArmControllerScript::hitObjectOf(Collider& collider) {
    // Colliders that share a rigidbody answer as that body's object, so the tag tested is the one
    // on the body, not on the part struck.
    Rigidbody* body = collider.attachedRigidbody();
    return body ? body->gameObject() : collider.gameObject();
}

bool ArmControllerScript::isEnemyPart(Collider& collider) const {
    const std::string& tag = hitObjectOf(collider).tag;
    return tag == ImpactTags.enemyImpactTag || tag == headTag;
}

GameObject* ArmControllerScript::impactTemplateFor(const std::string& tag) const {
    const impactTags& tags = ImpactTags;
    const templates& t = Templates;
    // The first match decides, so if two tags hold the same text the earlier line wins. A tag not
    // listed gives null, and processHit then adds no surface mark from here.
    if (tag == tags.metalImpactStaticTag) return t.metalImpactStaticTemplate;
    if (tag == tags.metalImpactTag) return t.metalImpactTemplate;
    if (tag == tags.woodImpactStaticTag) return t.woodImpactStaticTemplate;
    if (tag == tags.woodImpactTag || tag == "Plank") return t.woodImpactTemplate;
    if (tag == tags.concreteImpactStaticTag) return t.concreteImpactStaticTemplate;
    if (tag == tags.concreteImpactTag) return t.concreteImpactTemplate;
    if (tag == tags.dirtImpactStaticTag) return t.dirtImpactStaticTemplate;
    if (tag == tags.dirtImpactTag) return t.dirtImpactTemplate;
    return nullptr;
}

void ArmControllerScript::spawnImpact(GameObject* impactTemplate, const RaycastHit& hit) {
    if (!impactTemplate) return;
    // A hit without a usable normal gets one facing back toward the weapon, since normalising a
    // zero vector would give no valid direction.
    const Vec3 normal = glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : -transform().forward();
    world().instantiate(*impactTemplate, hit.point, fromToRotation(kForward, normal));
}

void ArmControllerScript::spawnAt(GameObject* copyOf, GameObject* place, const char* what) {
    if (!copyOf || !place) {
        reportOnce(std::string("cannot spawn its ") + what + ": template or spawn point missing");
        return;
    }
    world().instantiate(*copyOf, place->transform().position(), place->transform().rotation());
}

// ---- Timed sequences --------------------------------------------------------------------------

Routine ArmControllerScript::MuzzleFlash() {
    const components& c = Components;
    const bool sprites = !isProjectile() && c.useMuzzleflash;
    if (sprites) {
        const auto& list = c.muzzleflashSideSprites;
        Random& random = world().random();
        const auto pick = [&]() -> std::string {
            return list.empty() ? std::string()
                                : list[static_cast<size_t>(random.range(0, static_cast<int>(list.size())))];
        };
        // Drawn separately, so side and top may show different sprites.
        sideMuzzleSprite_ = pick();
        topMuzzleSprite_ = pick();
        setMuzzleFlashVisible(true);
    }
    if (c.useLightFlash) setLightFlash(true);
    playParticles(c.playSmoke, c.smokeParticles);
    playParticles(c.playSparks, c.sparkParticles);
    playParticles(c.playTracers, c.bulletTracerParticles);
    // If the weapon is disabled during this wait the lines below do not run, and onDisable
    // switches the effects off.
    co_await waitSeconds(kMuzzleFlashTime);
    if (sprites) setMuzzleFlashVisible(false);
    if (c.useLightFlash) setLightFlash(false);
}

Routine ArmControllerScript::CasingDelay() {
    co_await waitSeconds(ReloadSettings.casingDelay);
    for (GameObject* point : Spawnpoints.casingSpawnPoints) spawnAt(Templates.casingTemplate, point, "casing");
}

Routine ArmControllerScript::BulletInMagTimer() {
    co_await waitSeconds(ReloadSettings.enableBulletTimer);
    setBulletsInMagVisible(true);
}

Routine ArmControllerScript::GrenadeThrow() {
    playShootSound();
    spendRound();
    // Marks the time between spending the grenade and releasing it, in which onDisable gives it
    // back. It is cleared before the spawn, or a weapon put away later would regain a grenade
    // already thrown.
    throwUnderway_ = true;
    co_await waitSeconds(ShootSettings.throwDelay);
    throwUnderway_ = false;
    // This is the grenade's reload, as checkEmptyMagazine passes grenades by: with a magazine of
    // 1, 1 loaded and 2 spare become 0 and 2 at the throw and 1 and 1 here.
    RefillAmmo();
    spawnAt(ShootSettings.projectile, Spawnpoints.bulletSpawnPoint, "grenade");
}

Routine ArmControllerScript::HideGrenadeTimer() {
    co_await waitSeconds(ShootSettings.hideGrenadeTimer);
    setHeldProjectileVisible(false);
    co_await waitSeconds(ShootSettings.showGrenadeTimer);
    if (currentAmmoInMag > 0) setHeldProjectileVisible(true);
}

Routine ArmControllerScript::ProjectileShoot() {
    playFireAnimation();
    spendRound();
    playShootSound();
    startRoutine(MuzzleFlash());
    spawnAt(ShootSettings.projectile, Spawnpoints.bulletSpawnPoint, "projectile");
    setHeldProjectileVisible(false);
    co_await waitSeconds(ShootSettings.reloadTime);
    // The pack is read after the wait, so rounds picked up meanwhile count. With none the held
    // projectile stays hidden.
    if (isMelee() || isGrenade() || currentAmmoInPack <= 0) co_return;
    if (anim) anim->Play("Reload");
    playReloadSound();
    setHeldProjectileVisible(true);
}

// ---- Effects ----------------------------------------------------------------------------------

void ArmControllerScript::setMuzzleFlashVisible(bool visible) {
    setActiveIfSet(Components.sideMuzzle, visible);
    setActiveIfSet(Components.topMuzzle, visible);
    setActiveIfSet(Components.frontMuzzle, visible);
}

void ArmControllerScript::setLightFlash(bool on) { setActiveIfSet(Components.lightFlash, on); }

void ArmControllerScript::setBulletsInMagVisible(bool visible) {
    for (GameObject* bullet : ReloadSettings.bulletInMag)
        if (MeshRenderer* r = rendererOf(bullet)) r->setEnabled(visible);
}

void ArmControllerScript::setHeldProjectileVisible(bool visible) {
    if (MeshRenderer* r = rendererOf(ShootSettings.currentProjectile)) r->setEnabled(visible);
}

void ArmControllerScript::reportOnce(const std::string& problem) {
    // insert reports whether the text was new, so each distinct problem is logged once for this
    // weapon, even when it recurs in every frame.
    if (reported_.insert(problem).second) Log::error(gameObject().path() + ": weapon " + problem);
}

} // namespace zf
