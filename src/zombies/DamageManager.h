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
    float HP = 100;
    float currentHP = 0;
    GameObject* barHP = nullptr;  ///< health bar (its scale x shows the health)
    GameObject* barBG = nullptr;  ///< the bar's full-width background
    bool isPlayer = false;
    std::vector<std::string> healSound;
    int32_t money = 10;
    int32_t zombieLevel = 1;
    GameObject* addMoneyText = nullptr;
    std::vector<std::string> deadSound;
    bool isDead = false;
    float maxHP = 0;
    float tempHP = 0;
    GameplayManager* gameManager = nullptr;
    OpacityGroup* redScreen = nullptr;
    GameObject* player = nullptr;
    SmartZombieAI* _ai = nullptr;
    CharacterController* _character = nullptr;
    FirstPersonController* _controller = nullptr;
    RagdollZombie* ragdollZombie = nullptr;
    MeshRenderer* render = nullptr;
    AudioSource* mainAudioSource = nullptr;
    Vec3 damageForce{0, 0, 0};
    bool damageExplosion = false;
    float explosionForce = 0;
    Vec3 explosionPosition{0, 0, 0};
    float explosionRadius = 0;
    GUIManager* guiManager = nullptr;
    GameObject* cloneText = nullptr;
    OpacityGroup* arrowMedic = nullptr;
    bool shown = false;
    bool showArrow = false;
    int32_t zombieKillCountWave = 0;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    void ApplyDamage(float damage);
    bool HealPlayer(int32_t healthPoint);
    void Dead();
    void AfterDead();
    /// A new life: the start step again, then the behaviour's start step.
    void RestartZombie();
};

} // namespace zf
