#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class AudioSource;
class CharacterController;
class FirstPersonController;
class GameplayManager;
class GUIManager;
class HitFlinch;
class MeshRenderer;
class OpacityGroup;
class RagdollZombie;
class RectShape;
class SmartZombieAI;

/// Health of the player (isPlayer) or of one zombie: damage, healing, the health bar and death.
/// Death is carried out in the frame step after health reaches 0, so several hits in one frame
/// pay the reward once.
class DamageManager : public Component {
    ZF_COMPONENT(DamageManager)
public:
    /// Base health; a zombie's is scaled in place at every start. [Unit: hit points] [Limit: >= 0]
    float HP = 100;
    /// Present health; reaching 0 or less means death. [Unit: hit points]
    float currentHP = 0;
    GameObject* barHP = nullptr;  ///< health bar (its scale x shows the health)
    GameObject* barBG = nullptr;  ///< the bar's full-width background
    /// This is the player's health (else a zombie's).
    bool isPlayer = false;
    /// Player: heal sounds, one picked at random at each heal.
    std::vector<std::string> healSound;
    /// Player: the clip beating while health is 40 or less, faster as it falls; none when empty.
    std::string heartbeatSound;
    /// Base kill reward; scaled in place at every start. [Unit: coins] [Limit: >= 0]
    int32_t money = 10;
    /// Zombie kind as spawn level 1-3 (SpawnLevel: the balance file's zombie type plus one). [Limit: 1..3]
    int32_t zombieLevel = 1;
    /// Zombie: the floating reward text template shown on a kill.
    GameObject* addMoneyText = nullptr;
    /// Zombie: death sounds, one picked at random.
    std::vector<std::string> deadSound;
    /// Dead since health reached 0, until the next start.
    bool isDead = false;
    /// Health at the last start; healing stops there. [Unit: hit points]
    float maxHP = 0;
    /// The health the bar last showed. [Unit: hit points]
    float tempHP = 0;
    /// The scene's game manager.
    GameplayManager* gameManager = nullptr;
    /// Player: the red full-screen overlay, found by name "RedScreen".
    OpacityGroup* redScreen = nullptr;
    /// Zombie: the object tagged "Player".
    GameObject* player = nullptr;
    /// Zombie: its behaviour on the same object.
    SmartZombieAI* _ai = nullptr;
    /// Player: the character collider on the same object.
    CharacterController* _character = nullptr;
    /// Player: the first-person controller on the same object.
    FirstPersonController* _controller = nullptr;
    /// Zombie: its ragdoll switch on the same object.
    RagdollZombie* ragdollZombie = nullptr;
    /// Zombie: the first renderer of the object or its children; tells whether a camera sees it.
    MeshRenderer* render = nullptr;
    /// The audio source on the same object.
    AudioSource* mainAudioSource = nullptr;
    /// Set by a shot or swing with its damage: the push of the killing hit. [Unit: N, world direction]
    Vec3 damageForce{0, 0, 0};
    /// Set by the attacker: the last damage came from an explosion.
    bool damageExplosion = false;
    /// Set by an explosion: the push on the ragdoll. [Unit: N]
    float explosionForce = 0;
    /// Set by an explosion: its centre. [Unit: m, world]
    Vec3 explosionPosition{0, 0, 0};
    /// Set by an explosion: its reach. [Unit: m]
    float explosionRadius = 0;
    /// Player: the HUD controller.
    GUIManager* guiManager = nullptr;
    /// Zombie: the last floating reward text created.
    GameObject* cloneText = nullptr;
    /// Player: the medic-bag hint arrow, found by name "ArrowMedic".
    OpacityGroup* arrowMedic = nullptr;
    /// Player: the game-over sequence has started.
    bool shown = false;
    /// Player: the medic-bag hint arrow is shown.
    bool showArrow = false;
    /// Zombie: the value last written to the saved kill counter.
    int32_t zombieKillCountWave = 0;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Seconds between heartbeats at a health of 40 and at 0 (it runs between the two).
    static constexpr float kSlowBeat = 1.0f, kFastBeat = 0.55f;

    void ApplyDamage(float damage);
    bool HealPlayer(int32_t healthPoint);
    void Dead();
    void AfterDead();
    /// A new life: the start step again, then the behaviour's start step.
    void RestartZombie();
private:
    void beatHeart(float dt);
    float heartbeatWait_ = 0; ///< seconds to the next heartbeat
    HitFlinch* flinch_ = nullptr; ///< zombie: its jolt at a hit, when it has one
};

} // namespace zf
