/*
 * Builds the small shooting range that weapon tests run in: a floor, a player whose input the test
 * sets by hand, and on request a weapon, zombies, boxes and templates. The constructor prepares
 * the world and one arms animator controller, which every weapon from addWeapon() shares. Tests
 * then change the input member and run frames, either directly or through holdFire() and
 * pressReload(), and read the effect from the components. Clip lengths and event times come from
 * ArmTimings, so tests can work out when a shot, reload or blow takes effect.
 */
#include "WeaponFixture.h"

#include "items/ItemData.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {
namespace {

// Without an event name eventTime is ignored and the clip just runs for its length.
std::shared_ptr<AnimationClip> clip(const std::string& name, float length, const char* event = nullptr,
                                    float eventTime = 0) {
    auto c = std::make_shared<AnimationClip>(name, length, false);
    if (event) c->addEvent(eventTime, event);
    return c;
}

/// The arms: Draw, then Idle; triggers lead from Idle to the aimed shot, the attacks and the
/// throw; every one-off state returns to Idle at its end.
std::shared_ptr<AnimatorController> armsController() {
    using T = ArmTimings;
    auto c = std::make_shared<AnimatorController>("Arms");
    // No transition below tests this or the Run value; only the triggers and the end of a clip
    // move the layer on.
    c->addBool("isAiming");
    for (const char* trigger : {"Shoot", "Throw", "Attack 1", "Attack 2", "Attack 3"}) c->addTrigger(trigger);
    c->addFloat("Run");
    AnimatorLayer& layer = c->addLayer("Base");
    layer.defaultState = "Draw";
    layer.addState("Draw", clip("Draw", 0.25f));
    layer.addState("Idle");
    // No transition leads into Fire, Reload, Run or Jump, so they are entered only when code plays
    // them directly. Run also has no way back to Idle here.
    layer.addState("Fire", clip("Fire", T::fire));
    layer.addState("Aim Fire", clip("Aim Fire", T::fire));
    layer.addState("Reload", clip("Reload", T::reload, "ReloadFinish", T::reloadEvent));
    layer.addState("Run");
    layer.addState("Jump", clip("Jump", 0.25f));
    layer.addState("Throw", clip("Throw", T::throwing));
    for (const char* attack : {"Attack 1", "Attack 2", "Attack 3"}) {
        // One name serves as state, clip and trigger, so the three must be changed together.
        layer.addState(attack, clip(attack, T::attack, "MeleeHit", T::attackEvent));
        layer.addTransition("Idle", attack).when(attack, ConditionMode::Set);
    }
    layer.addTransition("Idle", "Aim Fire").when("Shoot", ConditionMode::Set);
    layer.addTransition("Idle", "Throw").when("Throw", ConditionMode::Set);
    for (const char* done : {"Draw", "Fire", "Aim Fire", "Reload", "Jump", "Throw", "Attack 1", "Attack 2", "Attack 3"})
        layer.addTransition(done, "Idle").exitAt(1);
    c->finalize();
    return c;
}

} // namespace

WeaponTest::WeaponTest() {
    World& w = tw.world();
    w.createScene("Range");
    ::zf::AudioClips::add("shot", ArmTimings::shootClip);
    ::zf::AudioClips::add("reload", 0.5f);
    ::zf::AudioClips::add("click", 0.25f);
    GameObject& floor = w.createObject("Floor");
    floor.tag = "Concrete";
    // The box is 1 high and centred at -0.5, which puts its upper face at y = 0, where zombies and
    // boxes stand.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {60, 1, 60};
    GameObject& player = w.createObject("Player");
    player.tag = "Player";
    playerInput = &player.addComponent<PlayerInput>();
    // The source reads the fixture's input member whenever it is asked, so a change made by a test
    // counts from the next read.
    playerInput->setSource([this] { return input; });
    mover = &player.addComponent<FirstPersonController>();
    arms = armsController();
}

WeaponTest::~WeaponTest() = default;

