#pragma once
#include <set>
#include <string>
#include <vector>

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
        bool isMeleeWeapon = false;
        float hitDistance = 1;
        float hitRadius = 2;
        void declareFields(FieldVisitor& f);
    };

    struct shootSettings {
        bool automaticFire = false;
        float fireRate = 0; ///< shots per minute
        float accuracyAimed = 0.99f;
        float accuracyNorm = 0.95f;
        float accuracyMin = 0.6f;
        float maxAngle = 15;
        float bulletDistance = 500;
        float bulletForce = 500;
        bool useShotgunSpread = false;
        float spreadSize = 2;
        int32_t pellets = 30;
        bool projectileWeapon = false;
        GameObject* projectile = nullptr;        ///< template fired or thrown
        GameObject* currentProjectile = nullptr; ///< the one held in the weapon
        float reloadTime = 0;
        bool grenade = false;
        float throwDelay = 0.15f;
        float hideGrenadeTimer = 0.75f;
        float showGrenadeTimer = 0.75f;
        void declareFields(FieldVisitor& f);
    };

    struct reloadSettings {
        bool casingOnReload = false;
        float casingDelay = 0;
        bool hasBulletInMag = false;
        std::vector<GameObject*> bulletInMag;
        float enableBulletTimer = 1;
        bool usesInsert = false;
        void declareFields(FieldVisitor& f);
    };

    /// The surface tags of ExplosionSurfaceTags, and the tag of static zombie props.
    struct impactTags : ExplosionSurfaceTags {
        std::string enemyImpactStaticTag = "Enemy (Static)";
        void declareFields(FieldVisitor& f);
    };

    /// Flash objects are shown by activating them; the particle systems are played.
    struct components {
        bool useMuzzleflash = false;
        GameObject* sideMuzzle = nullptr;
        GameObject* topMuzzle = nullptr;
        GameObject* frontMuzzle = nullptr;
        std::vector<std::string> muzzleflashSideSprites;
        bool useLightFlash = false;
        GameObject* lightFlash = nullptr;
        bool playSmoke = false;
        ParticleSystem* smokeParticles = nullptr;
        bool playSparks = false;
        ParticleSystem* sparkParticles = nullptr;
        bool playTracers = false;
        ParticleSystem* bulletTracerParticles = nullptr;
        GameObject* weaponTrail = nullptr;
        void declareFields(FieldVisitor& f);
    };

    struct templates {
        GameObject* casingTemplate = nullptr;
        GameObject* metalImpactStaticTemplate = nullptr;
        GameObject* metalImpactTemplate = nullptr;
        GameObject* woodImpactStaticTemplate = nullptr;
        GameObject* woodImpactTemplate = nullptr;
        GameObject* concreteImpactStaticTemplate = nullptr;
        GameObject* concreteImpactTemplate = nullptr;
        GameObject* dirtImpactStaticTemplate = nullptr;
        GameObject* dirtImpactTemplate = nullptr;
        GameObject* enemyImpactTemplate = nullptr;
        void declareFields(FieldVisitor& f);
    };

    struct spawnpoints {
        std::vector<GameObject*> casingSpawnPoints;
        GameObject* bulletSpawnPoint = nullptr;
        void declareFields(FieldVisitor& f);
    };

    struct audioClips {
        AudioSource* mainAudioSource = nullptr;
        AudioSource* reloadAudioSource = nullptr;
        std::vector<std::string> shootSound;
        std::string reloadSound;
        std::string noBulletSound;
        void declareFields(FieldVisitor& f);
    };

    /// Every physics layer but 12 and 16: what shots and swings can hit.
    static constexpr int32_t playerLayerMask = -69633;

    Animator* anim = nullptr;
    bool isReloading = false;
    bool outOfAmmo = false;
    bool isShooting = false;
    bool isAimShooting = false;
    bool isHolding = false;
    bool isDrawing = false;
    bool isRunning = false;
    bool isJumping = false;
    bool isAimNeed = false;
    bool isMeleeAttacking = false;
    bool isGrenadeReloading = false;
    int32_t randomAttackAnim = 0;
    float lastFired = 0;
    float holdTime = 0;
    int32_t currentAmmoInMag = 0;
    int32_t currentAmmoInPack = 0;
    int32_t damage = 10;
    int32_t maxAmmoInMag = 0;
    int32_t maxAmmoInPack = 0;
    meleeSettings MeleeSettings;
    shootSettings ShootSettings;
    reloadSettings ReloadSettings;
    impactTags ImpactTags;
    components Components;
    templates Templates;
    spawnpoints Spawnpoints;
    audioClips AudioClips;
    PlayerInput* playerInput = nullptr;
    FirstPersonController* playerController = nullptr;
    DamageManager* damageManager = nullptr; ///< the zombie hit last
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
