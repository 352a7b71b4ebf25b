#pragma once
#include <set>
#include <string>
#include <vector>

#include "flow/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "weapons/ExplosionSurfaceTags.h"
#include "weapons/Ray.h"

namespace zf {

class Animator;
class AudioSource;
class Collider;
class DamageManager;
class FirstPersonController;
class HitMarker;
class ItemData;
class ParticleSystem;
class PlayerInput;
struct RaycastHit;

/// One first-person weapon: the arms' animations, sounds and effects, the ammunition, and each
/// frame the choice whether the player's input becomes a shot, a swing, a throw, a reload or a
/// jump. Melee weapons, grenades, projectile weapons, shotguns and hit-scan guns share it; the
/// settings records say which one it is.
class ArmControllerScript : public Component {
    ZF_COMPONENT(ArmControllerScript)
public:
    /// Makes sure the world looks its weapons over as each scene loads (WeaponCheck).
    ArmControllerScript();

    struct meleeSettings {
        /// The weapon is a melee weapon (swings, no ammunition spent).
        bool isMeleeWeapon = false;
        /// Reach of the melee sphere cast. [Unit: m] [Limit: >= 0]
        float hitDistance = 1;
        /// Radius of the melee sphere cast. [Unit: m] [Limit: >= 0]
        float hitRadius = 2;
        void declareFields(FieldVisitor& f);
    };

    struct shootSettings {
        /// Automatic hit-scan weapon (fires from the held-shoot step).
        bool automaticFire = false;
        float fireRate = 0; ///< shots per minute [Limit: >= 0]
        /// Accuracy while aiming; 1 shoots straight. [Limit: 0..1, clamped]
        float accuracyAimed = 0.99f;
        /// Accuracy from the hip. [Limit: 0..1, clamped]
        float accuracyNorm = 0.95f;
        /// Lowest accuracy that continuous fire brings it down to. [Limit: 0..1, clamped]
        float accuracyMin = 0.6f;
        /// Spread at accuracy 0. [Unit: degrees] [Limit: 0..180]
        float maxAngle = 15;
        /// Length of the shot rays. [Unit: m] [Limit: >= 0]
        float bulletDistance = 500;
        /// Push given to a loose body a shot hits. [Unit: N] [Limit: >= 0]
        float bulletForce = 500;
        /// A shotgun: each shot is pellets rays.
        bool useShotgunSpread = false;
        /// Radius of the shotgun pattern 15 m ahead (a cone of atan(spreadSize / 15)). [Unit: m] [Limit: >= 0]
        float spreadSize = 2;
        /// Pellets of one shotgun shot. [Limit: >= 0]
        int32_t pellets = 30;
        /// Fires a projectile (a rocket) instead of rays.
        bool projectileWeapon = false;
        GameObject* projectile = nullptr;        ///< template fired or thrown
        GameObject* currentProjectile = nullptr; ///< the one held in the weapon
        /// Projectile weapon: delay from the shot to the reload animation. [Unit: s] [Limit: >= 0]
        float reloadTime = 0;
        /// The weapon is a thrown grenade.
        bool grenade = false;
        /// Grenade: delay from the throw input to the release. [Unit: s] [Limit: >= 0]
        float throwDelay = 0.15f;
        /// Grenade: delay from the throw input to hiding the held grenade. [Unit: s] [Limit: >= 0]
        float hideGrenadeTimer = 0.75f;
        /// Grenade: further delay until the held grenade is shown again. [Unit: s] [Limit: >= 0]
        float showGrenadeTimer = 0.75f;
        void declareFields(FieldVisitor& f);
    };

    struct reloadSettings {
        /// Casings drop on reload (revolver style) instead of after each shot.
        bool casingOnReload = false;
        /// Delay before the casings appear. [Unit: s] [Limit: >= 0]
        float casingDelay = 0;
        /// The model shows the bullets in its magazine.
        bool hasBulletInMag = false;
        /// The visible bullet models, each with a mesh renderer.
        std::vector<GameObject*> bulletInMag;
        /// How long the bullets stay hidden after an empty reload starts. [Unit: s] [Limit: >= 0]
        float enableBulletTimer = 1;
        /// Bullets go in one by one; reloading ends only when the arms reach "Idle".
        bool usesInsert = false;
        void declareFields(FieldVisitor& f);
    };

    /// The surface tags of ExplosionSurfaceTags, and the tag of static zombie props.
    struct impactTags : ExplosionSurfaceTags {
        /// Tag of static zombie props (a shot there shows the enemy effect without damage).
        std::string enemyImpactStaticTag = "Enemy (Static)";
        void declareFields(FieldVisitor& f);
    };

