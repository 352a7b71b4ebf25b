/*
 * Runs one zombie's behaviour: wandering, chasing the player, attacking him or a barricade, and
 * the radiation and dirt of the kinds that have them. update() measures distances and chooses a
 * state number, and applyState() turns a changed number into animator and agent settings at the
 * start of a later update(). Fire() settles what to attack by a ray, while fixedUpdate() switches
 * the target between player and planks through isPlayerHit and barrierLayerMask. Attack damage
 * falls only when the ZombieHit message arrives. awake() must have found the components before
 * start() and update() use them.
 */
#include "zombies/SmartZombieAI.h"

#include <algorithm>
#include <array>
#include <span>

#include "flow/GameLayers.h"
#include "flow/GameplayManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/DamageIndicator.h"
#include "platform/ui/OpacityGroup.h"
#include "zombies/DamageManager.h"
#include "zombies/DirtObject.h"
#include "zombies/PlankManager.h"
#include "zombies/PlankPlace.h"
#include "zombies/RagdollZombie.h"
#include "zombies/ZombieKind.h"

namespace zf {

ZF_REGISTER_COMPONENT(SmartZombieAI);
// These five are reached as messages from the animations' key frames; update() calls none of them,
// so the timing of hits, steps and throws lies with the animation.
ZF_REGISTER_MESSAGE(SmartZombieAI, ZombieHit);
ZF_REGISTER_MESSAGE(SmartZombieAI, FootstepSound);
ZF_REGISTER_MESSAGE(SmartZombieAI, CatchUpDirt);
ZF_REGISTER_MESSAGE(SmartZombieAI, StartThrow);
ZF_REGISTER_MESSAGE(SmartZombieAI, EndThrow);

namespace {

// Behaviour states.
constexpr int32_t kStand = 0;
// The order of the numbers matters: applyState() treats everything up to kSprint as plain movement
// or standing, and names 0 to 3 by their bare values.
constexpr int32_t kWalk = 1;
constexpr int32_t kRun = 2;
constexpr int32_t kSprint = 3;
constexpr int32_t kAttack = 4;
constexpr int32_t kCrawl = 5;
constexpr int32_t kEat = 6;
constexpr int32_t kThrow = 7;

constexpr float kAttackRayHeight = 1.5f;
constexpr float kBarricadeRayHeight = 2.0f;
constexpr float kBarricadeRayLength = 3.0f;
constexpr float kThrowRayLength = 15.0f;
constexpr float kDirtSpeed = 20.0f;
// At kDirtSpeed this lets a clod travel at most about 60 units before it is taken away.
constexpr float kDirtFlightTime = 3.0f;
constexpr float kDirtScreenFadePerSecond = 0.25f;
constexpr float kRadiationInterval = 2.0f;
constexpr float kFreezeAfterDeath = 5.0f;
constexpr float kSteerFullyWithin = 8.0f;    // [m] the fight at his doorway, seen or not
constexpr float kSteerAlwaysWithin = 16.0f;  // [m] past every reach up close (attack, dirt, radiation)
constexpr float kSteerInViewWithin = 40.0f;  // [m] farther, a few frames' coasting does not show
constexpr int kUnseenSteeringInterval = 4;   // [crowd steps]

// Every list begins with kStand, which lets ZombieState() leave out standing by skipping the first
// entry. A kind without its own case gets the list that only stands. The arrays are static, so the
// returned span stays valid.
std::span<const int32_t> statesOfKind(int32_t kind) {
    static constexpr std::array<int32_t, 3> walkOrRun{kStand, kWalk, kRun};
    static constexpr std::array<int32_t, 2> sprint{kStand, kSprint};
    static constexpr std::array<int32_t, 2> crawl{kStand, kCrawl};
    static constexpr std::array<int32_t, 2> run{kStand, kRun};
    static constexpr std::array<int32_t, 2> walk{kStand, kWalk};
    static constexpr std::array<int32_t, 1> standOnly{kStand};
    switch (static_cast<ZombieKind>(kind)) {
    case ZombieKind::Walker:
    case ZombieKind::Brute: return walkOrRun;
    case ZombieKind::Runner:
    case ZombieKind::Thrower: return sprint;
    case ZombieKind::Crawler: return crawl;
    case ZombieKind::Radiating: return run;
    case ZombieKind::Shambler: return walk;
    }
    return standOnly;
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 delta = to - from;
    const float distance = glm::length(delta);
    // Returns the target itself on the last step, never a point beyond or just short of it;
    // throwDirt() tests for arrival by equality and depends on this. The test for 0 also keeps the
    // division below from dividing by zero.
    if (distance <= maxStep || distance == 0) return to;
    return from + delta / distance * maxStep;
}

} // namespace

void SmartZombieAI::declareFields(FieldVisitor& f) {
    f.field("targetPosition", targetPosition);
    f.field("findRadius", findRadius, FieldLimits::atLeast(0));
    f.field("attackDistance", attackDistance, FieldLimits::atLeast(0));
    f.field("stopDistance", stopDistance, FieldLimits::atLeast(0));
    f.field("damage", damage, FieldLimits::atLeast(0));
    f.field("zombieType", zombieType, FieldLimits::between(0, 12));
    f.field("animationSpeed", animationSpeed, FieldLimits::atLeast(0));
    f.field("moanSound", moanSound);
    f.field("attackSound", attackSound);
    f.field("damageRadiation", damageRadiation, FieldLimits::atLeast(0));
    f.field("geigerAudioSource", geigerAudioSource);
    f.field("geigerSound", geigerSound);
    f.field("secondAudioSource", secondAudioSource);
    f.field("footstepSound", footstepSound);
    f.field("damageThrow", damageThrow, FieldLimits::atLeast(0));
    f.field("dirtObject", dirtObject);
    f.field("rightHand", rightHand);
    f.field("throwSound", throwSound);
    f.field("laughtSound", laughtSound);
    f.field("timethink", timethink);
    f.field("timeSound", timeSound);
    f.field("state", state);
    f.field("tmpState", tmpState);
    f.field("stateAfterFind", stateAfterFind);
    f.field("geigerIndex", geigerIndex, FieldLimits::between(-1, 2));
    f.field("tmpGeigerIndex", tmpGeigerIndex);
    f.field("distanceDelta", distanceDelta, FieldLimits::atLeast(0));
    f.field("remainingDistance", remainingDistance);
    f.field("deathTime", deathTime);
    f.field("damageTime", damageTime);
    f.field("dirtTime", dirtTime);
    f.field("throwTime", throwTime);
    f.field("tempAnimationSpeed", tempAnimationSpeed);
    f.field("isHumanTarget", isHumanTarget);
    f.field("isDoorHit", isDoorHit);
    f.field("isPlayerHit", isPlayerHit);
    f.field("isAttack", isAttack);
    f.field("isEating", isEating);
    f.field("isThrowing", isThrowing);
    f.field("mirrorAttack", mirrorAttack);
    f.field("offColliderAfterDeath", offColliderAfterDeath);
    f.field("isDirtScreen", isDirtScreen);
    f.field("isDirtThrow", isDirtThrow);
    f.field("player", player);
    f.field("newDirtObject", newDirtObject);
    f.field("plankManager", plankManager);
    f.field("plankPlace", plankPlace);
    f.field("needCheckPlank", needCheckPlank);
    f.field("needResetPlank", needResetPlank);
    f.field("_anim", _anim);
    f.field("_agent", _agent);
    f.field("damageManagerZombie", damageManagerZombie);
    f.field("damageManagerPlayer", damageManagerPlayer);
    f.field("mainAudioSource", mainAudioSource);
    f.field("ragdollZombie", ragdollZombie);
    f.field("dirtScreen", dirtScreen);
    f.field("gameManager", gameManager);
    f.field("barrierLayerMask", barrierLayerMask);
    f.field("playerPosition", playerPosition);
}

// ---- Creation and start -------------------------------------------------------------------------

void SmartZombieAI::awake() {
    GameObject& self = gameObject();
    _anim = self.getComponent<Animator>();
    _agent = self.getComponent<NavAgent>();
    damageManagerZombie = self.getComponent<DamageManager>();
    mainAudioSource = self.getComponent<AudioSource>();
    ragdollZombie = self.getComponent<RagdollZombie>();
    player = world().findWithTag("Player");
    damageManagerPlayer = player ? player->getComponent<DamageManager>() : nullptr;
    gameManager = world().findObjectOfType<GameplayManager>();
    if (GameObject* screen = world().findIncludingInactive("DirtScreen"))
        dirtScreen = screen->getComponent<OpacityGroup>();
    damageIndicator_ = world().findObjectOfType<DamageIndicator>(true);

    if (!_anim || !_agent) reportOnce("needs an Animator and a NavAgent on its object; it stands still");
    if (!player) reportOnce("finds no object tagged \"Player\"; it only wanders");

    // One clod is made per thrower and kept inactive between throws; CatchUpDirt() shows it again,
    // so nothing is created during a throw.
    if (isKind(zombieType, ZombieKind::Thrower)) {
        if (dirtObject && rightHand) {
            const Transform& hand = rightHand->transform();
            newDirtObject = &world().instantiate(*dirtObject, hand.position(), hand.rotation());
            newDirtObject->setActive(false);
        } else {
            reportOnce("is a thrower without dirtObject or rightHand; it throws nothing");
        }
    }
}

void SmartZombieAI::start() {
    isPlayerHit = true;

    // Piles up over the object's lives, like the health factors.
    const float factor = damageFactor();
    // The fields themselves are multiplied, so each further start() builds on the last result:
    // with a factor of 1.2, a damage of 10 becomes 12 and then 14.4.
    damage *= factor;
    damageRadiation *= factor;
    damageThrow *= factor;

    if (ragdollZombie) {
        // The bones must be gathered before RagdollDisable(), which would otherwise have nothing
        // to switch.
        ragdollZombie->InitializeBones();
        ragdollZombie->RagdollDisable();
    }

    tempAnimationSpeed = animationSpeed;
    // The small random share makes zombies of these kinds differ in pace. It goes into the
    // animator's speed here and into the agent's speed in applyState(), so legs and movement vary
    // together. The comparison depends on the order of the ZombieKind values.
    if (zombieType < static_cast<int32_t>(ZombieKind::Radiating)) tempAnimationSpeed += world().random().range(-0.1f, 0.3f);
    if (_agent) _agent->updatePosition = true;
    if (_anim) _anim->speed = tempAnimationSpeed;

    state = kStand;
    // No state has this number, so the first update() is sure to call applyState(). ResetState()
    // then only acts if a chase state is left over.
    tmpState = -1;
    ResetState();

    timeSound = world().random().range(100, 1500);
    drawMirrorAttack();
}

float SmartZombieAI::damageFactor() const {
    return GameplayManager::factorOf(gameManager, GameplayManager::Scaled::Damage).combined();
}

void SmartZombieAI::drawMirrorAttack() {
    // range() leaves out its upper end for whole numbers, so this is an even choice between 0 and
    // 1, and other kinds never mirror.
    mirrorAttack = (isKind(zombieType, ZombieKind::Walker) || isKind(zombieType, ZombieKind::Runner)) && world().random().range(0, 2) == 1;
}

// ---- Choices --------------------------------------------------------------------------------------

int32_t SmartZombieAI::ZombieState(int32_t typeOfZombie, bool idle) {
    const auto states = statesOfKind(typeOfZombie);
    // A kind that only stands has no moving state to pick.
    if (!idle && states.size() < 2) return kStand;
    // A Walker's list has three entries: idle draws from stand, walk and run, while a chase draws
    // from walk and run only. The index stays inside the list because range() excludes the upper
    // end.
    const int first = idle ? 0 : 1;
    return states[static_cast<size_t>(world().random().range(first, static_cast<int>(states.size())))];
}

void SmartZombieAI::ResetState() {
    // Acts only while a chase state is held, and this protects a running attack. On arrival the
    // first call clears the chase and Fire() sets kAttack; in later frames stateAfterFind is
    // already 0, so the same call returns here and leaves kAttack in place.
    if (stateAfterFind <= 0) return;
    state = kStand;
    stateAfterFind = 0;
    timethink = 0;
    isPlayerHit = true;
    if (_agent) _agent->ResetPath();
}

void SmartZombieAI::applyState() {
    // Called only when the state has changed, so each trigger below is set once per change and not
    // every frame. The caller has already checked that animator and agent exist.
    float speed = _anim->GetFloat("Speed");
    bool known = true;
    bool stopped = true;
    switch (state) {
    case 0: speed = 0; break;
    case 1: speed = 1.1f; stopped = false; break;
    case 2: speed = 2.1f; stopped = false; break;
    case 3: speed = 3.1f; stopped = false; break;
    case kAttack:
        _anim->SetBool("MirrorAttack", mirrorAttack);
        _anim->SetTrigger("Attack");
        speed = 1;
        break;
    // The agent keeps going: a crawler with a stopped agent never leaves its spawn point, and a
    // wave with one in it could only be won by walking out to it.
    case kCrawl: _anim->SetTrigger("Crawl"); speed = 2; stopped = false; break;
    case kEat: _anim->SetTrigger("Eat"); speed = 1; break;
    case kThrow: _anim->SetTrigger("Throw"); speed = 1; break;
    default: known = false; break;
    }
    if (known) {
        // Drops an attack trigger the animator has not used yet, which could otherwise start a
        // blow after the zombie has moved on.
        if (state <= 3) _anim->ResetTrigger("Attack");
        _anim->SetFloat("Speed", speed);
        _agent->setStopped(stopped);
    }
    // Ties the agent's pace to the animation's. With tempAnimationSpeed at 1, walking gives 1.1 -
    // 0.5 + 1 - 1 = 0.6 and running 1.6; a Radiating zombie runs at 1.1.
    float agentSpeed = speed - 0.5f + tempAnimationSpeed - 1;
    if (isKind(zombieType, ZombieKind::Radiating)) agentSpeed -= 0.5f;
    // Standing states come out below 0; the agent is stopped then anyway.
    _agent->setSpeed(std::max(agentSpeed, 0.0f));
}

void SmartZombieAI::TurningToPoint(const Vec3& point, float speed) {
    Vec3 toward = point - transform().position();
    // Height is ignored and only the turn about the vertical axis is kept below, so the body never
    // tilts towards a higher or lower point. A point straight above or below gives no direction
    // and changes nothing.
    toward.y = 0;
    if (glm::length(toward) < 1e-5f) return;
    Quat look = lookRotation(toward);
    look.x = 0;
    look.z = 0;
    look = glm::normalize(look);
    // The share of the remaining angle turned in this frame: a speed of 5 and a frame of 0.02 s
    // give a tenth. The clamp stops a long frame from turning past the point.
    const float t = std::clamp(world().clock().deltaTime() * speed, 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), look, t));
}