ArmControllerScript& WeaponTest::addWeapon(const std::function<void(ArmControllerScript&)>& configure, float height) {
    World& w = tw.world();
    GameObject& o = w.createObject("Weapon");
    // Kept inactive until configure has run, so that the weapon goes active with its final
    // settings and not with the defaults below.
    o.setActive(false);
    o.transform().setPosition({0, height, 0});
    ItemData& item = o.addComponent<ItemData>();
    item.itemID = kItemId;
    item.maxUnit = 5;
    item.maxUnitStart = 2;
    o.addComponent<Animator>().setController(arms);
    AudioSource& shots = o.addComponent<AudioSource>();
    // Two components of the same type on one object can't be told apart by getComponent(), so
    // mainSound() and reloadSound() go through the script's own pointers.
    AudioSource& reloads = o.addComponent<AudioSource>();
    auto& arm = o.addComponent<ArmControllerScript>();
    arm.maxAmmoInMag = 30;
    arm.currentAmmoInMag = 30;
    arm.ShootSettings.fireRate = 600;
    arm.AudioClips.mainAudioSource = &shots;
    arm.AudioClips.reloadAudioSource = &reloads;
    arm.AudioClips.shootSound = {"shot"};
    arm.AudioClips.reloadSound = "reload";
    arm.AudioClips.noBulletSound = "click";
    // Comes last so that it can override any default above; an empty function is allowed.
    if (configure) configure(arm);
    o.setActive(true);
    return arm;
}

Zombie WeaponTest::addZombie(float distance, float hp) {
    World& w = tw.world();
    GameObject& root = w.createObject("Zombie");
    root.tag = "Enemy";
    root.transform().setPosition({0, 0, distance});
    // Kinematic, so gravity and hits don't move the zombie from the distance the test asked for.
    root.addComponent<Rigidbody>().isKinematic = true;
    CapsuleCollider& body = root.addComponent<CapsuleCollider>();
    body.radius = 0.35f;
    body.height = 1.4f;
    // Centre 0.7 and height 1.4 make the capsule reach from the floor to y = 1.4.
    body.center = {0, 0.7f, 0};
    GameObject& head = w.createObject("Head", &root.transform());
    // The head has its own tag and collider, so a hit on it can be told from one on the body.
    head.tag = "EnemyHead";
    head.transform().setLocalPosition({0, kEyeHeight, 0});
    CapsuleCollider& skull = head.addComponent<CapsuleCollider>();
    skull.radius = 0.2f;
    skull.height = 0.4f;
    auto& health = root.addComponent<DamageManager>();
    health.HP = hp;
    auto& ragdoll = root.addComponent<RagdollZombie>();
    ragdoll.InitializeBones();
    frames(1); // start steps: full health
    return {&root, &health, &ragdoll};
}

GameObject& WeaponTest::addBox(const std::string& name, const std::string& tag, float distance, bool dynamic) {
    GameObject& o = tw->createObject(name);
    o.tag = tag;
    const Vec3 size{2, 2, 0.5f};
    // Half the height above the floor, so the box stands on it. Its depth of 0.5 puts the near
    // face at distance - 0.25.
    o.transform().setPosition({0, size.y / 2, distance});
    o.addComponent<BoxCollider>().size = size;
    if (dynamic) o.addComponent<Rigidbody>();
    // Hands the new position to physics at once, so that a shot or query before the next step
    // meets the box where it stands.
    tw->system<PhysicsWorld>().syncTransforms();
    return o;
}

GameObject& WeaponTest::addTemplate(const std::string& name) {
    World& w = tw.world();
    return w.createStaged(w.templateScene(), name);
}

int WeaponTest::copiesOf(const std::string& name) {
    int n = 0;
    // Objects already marked for destruction can still be in the list, so they are left out along
    // with templates.
    for (const auto& o : tw->activeScene().objects())
        if (o->name == name && !o->isTemplate() && !o->destroyRequested()) ++n;
    return n;
}

ItemData& WeaponTest::itemOf(ArmControllerScript& arm) { return *arm.gameObject().getComponent<ItemData>(); }
Animator& WeaponTest::animOf(ArmControllerScript& arm) { return *arm.gameObject().getComponent<Animator>(); }
AudioSource& WeaponTest::mainSound(ArmControllerScript& arm) { return *arm.AudioClips.mainAudioSource; }
AudioSource& WeaponTest::reloadSound(ArmControllerScript& arm) { return *arm.AudioClips.reloadAudioSource; }

// Returns the rounds spent: 30 before and 27 after gives 3. A reload that ends within these frames
// would spoil the figure. No frame is run after the release, so the weapon first sees it in the
// caller's next frame.
int WeaponTest::holdFire(ArmControllerScript& arm, int count) {
    const int before = arm.currentAmmoInMag;
    input.shootHeld = true;
    frames(count);
    input.shootHeld = false;
    return before - arm.currentAmmoInMag;
}

// Takes two frames, one held and one released, so that a second call counts as a new press.
void WeaponTest::pressReload() {
    input.reloadHeld = true;
    frames(1);
    input.reloadHeld = false;
    frames(1);
}

} // namespace zf::test