    /// Flash objects are shown by activating them; the particle systems are played.
    struct components {
        /// Show the muzzle flash objects at each shot.
        bool useMuzzleflash = false;
        /// Muzzle flash seen from the side (gets a random sprite).
        GameObject* sideMuzzle = nullptr;
        /// Muzzle flash seen from above (gets a random sprite).
        GameObject* topMuzzle = nullptr;
        /// Muzzle flash seen from the front.
        GameObject* frontMuzzle = nullptr;
        /// Sprites the side and top muzzle flashes pick from at random.
        std::vector<std::string> muzzleflashSideSprites;
        /// Switch the light flash on at each shot.
        bool useLightFlash = false;
        /// The light switched on briefly at each shot.
        GameObject* lightFlash = nullptr;
        /// Play the smoke particles at each shot.
        bool playSmoke = false;
        /// Smoke particles at the muzzle.
        ParticleSystem* smokeParticles = nullptr;
        /// Play the spark particles at each shot.
        bool playSparks = false;
        /// Spark particles at the muzzle.
        ParticleSystem* sparkParticles = nullptr;
        /// Play the tracer particles at each shot.
        bool playTracers = false;
        /// Tracer particles along the shot.
        ParticleSystem* bulletTracerParticles = nullptr;
        /// Melee: the trail renderer shown while a swing is under way.
        GameObject* weaponTrail = nullptr;
        void declareFields(FieldVisitor& f);
    };

    struct templates {
        /// The casing thrown out after a shot or on reload.
        GameObject* casingTemplate = nullptr;
        /// Impact effect on static metal.
        GameObject* metalImpactStaticTemplate = nullptr;
        /// Impact effect on loose metal.
        GameObject* metalImpactTemplate = nullptr;
        /// Impact effect on static wood.
        GameObject* woodImpactStaticTemplate = nullptr;
        /// Impact effect on loose wood.
        GameObject* woodImpactTemplate = nullptr;
        /// Impact effect on static concrete.
        GameObject* concreteImpactStaticTemplate = nullptr;
        /// Impact effect on loose concrete.
        GameObject* concreteImpactTemplate = nullptr;
        /// Impact effect on static dirt.
        GameObject* dirtImpactStaticTemplate = nullptr;
        /// Impact effect on loose dirt.
        GameObject* dirtImpactTemplate = nullptr;
        /// Impact effect on a zombie (blood).
        GameObject* enemyImpactTemplate = nullptr;
        void declareFields(FieldVisitor& f);
    };

    struct spawnpoints {
        /// Where the casings appear, one casing each.
        std::vector<GameObject*> casingSpawnPoints;
        /// Where shot rays and projectiles start.
        GameObject* bulletSpawnPoint = nullptr;
        void declareFields(FieldVisitor& f);
    };

    struct audioClips {
        /// Plays shots and swings.
        AudioSource* mainAudioSource = nullptr;
        /// Plays the reload sound.
        AudioSource* reloadAudioSource = nullptr;
        /// Shot or swing sounds, one picked at random.
        std::vector<std::string> shootSound;
        /// Sound of a reload.
        std::string reloadSound;
        /// Click of an empty magazine.
        std::string noBulletSound;
        void declareFields(FieldVisitor& f);
    };

    /// What shots and swings can hit: every physics layer but the player's and barricades. [Unit: bit mask]
    static constexpr int32_t playerLayerMask = GameLayers::shotMask;
    /// A hit on a collider tagged headTag deals this many times damage.
    static constexpr int32_t headShotMultiplier = 3;
    /// Tag of a zombie's head collider.
    static constexpr const char* headTag = "EnemyHead";