void SmartZombieAI::FindSomething() {
    Random& random = world().random();
    const int x = random.range(-10, 10);
    const int z = random.range(-10, 10);
    targetPosition = transform().position() + Vec3(static_cast<float>(x), 0, static_cast<float>(z));
}

void SmartZombieAI::PlayMoan() {
    // timeSound counts calls, not seconds. At 60 frames a second, 1000 to 3000 calls are roughly
    // 17 to 50 seconds between moans.
    if (timeSound <= 0) {
        timeSound = world().random().range(1000, 3000);
        playRandom(mainAudioSource, moanSound, "moanSound");
    } else {
        --timeSound;
    }
}

// ---- The attack decision ------------------------------------------------------------------------

void SmartZombieAI::Fire() {
    if (_anim) {
        // Only the name matters here: no state info (with its name copy) is built.
        isAttack = _anim->isInState("Zombie_Attack", 0);
        isEating = _anim->isInState("Zombie_Eat", 0);
    }
    RaycastHit hit;
    // The ray is twice as long as the distance at which update() begins to attack: with
    // attackDistance 1.5 and distanceDelta 1.2 it reaches 3.6 against a limit of 1.8. When it hits
    // nothing, the zombie goes back to walking towards its target.
    if (!castForward(kAttackRayHeight, attackDistance * distanceDelta * 2, barrierLayerMask, hit)) {
        ResetState();
        sendAgentTo(targetPosition);
        return;
    }
    const std::string& tag = hit.collider->tag();
    const bool playerDead = playerIsDead();
    if (isPlayerHit) {
        if (tag != "Player") {
            ResetState();
            sendAgentTo(targetPosition);
            return;
        }
        // Tells ZombieHit() that the blow is meant for the player and not for a plank.
        isDoorHit = false;
        if (playerDead) {
            if (!isEating) {
                state = kEat;
                // A wider limit than the 1.2 of an attack, so a zombie that is eating does not
                // take up the chase again over a small distance.
                distanceDelta = 2;
            }
        } else if (!isAttack) {
            state = kAttack;
            distanceDelta = 1.2f;
        }
        // Set exactly to the limit, so the "greater than" test in update() keeps the zombie in the
        // attack until the agent reports a longer way.
        remainingDistance = attackDistance * distanceDelta;
        return;
    }
    // Reached only after fixedUpdate() has made the barricade the target, with the mask that goes
    // with it.
    if (tag == "Door") {
        isDoorHit = true;
        if (!playerDead && !isAttack) {
            state = kAttack;
            distanceDelta = 1.2f;
        }
        remainingDistance = attackDistance * distanceDelta;
    } else {
        ResetState();
        sendAgentTo(targetPosition);
    }
}

