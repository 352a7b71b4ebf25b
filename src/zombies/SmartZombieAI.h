#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "flow/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class Animator;
class AudioSource;
class DamageIndicator;
class DamageManager;
class GameplayManager;
class NavAgent;
class OpacityGroup;
class PlankManager;
class PlankPlace;
class RagdollZombie;
struct RaycastHit;

/// The behaviour of one zombie: wandering, noticing and chasing the player along the navigation
/// mesh, attacking, eating, beating on barricades; the radiating kind and the dirt-throwing kind
/// (ZombieKind). Driven by the frame step, a barricade check in the physics step, and the key-frame
/// operations of its animations (ZombieHit, FootstepSound, CatchUpDirt, StartThrow, EndThrow).
class SmartZombieAI : public Component {
    ZF_COMPONENT(SmartZombieAI)
public:
    /// The point the navigation agent is sent to (a wander aim or the player). [Unit: m, world]
    Vec3 targetPosition{0, 0, 0};
    /// Straight-line distance at which a wandering zombie notices the player. [Unit: m] [Limit: >= 0]
    float findRadius = 10;
    /// Path distance at which a chase stops and the attack starts (times distanceDelta). [Unit: m] [Limit: >= 0]
    float attackDistance = 2;
    /// Straight-line distance at which a chasing zombie loses the player. [Unit: m] [Limit: >= 0]
    float stopDistance = 30;
    /// Damage of one blow on the player or a plank; scaled in place at every start. [Unit: hit points] [Limit: >= 0]
    float damage = 5;
    /// Behaviour kind, a ZombieKind (10 radiates, 12 throws dirt); other numbers only stand. [Limit: 0..12]
    int32_t zombieType = 0;
    /// Base playback rate of the zombie's animations. [Unit: x normal speed] [Limit: >= 0]
    float animationSpeed = 1;
    /// Moans, one picked at random now and then.
    std::vector<std::string> moanSound;
    /// Blow sounds, one picked at random at each attack hit.
    std::vector<std::string> attackSound;
    /// Radiating kind: a radiation tick deals this plus the level 0-2; scaled at every start. [Unit: hit points] [Limit: >= 0]
    float damageRadiation = 2;
    /// Radiating kind, optional: plays the Geiger sound.
    AudioSource* geigerAudioSource = nullptr;
    /// Radiating kind: one Geiger clip per radiation level 0, 1, 2.
    std::vector<std::string> geigerSound;
    /// Optional: plays the footsteps.
    AudioSource* secondAudioSource = nullptr;
    /// Footstep sounds, called by the walking animations.
    std::vector<std::string> footstepSound;
    /// Throwing kind: damage of a clod that hits; scaled in place at every start. [Unit: hit points] [Limit: >= 0]
    float damageThrow = 5;
    /// Throwing kind: the dirt clod template.
    GameObject* dirtObject = nullptr;
    /// Throwing kind: the hand bone that holds the dirt.
    GameObject* rightHand = nullptr;
    /// Throwing kind: played when the dirt hits the player.
    std::vector<std::string> throwSound;
    /// Throwing kind: played when the zombie picks up dirt.
    std::vector<std::string> laughtSound;
    /// Frames (not seconds) left before a wandering zombie picks a new aim. [Unit: frames]
    int32_t timethink = 0;
    /// Frames (not seconds) left before the next moan. [Unit: frames]
    int32_t timeSound = 0;
    /// Behaviour state: 0 stand, 1 walk, 2 run, 3 sprint, 4 attack, 5 crawl, 6 eat, 7 throw.
    int32_t state = 0;
    /// The state last applied to the animator and agent; -1 forces a re-apply.
    int32_t tmpState = -1;
    /// The moving state chosen for the present chase; 0 while none is chosen and while wandering.
    int32_t stateAfterFind = 0;
    /// Radiating kind: radiation level 0, 1, 2 by distance, -1 for none. [Limit: -1..2]
    int32_t geigerIndex = -1;
    /// Radiating kind: the level whose Geiger clip was last started (-1 none).
    int32_t tmpGeigerIndex = -1;
    /// Factor on attackDistance: 1 at first, 1.2 once attacking, 2 once eating; kept over lives. [Limit: >= 0]
    float distanceDelta = 1;
    /// Last positive path distance from the agent, or the attack reach set by Fire. [Unit: m]
    float remainingDistance = 0;
    /// Time since death, counted until the body freezes at 5 s; kept over lives. [Unit: s]
    float deathTime = 0;
    /// Radiating kind: time since the last radiation tick (one every 2 s). [Unit: s]
    float damageTime = 0;
    /// Throwing kind: time since the last throw (one at most every 5 s). [Unit: s]
    float dirtTime = 0;
    /// Throwing kind: time the thrown dirt has flown (removed at 3 s). [Unit: s]
    float throwTime = 0;
    /// This life's playback rate: animationSpeed plus a random -0.1..0.3 for kinds below 10. [Unit: x normal speed]
    float tempAnimationSpeed = 1;
    /// Chasing the player (true) or wandering (false); kept over lives.
    bool isHumanTarget = false;
    /// The attack ray last hit a barricade, so the next blow damages a plank.
    bool isDoorHit = false;
    /// Not held at a barricade: attacks go to the player. False while the zombie beats on planks.
    bool isPlayerHit = true;
    /// The animator's layer 0 is in "Zombie_Attack".
    bool isAttack = false;
    /// The animator's layer 0 is in "Zombie_Eat".
    bool isEating = false;
    /// Throwing kind: between picking up dirt and the end of the throw.
    bool isThrowing = false;
    /// Use the mirrored attack animation (drawn per chase for kinds 0 and 1).
    bool mirrorAttack = false;
    /// The dead body has been frozen (colliders off, bones kinematic); kept over lives.
    bool offColliderAfterDeath = false;
    /// Throwing kind: the dirt overlay is fading (0.25 opacity a second).
    bool isDirtScreen = false;
    /// Throwing kind: the dirt is in flight.
    bool isDirtThrow = false;
    /// The object tagged "Player".
    GameObject* player = nullptr;
    /// Throwing kind: this zombie's own dirt clod, copied once from dirtObject.
    GameObject* newDirtObject = nullptr;
    /// The plank last attacked.
    PlankManager* plankManager = nullptr;
    /// The barricade place the zombie stands at, set by the doorway trigger.
    PlankPlace* plankPlace = nullptr;
    /// Set by the doorway trigger: check the barricade in the next physics step.
    bool needCheckPlank = false;
    /// Held at a barricade: release the zombie when no plank is left.
    bool needResetPlank = false;
    /// The animator on the same object.
    Animator* _anim = nullptr;
    /// The navigation agent on the same object.
    NavAgent* _agent = nullptr;
    /// This zombie's own health.
    DamageManager* damageManagerZombie = nullptr;
    /// The player's health.
    DamageManager* damageManagerPlayer = nullptr;
    /// The audio source on the same object (moans, blows).
    AudioSource* mainAudioSource = nullptr;
    /// The ragdoll switch on the same object.
    RagdollZombie* ragdollZombie = nullptr;
    /// The full-screen dirt overlay, found by name "DirtScreen".
    OpacityGroup* dirtScreen = nullptr;
    /// The scene's game manager (wave and area factors, zombie count).
    GameplayManager* gameManager = nullptr;
    /// Layers the attack and throw rays test (GameLayers masks: barricadeAttackMask while held). [Unit: bit mask]
    int32_t barrierLayerMask = GameLayers::zombieAttackMask;
    /// Throwing kind: the point the dirt flies to (the camera's position at release). [Unit: m, world]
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
    /// How carefully and how often the crowd steers this zombie now (NavAgent::fullSteering,
    /// NavAgent::steeringInterval).
    void chooseSteering(float toPlayer);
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