    /// The arms' animator on the same object.
    Animator* anim = nullptr;
    /// The arms are reloading (mirrored from the animation state).
    bool isReloading = false;
    /// The magazine is empty.
    bool outOfAmmo = false;
    /// The animation state is "Fire".
    bool isShooting = false;
    /// The animation state is "Aim Fire".
    bool isAimShooting = false;
    /// Continuous fire: a shot passed the fire-rate gate less than 0.5 s ago.
    bool isHolding = false;
    /// The animation state is "Draw".
    bool isDrawing = false;
    /// The animation state is "Run".
    bool isRunning = false;
    /// The animation state is "Jump".
    bool isJumping = false;
    /// The player aimed when the reload began; aiming comes back after it.
    bool isAimNeed = false;
    /// The animation state is one of the three attacks.
    bool isMeleeAttacking = false;
    /// A grenade throw is under way (no next throw, no jump).
    bool isGrenadeReloading = false;
    /// The melee attack chosen for this press, 1 to 3 (0 before any).
    int32_t randomAttackAnim = 0;
    /// Game time of the last shot through the fire-rate gate. [Unit: s]
    float lastFired = 0;
    /// How long continuous fire has lasted; lowers the accuracy. [Unit: s]
    float holdTime = 0;
    /// Rounds in the magazine (grenades in hand for a grenade). [Unit: rounds] [Limit: >= 0]
    int32_t currentAmmoInMag = 0;
    /// Reserve rounds. [Unit: rounds] [Limit: >= 0]
    int32_t currentAmmoInPack = 0;
    /// Damage of one hit; a head hit deals headShotMultiplier times it. [Unit: hit points] [Limit: >= 0]
    int32_t damage = 10;
    /// Magazine capacity (at least 1 for melee weapons). [Unit: rounds] [Limit: >= 0]
    int32_t maxAmmoInMag = 0;
    /// Cap on magazine plus reserve, computed by InitAmmo. [Unit: rounds]
    int32_t maxAmmoInPack = 0;
    /// Melee settings.
    meleeSettings MeleeSettings;
    /// Shot, spread and throw settings.
    shootSettings ShootSettings;
    /// Reload and casing settings.
    reloadSettings ReloadSettings;
    /// Surface tags that choose the impact effect.
    impactTags ImpactTags;
    /// Muzzle flash, light, particles and trail.
    components Components;
    /// Casing and impact effect templates.
    templates Templates;
    /// Where casings and shots start.
    spawnpoints Spawnpoints;
    /// Audio sources and clips.
    audioClips AudioClips;
    /// The scene's player input, found on creation.
    PlayerInput* playerInput = nullptr;
    /// The scene's first-person controller, found on creation.
    FirstPersonController* playerController = nullptr;
    DamageManager* damageManager = nullptr; ///< the zombie hit last
    /// The scene's hit mark over the crosshair, found on creation; no mark without one.
    HitMarker* hitMarker = nullptr;
    /// The weapon's catalogue entry on the same object, taken by InitAmmo.
    ItemData* itemData = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    void AnimationCheck();
    void InitAmmo();
    void RefillAmmo();
    void AddMag();
    void Reload();
    /// Called by the reload animation once the bullets are in.
    void ReloadFinish();
    void Shoot();
    void ShotgunShoot();
    /// Called by the attack animations at the moment of contact.
    void MeleeHit();
    float GetAccuracy() const;
    Ray ReturnFireRayWithAccuracy(const Ray& _ray, float _accuracy);
    static Vec3 RotateByAngles(const Vec3& origin, const Vec2& RotationAngles);

    Routine MuzzleFlash();
    Routine CasingDelay();
    Routine BulletInMagTimer();
    Routine GrenadeThrow();
    Routine HideGrenadeTimer();
    Routine ProjectileShoot();

    /// The sprites the last flash gave the side and top muzzles.
    const std::string& sideMuzzleSprite() const { return sideMuzzleSprite_; }
    const std::string& topMuzzleSprite() const { return topMuzzleSprite_; }

private:
    bool isMelee() const { return MeleeSettings.isMeleeWeapon; }
    bool isGrenade() const { return ShootSettings.grenade; }
    bool isProjectile() const { return ShootSettings.projectileWeapon; }
    bool isHitScan() const { return !isMelee() && !isGrenade() && !isProjectile(); }

    void findPlayerControls();

    // The frame step, in its order.
    void pressFire();
    void fireAutomatically();
    void updateHoldTime();
    void updateAim();
    void throwGrenade();
    void manualReload();
    void updateRunBlend();
    void jump();
    void checkEmptyMagazine();
    void emptyClick();

    bool shootHeld() const;
    bool zoomToggle() const;
    void setZoomToggle(bool on);
    bool fireBlocked() const;
    void gatedShot();
    void startMeleeAttack();
    bool stateIs(const char* state) const;
    bool isAiming() const;
    void playFireAnimation();
    void firePresentation();
    void playShootSound();
    void playReloadSound();
    void spendRound();

    bool sweepSphere(const Ray& ray, RaycastHit& hit);
    static GameObject& hitObjectOf(Collider& collider);
    bool isEnemyPart(Collider& collider) const;
    void processHit(const RaycastHit& hit, const Vec3& direction, const Vec3& pushDirection, float deathPushScale);
    void damageEnemy(GameObject& hitObject, bool head, const Vec3& direction, float deathPushScale);
    GameObject* impactTemplateFor(const std::string& tag) const;
    void spawnImpact(GameObject* impactTemplate, const RaycastHit& hit);
    void spawnAt(GameObject* copyOf, GameObject* place, const char* what);

    void setMuzzleFlashVisible(bool visible);
    void setLightFlash(bool on);
    void setBulletsInMagVisible(bool visible);
    void setHeldProjectileVisible(bool visible);
    void saveAmmo();
    void reportOnce(const std::string& problem);

    std::string sideMuzzleSprite_;
    std::string topMuzzleSprite_;
    std::set<std::string> reported_;
    bool throwUnderway_ = false; ///< a grenade is spent but not yet released
};

} // namespace zf