// ---- Frame step -----------------------------------------------------------------------------------

void SmartZombieAI::update() {
    const float dt = world().clock().deltaTime();

    if (damageManagerZombie && damageManagerZombie->isDead) {
        // The limbs get about five seconds to come to rest. The flag makes the freeze happen once,
        // after which only the time goes on counting.
        if (deathTime > kFreezeAfterDeath && !offColliderAfterDeath) {
            // The body settles where it fell and stops getting in the way.
            if (ragdollZombie) {
                ragdollZombie->SetColliderBones(false);
                ragdollZombie->SetKinematicBones(true);
            }
            offColliderAfterDeath = true;
        } else {
            deathTime += dt;
        }
        if (geigerAudioSource) geigerAudioSource->stop();
        return;
    }
    if (!_anim || !_agent) return;

    // A state chosen later in this method, or by fixedUpdate() or a message, takes effect here in
    // the next frame, so several changes in between count as one.
    if (state != tmpState) {
        applyState();
        tmpState = state;
    }
    if (isThrowing) TurningToPoint(playerPositionNow(), 5);

    // Without a player the distance is huge, so the zombie never comes within findRadius and goes
    // on wandering.
    const float toPlayer = player ? glm::distance(transform().position(), playerPositionNow()) : 1e30f;
    if (isHumanTarget) {
        // Takes effect in the next frame; the rest of this one still chases.
        if (toPlayer >= stopDistance) isHumanTarget = false;
        if (isKind(zombieType, ZombieKind::Radiating)) radiate(toPlayer);
        if (isKind(zombieType, ZombieKind::Thrower)) throwDirt(toPlayer);

        targetPosition = playerPositionNow();
        sendAgentTo(targetPosition);
        // A reading of 0 keeps the last distance, because 0 would pass for having arrived and
        // start an attack far from the player.
        if (_agent->remainingDistance() > 0) remainingDistance = _agent->remainingDistance();

        if (isPlayerHit) {
            if (remainingDistance > attackDistance * distanceDelta) {
                // Picked once per chase and then kept, so a zombie does not change between walking
                // and running from frame to frame.
                if (stateAfterFind == 0) {
                    drawMirrorAttack();
                    state = stateAfterFind = ZombieState(zombieType, false);
                }
                if (!isThrowing) PlayMoan();
                sendAgentTo(targetPosition);
            } else {
                ResetState();
                // Possible only if stopDistance is smaller than the attack limit; the zombie then
                // gives up instead of attacking.
                if (remainingDistance > stopDistance) {
                    isHumanTarget = false;
                } else {
                    // Fire() casts its ray straight ahead, so the body must face the player for
                    // the ray to meet him.
                    TurningToPoint(targetPosition, 2);
                    isPlayerHit = true;
                    Fire();
                }
            }
        }
    } else {
        // A wandering zombie has no chase state: the next chase (noticing the player, a hit, the
        // end of a throw) picks a moving one. Kept from a chase that ended, it would leave a
        // zombie that stopped to wander standing through every later chase.
        stateAfterFind = 0;
        if (toPlayer <= findRadius) isHumanTarget = true;
        if (timethink <= 0) {
            // Counted in frames: 500 to 1000 are about 8 to 17 seconds at 60 frames a second.
            // Until then the zombie keeps its target and state.
            timethink = world().random().range(500, 1000);
            FindSomething();
            state = ZombieState(zombieType, true);
        } else {
            --timethink;
        }
        if (_agent->remainingDistance() > 0) remainingDistance = _agent->remainingDistance();
        if (state <= 0)
            _agent->ResetPath();
        else
            sendAgentTo(targetPosition);
        PlayMoan();
    }

    // Held at a barricade: the zombie stands and beats on it.
    if (!isPlayerHit) _agent->setSpeed(0);
    // Comes after all choices above and overrides them, so a wanderer that has reached its point
    // stands there until it next thinks.
    if (remainingDistance <= 0.2f) state = kStand;
    chooseSteering(toPlayer);
}

