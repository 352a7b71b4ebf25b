/*
 * Drives a wandering zombie from two frame counters, one for new aims and one for moans. start
 * draws the first state; after that each update applies a changed state to the animator and agent,
 * redraws or counts down, steers, and checks for arrival, in that order. A state chosen in one
 * frame therefore reaches the animator in the next. ResetState zeroes the think counter, so the
 * following update draws afresh. Once the zombie's health reports it dead, update does nothing
 * more.
 */
#include "ui/MenuZombieAI.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "ui/MenuDamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf {

ZF_REGISTER_COMPONENT(MenuZombieAI);
ZF_REGISTER_MESSAGE(MenuZombieAI, FootstepSound);

namespace {

constexpr int32_t kStand = 0;
constexpr int32_t kSprint = 3;
constexpr float kArrived = 0.1f;      // path left at which the zombie counts as there
constexpr float kStartDistance = 100; // a fresh aim is far until the agent says otherwise
constexpr int kAimReach = 10;         // aims lie -10..9 m away on x and z

// The states a kind may draw, with standing first in each list; ZombieState relies on that order
// to leave standing out. The arrays are static, so the returned spans stay valid.
std::span<const int32_t> statesOfKind(int32_t kind) {
    static constexpr std::array<int32_t, 3> walkOrRun{0, 1, 2};
    static constexpr std::array<int32_t, 2> sprint{0, 3};
    static constexpr std::array<int32_t, 2> crawl{0, 5};
    static constexpr std::array<int32_t, 1> standOnly{0};
    switch (kind) {
    case 0:
    case 2: return walkOrRun;
    case 1: return sprint;
    case 3: return crawl;
    default: return standOnly;
    }
}

} // namespace

void MenuZombieAI::declareFields(FieldVisitor& f) {
    f.field("targetPosition", targetPosition);
    f.field("zombieType", zombieType, FieldLimits::atLeast(0));
    f.field("animationSpeed", animationSpeed, FieldLimits::atLeast(0));
    f.field("moanSound", moanSound);
    f.field("timethink", timethink);
    f.field("timeSound", timeSound);
    f.field("state", state);
    f.field("tmpState", tmpState);
    f.field("remainingDistance", remainingDistance);
    f.field("_anim", _anim);
    f.field("_agent", _agent);
    f.field("damageManagerZombie", damageManagerZombie);
    f.field("mainAudioSource", mainAudioSource);
    f.field("ragdollZombie", ragdollZombie);
    f.field("footstepSound", footstepSound);
}

void MenuZombieAI::awake() {
    _anim = gameObject().getComponent<Animator>();
    _agent = gameObject().getComponent<NavAgent>();
}

void MenuZombieAI::start() {
    GameObject& self = gameObject();
    damageManagerZombie = self.getComponent<MenuDamageManager>();
    mainAudioSource = self.getComponent<AudioSource>();
    ragdollZombie = self.getComponent<RagdollZombie>();
    if (ragdollZombie) {
        ragdollZombie->InitializeBones();
        ragdollZombie->RagdollDisable();
    }
    Random& random = world().random();
    // A rate of 1 ends up between 0.8 and 1.2; the floor matters for rates under 0.2, which could
    // otherwise turn negative.
    animationSpeed = std::max(animationSpeed + random.range(-0.2f, 0.2f), 0.0f);
    if (_agent) _agent->updatePosition = true;
    if (_anim) _anim->speed = animationSpeed;
    timeSound = random.range(500, 1500);
    timethink = random.range(500, 1000);
    state = ZombieState(zombieType, true);
    if (state > kStand) {
        FindSomething();
        remainingDistance = kStartDistance;
    }
    if ((!_anim || !_agent) && !reportedMissing_) {
        reportedMissing_ = true;
        Log::error("MenuZombieAI on " + self.path() +
                   " needs an Animator and a NavAgent on its object; it stands still");
    }
}

int32_t MenuZombieAI::ZombieState(int32_t typeOfZombie, bool idle) {
    const auto states = statesOfKind(typeOfZombie);
    // With one entry there is nothing after standing to draw, and the range below would be empty.
    // Its upper bound is exclusive: kind 0 draws index 0 to 2 when idle, otherwise 1 or 2.
    if (!idle && states.size() < 2) return kStand;
    const int first = idle ? 0 : 1;
    return states[static_cast<size_t>(world().random().range(first, static_cast<int>(states.size())))];
}

void MenuZombieAI::FindSomething() {
    Random& random = world().random();
    const int x = random.range(-kAimReach, kAimReach);
    const int z = random.range(-kAimReach, kAimReach);
    targetPosition = transform().position() + Vec3(static_cast<float>(x), 0, static_cast<float>(z));
}

void MenuZombieAI::ResetState() {
    state = kStand;
    timethink = 0;
    if (_agent) _agent->ResetPath();
}

// Needs both _anim and _agent, which update checks before calling. The agent's speed follows from
// the animator's: walking at a rate of 1 gives 1.1 - 0.5 + 1 - 1 = 0.6, sprinting 2.6.
void MenuZombieAI::applyState() {
    if (state >= kStand && state <= kSprint) {
        static constexpr std::array<float, 4> speedOfState{0, 1.1f, 2.1f, 3.1f};
        _anim->ResetTrigger("Attack");
        _anim->SetFloat("Speed", speedOfState[static_cast<size_t>(state)]);
        _agent->setStopped(state == kStand);
    }
    // Standing comes out below 0; the agent is stopped then anyway.
    _agent->setSpeed(std::max(_anim->GetFloat("Speed") - 0.5f + animationSpeed - 1, 0.0f));
}

void MenuZombieAI::update() {
    if (damageManagerZombie && damageManagerZombie->isDead) return;
    if (!_anim || !_agent) return;

    // tmpState starts at -1, which no drawn state equals, so the first pass applies the state in
    // any case.
    if (state != tmpState) {
        applyState();
        tmpState = state;
    }
    if (timethink <= 0) {
        timethink = world().random().range(500, 1000);
        FindSomething();
        state = ZombieState(zombieType, true);
    } else {
        --timethink;
    }
    if (state <= kStand) ResetState();
    else _agent->SetDestination(targetPosition);

    // A reading of 0 is skipped, so an agent that has no path yet does not count as arrived; the
    // last positive distance stands.
    if (_agent->remainingDistance() > 0) remainingDistance = _agent->remainingDistance();
    if (remainingDistance <= kArrived) ResetState();

    if (timeSound <= 0) {
        timeSound = world().random().range(500, 3000);
        playRandom(moanSound);
    } else {
        --timeSound;
    }
}

void MenuZombieAI::FootstepSound() { playRandom(footstepSound); }

void MenuZombieAI::playRandom(const std::vector<std::string>& clips) {
    // The empty check also keeps a random index from being drawn out of nothing.
    if (!mainAudioSource || clips.empty()) return;
    mainAudioSource->playOneShot(clips[world().random().index(clips.size())]);
}

} // namespace zf
