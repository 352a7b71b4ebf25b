#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class Animator;
class AudioSource;
class MenuDamageManager;
class NavAgent;
class RagdollZombie;

/// A zombie of the title screen's diorama: it stands or shambles about at random on the
/// navigation mesh, re-aiming every 500 to 999 frames or whenever it arrives, and moans now and
/// then, until a tap or a barrel knocks it down (MenuDamageManager). It never notices anyone.
class MenuZombieAI : public Component {
    ZF_COMPONENT(MenuZombieAI)
public:
    /// The point the agent walks to. [Unit: m, world]
    Vec3 targetPosition{0, 0, 0};
    /// Zombie kind: 0 and 2 stand, walk or run, 1 stands or sprints, 3 stands or crawls; any
    /// other kind only stands. [Limit: >= 0]
    int32_t zombieType = 0;
    /// Playback rate of the animations; a random -0.2..0.2 is added at start. [Unit: x normal speed] [Limit: >= 0]
    float animationSpeed = 1;
    /// Moans, one picked at random now and then.
    std::vector<std::string> moanSound;
    /// Frames (not seconds) left before the next new aim. [Unit: frames]
    int32_t timethink = 0;
    /// Frames (not seconds) left before the next moan. [Unit: frames]
    int32_t timeSound = 0;
    /// Behaviour state: 0 stand, 1 walk, 2 run, 3 sprint, 5 crawl.
    int32_t state = 0;
    /// The state last applied to the animator and agent; -1 forces a re-apply.
    int32_t tmpState = -1;
    /// Last positive path distance of the agent; arriving (0.1 or less) picks a new aim. [Unit: m]
    float remainingDistance = 0;
    /// The animator on the same object.
    Animator* _anim = nullptr;
    /// The navigation agent on the same object.
    NavAgent* _agent = nullptr;
    /// This zombie's health.
    MenuDamageManager* damageManagerZombie = nullptr;
    /// The audio source on the same object (moans, steps).
    AudioSource* mainAudioSource = nullptr;
    /// The ragdoll switch on the same object.
    RagdollZombie* ragdollZombie = nullptr;
    /// Footstep sounds, played by the walking animations' key frames.
    std::vector<std::string> footstepSound;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    /// A state drawn from the kind's list: from its first entry (standing) when idle, else from
    /// its second.
    int32_t ZombieState(int32_t typeOfZombie, bool idle);
    /// A new aim within 10 m on x and z of where the zombie stands.
    void FindSomething();
    /// Stand, and pick a new aim and state in the next frame.
    void ResetState();
    /// Key frame of the walking animations.
    void FootstepSound();

private:
    void applyState();
    void playRandom(const std::vector<std::string>& clips);

    bool reportedMissing_ = false;
};

} // namespace zf