void SmartZombieAI::chooseSteering(float toPlayer) {
    // A large horde is steered with less care where the player cannot tell: fully while fighting,
    // at a barricade, near him or in view not too far; plainly (no avoidance) out of view farther
    // off, every frame and past every reach every few frames.
    const bool busy = !isPlayerHit || needCheckPlank || isThrowing || state == kAttack || state == kEat || state == kThrow;
    // A zombie without a known renderer counts as visible, which gives it the better steering.
    const MeshRenderer* body = damageManagerZombie ? damageManagerZombie->render : nullptr;
    const bool seen = toPlayer < kSteerInViewWithin && (!body || body->isVisible());
    _agent->fullSteering = busy || seen || toPlayer < kSteerFullyWithin;
    // An idle zombie out of view at 12 m is steered plainly in every step, at 20 m in every
    // fourth. One in view at 30 m gets full steering, and beyond 40 m being in view no longer
    // counts.
    _agent->steeringInterval = busy || seen || toPlayer < kSteerAlwaysWithin ? 1 : kUnseenSteeringInterval;
}

void SmartZombieAI::radiate(float distanceToPlayer) {
    int32_t level = -1;
    if (distanceToPlayer < 5)
        level = 2;
    else if (distanceToPlayer < 10)
        level = 1;
    else if (distanceToPlayer < 15)
        level = 0;
    geigerIndex = level;

    if (level >= 0) {
        // The time runs only inside the 15 unit range and is kept, not cleared, when the player
        // steps out. The level adds to the damage: with damageRadiation 3, a player 4 units away
        // loses 5 every two seconds, and one 12 units away loses 3.
        if (damageTime >= kRadiationInterval) {
            hurtPlayer(damageRadiation + static_cast<float>(level));
            damageTime = 0;
        } else {
            damageTime += world().clock().deltaTime();
        }
    }
    // The clip is changed only with the level; starting it every frame would never let it play on.
    if (level != tmpGeigerIndex) {
        tmpGeigerIndex = level;
        if (!geigerAudioSource) return;
        if (level < 0) {
            geigerAudioSource->stop();
        } else if (level < static_cast<int32_t>(geigerSound.size())) {
            geigerAudioSource->clip = geigerSound[static_cast<size_t>(level)];
            geigerAudioSource->play();
        } else {
            reportOnce("needs three geigerSound clips");
        }
    }
}

