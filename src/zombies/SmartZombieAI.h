#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
// Whole type: the doorway trigger's field declarations need it through this header.
#include "zombies/PlankPlace.h"

namespace zf {

class Animator;
class AudioSource;
class DamageIndicator;
class DamageManager;
class GameplayManager;
class NavAgent;
class OpacityGroup;
class PlankManager;
class RagdollZombie;
struct RaycastHit;

/// The behaviour of one zombie: wandering, noticing and chasing the player along the navigation
/// mesh, attacking, eating, beating on barricades; the radiating kind (10) and the dirt-throwing
/// kind (12). Driven by the frame step, a barricade check in the physics step, and the key-frame
/// operations of its animations (ZombieHit, FootstepSound, CatchUpDirt, StartThrow, EndThrow).
class SmartZombieAI : public Component {
    ZF_COMPONENT(SmartZombieAI)
public:
    Vec3 targetPosition{0, 0, 0};
    float findRadius = 10;
    float attackDistance = 2;
    float stopDistance = 30;
    float damage = 5;
    int32_t zombieType = 0;
    float animationSpeed = 1;
    std::vector<std::string> moanSound;
    std::vector<std::string> attackSound;
    float damageRadiation = 2;
    AudioSource* geigerAudioSource = nullptr;
    std::vector<std::string> geigerSound;
    AudioSource* secondAudioSource = nullptr;
    std::vector<std::string> footstepSound;
    float damageThrow = 5;
    GameObject* dirtObject = nullptr;
    GameObject* rightHand = nullptr;
    std::vector<std::string> throwSound;
    std::vector<std::string> laughtSound;
    int32_t timethink = 0;
    int32_t timeSound = 0;
    int32_t state = 0;
    int32_t tmpState = -1;
    int32_t stateAfterFind = 0;
    int32_t geigerIndex = -1;
    int32_t tmpGeigerIndex = -1;
    float distanceDelta = 1;
    float remainingDistance = 0;
    float deathTime = 0;
    float damageTime = 0;
    float dirtTime = 0;
    float throwTime = 0;
    float tempAnimationSpeed = 1;
    bool isHumanTarget = false;
    bool isDoorHit = false;
    bool isPlayerHit = true;
    bool isAttack = false;
    bool isEating = false;
    bool isThrowing = false;
    bool mirrorAttack = false;
    bool offColliderAfterDeath = false;
    bool isDirtScreen = false;
    bool isDirtThrow = false;
    GameObject* player = nullptr;
    GameObject* newDirtObject = nullptr;
    PlankManager* plankManager = nullptr;
    PlankPlace* plankPlace = nullptr;
    bool needCheckPlank = false;
    bool needResetPlank = false;
    Animator* _anim = nullptr;
    NavAgent* _agent = nullptr;
    DamageManager* damageManagerZombie = nullptr;
    DamageManager* damageManagerPlayer = nullptr;
    AudioSource* mainAudioSource = nullptr;
    RagdollZombie* ragdollZombie = nullptr;
    OpacityGroup* dirtScreen = nullptr;
    GameplayManager* gameManager = nullptr;
    int32_t barrierLayerMask = -65537;
    Vec3 playerPosition{0, 0, 0};

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    void ResetState();
    void Fire();
    /// A behaviour state for the kind: any of its list when idle, else a moving one.
    int32_t ZombieState(int32_t typeOfZombie, bool idle);

    // Key-frame operations of the zombie's animations.
    void ZombieHit();
    void FootstepSound();
    void CatchUpDirt();
    void StartThrow();
    void EndThrow();

private:
    void applyState();
    void TurningToPoint(const Vec3& point, float speed);
    void FindSomething();
    void PlayMoan();
    void radiate(float distanceToPlayer);
    void throwDirt(float distanceToPlayer);
    void ClownHit();
    void drawMirrorAttack();
    /// The ray the zombie looks along: from its position raised by height, along its forward.
    bool castForward(float height, float length, int32_t layerMask, RaycastHit& hit);
    void sendAgentTo(const Vec3& target);
    void hurtPlayer(float amount);
    bool playerIsDead() const;
    Vec3 playerPositionNow() const;
    float damageFactor() const;
    void playRandom(AudioSource* source, const std::vector<std::string>& clips, const char* listName);
    /// Logs a scene fault of this zombie once.
    void reportOnce(const std::string& fault);

    DamageIndicator* damageIndicator_ = nullptr; ///< optional: no markers without one
    std::unordered_set<std::string> reported_;
};

} // namespace zf