void SmartZombieAI::throwDirt(float distanceToPlayer) {
    const float dt = world().clock().deltaTime();
    // Once more than 5 seconds have built up the zombie is ready, and it stays ready until the
    // distance fits and the ray hits something; only a throw sets the time back to 0.
    if (distanceToPlayer >= 5 && distanceToPlayer < 15 && dirtTime > 5) {
        RaycastHit hit;
        if (castForward(kAttackRayHeight, kThrowRayLength, barrierLayerMask, hit)) {
            state = kThrow;
            dirtTime = 0;
        }
    } else {
        dirtTime += dt;
    }

    if (isDirtThrow) {
        if (newDirtObject) {
            Transform& dirt = newDirtObject->transform();
            // Takes the clod off the hand, which would otherwise carry it along during its flight.
            dirt.setParent(nullptr);
            // A throwTime of 0 marks the first frame of the flight. The aim is then fixed, so the
            // player can step out of the way.
            if (throwTime == 0) {
                // Aimed once, at where the player's eyes were when it left the hand.
                const Camera* camera = Camera::main(world());
                if (!camera) reportOnce("finds no main camera to aim dirt at; aims at the player");
                playerPosition = camera ? camera->transform().position() : playerPositionNow();
            }
            dirt.setPosition(moveTowards(dirt.position(), playerPosition, kDirtSpeed * dt));
            // Any value from kDirtFlightTime up ends the flight, so 5 hides the clod in the block
            // just below, in this same frame.
            if (dirt.position() == playerPosition) throwTime = 5;
        }
        throwTime += dt;
        if (throwTime >= kDirtFlightTime) {
            if (newDirtObject) newDirtObject->setActive(false);
            throwTime = 0;
            isDirtThrow = false;
        }
    }

    if (newDirtObject) {
        auto* clod = newDirtObject->getComponent<DirtObject>();
        if (clod && clod->isCollision) {
            // The mark is cleared as it is read, so one contact hurts the player once.
            clod->isCollision = false;
            ClownHit();
            throwTime = 5; // gone in the next frame
        }
    }

    if (isDirtScreen) {
        if (dirtScreen) {
            // From full cover the dirt takes 4 seconds to fade from the screen.
            dirtScreen->setAlpha(dirtScreen->alpha - kDirtScreenFadePerSecond * dt);
            if (dirtScreen->alpha <= 0) isDirtScreen = false;
        } else {
            isDirtScreen = false;
        }
    }
}

void SmartZombieAI::ClownHit() {
    playRandom(mainAudioSource, throwSound, "throwSound");
    hurtPlayer(damageThrow);
    if (dirtScreen) dirtScreen->setAlpha(1);
    isDirtScreen = true;
}

// ---- Barricade check (physics step) ---------------------------------------------------------------

void SmartZombieAI::fixedUpdate() {
    if (!needCheckPlank) return;
    // hasPlank is only as fresh as the last CheckPlank(), so it is renewed before every test.
    if (plankPlace) plankPlace->CheckPlank();
    if (plankPlace && plankPlace->hasPlank) {
        RaycastHit hit;
        if (castForward(kBarricadeRayHeight, kBarricadeRayLength, DefaultRaycastLayers, hit) &&
            hit.collider->tag() == "Door") {
            isPlayerHit = false;
            // Goes together with isPlayerHit: Fire() must cast against the barricade's layers when
            // a plank is the target, and against the player's when he is.
            barrierLayerMask = GameLayers::barricadeAttackMask;
            Fire();
            needResetPlank = true;
        }
        // While a plank stands, needCheckPlank stays set and the test is repeated in the next
        // physics step.
        return;
    }
    // The last plank is gone: the zombie turns back to the player, but only if it had really been
    // attacking the barricade.
    if (needResetPlank) {
        isPlayerHit = true;
        barrierLayerMask = GameLayers::zombieAttackMask;
        ResetState();
        needResetPlank = false;
    }
    // Ends the checks until the doorway's trigger asks for them again.
    needCheckPlank = false;
}

// ---- Key-frame operations ---------------------------------------------------------------------------

void SmartZombieAI::ZombieHit() {
    if (playerIsDead()) return;
    if (isDoorHit) {
        // Looked up anew at each blow, since the plank hit last time may have broken. If none is
        // left the blow does no damage, but its sound still plays.
        plankManager = plankPlace ? plankPlace->CheckPlankForDamage() : nullptr;
        if (plankManager) plankManager->ApplyDamage(damage);
    } else {
        hurtPlayer(damage);
    }
    playRandom(mainAudioSource, attackSound, "attackSound");
}

void SmartZombieAI::FootstepSound() {
    if (secondAudioSource) playRandom(secondAudioSource, footstepSound, "footstepSound");
}

void SmartZombieAI::CatchUpDirt() {
    playRandom(mainAudioSource, laughtSound, "laughtSound");
    if (newDirtObject && rightHand) {
        Transform& dirt = newDirtObject->transform();
        // Placed before it is attached, a little below the hand and unturned, and any contact mark
        // from an earlier throw is cleared before it is used again.
        dirt.setPositionAndRotation(rightHand->transform().position() - Vec3(0, 0.25f, 0), Quat(1, 0, 0, 0));
        dirt.setParent(&rightHand->transform(), true);
        newDirtObject->setActive(true);
        if (auto* clod = newDirtObject->getComponent<DirtObject>()) clod->isCollision = false;
    }
    isThrowing = true;
}

// Only releases the clod; throwDirt() then moves it frame by frame.
void SmartZombieAI::StartThrow() { isDirtThrow = true; }

void SmartZombieAI::EndThrow() {
    // Clears the chase state, so the next update() picks a moving one and the zombie does not stay
    // in kThrow.
    ResetState();
    isThrowing = false;
    targetPosition = playerPositionNow();
    isHumanTarget = true;
    if (_anim) _anim->ResetTrigger("Throw");
}

// ---- Helpers ----------------------------------------------------------------------------------------

bool SmartZombieAI::castForward(float height, float length, int32_t layerMask, RaycastHit& hit) {
    const Vec3 origin = transform().position() + Vec3(0, height, 0);
    return world().system<PhysicsWorld>().Raycast(origin, transform().forward(), hit, length, layerMask) &&
           hit.collider;
}

void SmartZombieAI::sendAgentTo(const Vec3& target) {
    if (_agent) _agent->SetDestination(target);
}

void SmartZombieAI::hurtPlayer(float amount) {
    if (damageManagerPlayer) damageManagerPlayer->ApplyDamage(amount);
    // The zombie's own object is passed along, so the indicator knows where the damage came from.
    if (damageIndicator_) damageIndicator_->Mark(gameObject());
}

bool SmartZombieAI::playerIsDead() const { return damageManagerPlayer && damageManagerPlayer->isDead; }

Vec3 SmartZombieAI::playerPositionNow() const {
    // Without a player this is the zombie's own position, which TurningToPoint() takes as no
    // direction at all.
    return player ? player->transform().position() : transform().position();
}

void SmartZombieAI::playRandom(AudioSource* source, const std::vector<std::string>& clips, const char* listName) {
    if (!source) return;
    // An empty list has no index to draw, so it is reported and skipped.
    if (clips.empty()) {
        reportOnce(std::string("has an empty ") + listName + " list; that sound is skipped");
        return;
    }
    source->playOneShot(clips[world().random().index(clips.size())]);
}

void SmartZombieAI::reportOnce(const std::string& fault) {
    // insert() tells whether the text is new, so each fault is logged once per zombie. A text with
    // changing values in it would get past this and fill the log.
    if (reported_.insert(fault).second) Log::error("SmartZombieAI on " + gameObject().path() + " " + fault);
}

} // namespace zf
