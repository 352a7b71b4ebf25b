/*
 * Builds the small world the zombie tests run in: a flat yard with a navigation mesh, a player
 * with a camera and health, and zombies put together part by part around one shared animator
 * controller. The constructor sets up everything but the zombies, which tests add through spawn,
 * or through heldChaser when one should be after the player at a fixed distance. The pointers
 * handed out belong to objects of the world and are valid only as long as those objects live.
 * Moving the player goes through placePlayer, which keeps physics in step.
 */
#include "ZombieFixture.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/DamageIndicator.h"
#include "platform/ui/OpacityGroup.h"
#include "zombies/DamageManager.h"
#include "zombies/DirtObject.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {

// Makes the animator the zombie code drives: "Speed" chooses between standing and walking, and
// four triggers start the other actions. The state and parameter names must match those the zombie
// code and the tests use.
std::shared_ptr<AnimatorController> zombieController() {
    auto c = std::make_shared<AnimatorController>("Zombie");
    c->addFloat("Speed");
    c->addBool("MirrorAttack");
    for (const char* trigger : {"Attack", "Crawl", "Eat", "Throw"}) c->addTrigger(trigger);

    auto move = std::make_shared<AnimationClip>("Zombie_Move", 0.5f, true);
    move->addEvent(0.25f, "FootstepSound");
    auto attack = std::make_shared<AnimationClip>("Zombie_Attack", 1.0f, true);
    // The blow falls halfway through the clip, and since the clip loops, an attack that is not
    // broken off strikes once per round.
    attack->addEvent(0.5f, "ZombieHit");
    auto throwing = std::make_shared<AnimationClip>("Zombie_Throw", 1.0f, false);
    // The throw depends on these three coming in order: the dirt is taken up, let fly, and the
    // throw ended. The clip does not loop, so one request gives one throw.
    throwing->addEvent(0.3f, "CatchUpDirt");
    throwing->addEvent(0.5f, "StartThrow");
    throwing->addEvent(0.9f, "EndThrow");

    AnimatorLayer& base = c->addLayer("Base");
    base.addState("Zombie_Idle");
    base.addState("Zombie_Move", move);
    base.addState("Zombie_Attack", attack);
    base.addState("Zombie_Eat", std::make_shared<AnimationClip>("Zombie_Eat", 1.0f, true));
    base.addState("Zombie_Crawl", std::make_shared<AnimationClip>("Zombie_Crawl", 1.0f, true));
    base.addState("Zombie_Throw", throwing);
    // These four can start from any state, so a trigger that stays set can pull the zombie out of
    // whatever it does next.
    base.addAnyStateTransition("Zombie_Attack").when("Attack", ConditionMode::Set);
    base.addAnyStateTransition("Zombie_Eat").when("Eat", ConditionMode::Set);
    base.addAnyStateTransition("Zombie_Crawl").when("Crawl", ConditionMode::Set);
    base.addAnyStateTransition("Zombie_Throw").when("Throw", ConditionMode::Set);
    // Attacks loop until the zombie moves on or stands.
    for (const char* from : {"Zombie_Idle", "Zombie_Attack"})
        base.addTransition(from, "Zombie_Move").when("Speed", ConditionMode::Greater, 1.05f);
    // Between 0.5 and 1.05 neither rule applies, so an attack, with "Speed" at 1, keeps looping.
    // State 1 sets 1.1 and leads to walking; state 0 sets 0 and leads to standing.
    for (const char* from : {"Zombie_Move", "Zombie_Attack"})
        base.addTransition(from, "Zombie_Idle").when("Speed", ConditionMode::Less, 0.5f);
    // Throwing is left when its clip has played to the end, whatever "Speed" says. Eating and
    // crawling have no way out of their own and end through another trigger.
    base.addTransition("Zombie_Throw", "Zombie_Idle").exitAt(1);
    c->finalize();
    return c;
}

ZombieTest::ZombieTest() {
    World& w = tw.world();
    // Set before the yard is loaded below, since loading it builds the mesh; this keeps the cached
    // mesh in the test's own data folder.
    w.system<NavigationWorld>().setCacheFolder(tw.dataDir() / "navmesh");
    controller = zombieController();

    // The yard: its floor is walkable level geometry, built into the mesh when the scene loads.
    auto scene = std::make_unique<Scene>("Yard");
    w.createStaged(*scene, "Navigation").addComponent<NavMeshSettings>();
    GameObject& floor = w.createStaged(*scene, "Floor");
    floor.isStatic = true;
    floor.tag = "Concrete (Static)";
    // The slab is 1 thick, so a centre at -0.5 puts its top at height 0. It reaches 40 units from
    // the origin along x and z.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {80, 1, 80};
    // Hands the finished scene over to the world; settings and floor must be in it by now to count
    // in the mesh.
    w.replaceScenes(std::move(scene));

    player = &w.createObject("Player");
    player->tag = "Player";
    player->transform().setPosition({0, 0, -30});
    auto& body = player->addComponent<CapsuleCollider>();
    // Height 2 around a centre at 1 puts the player's feet at his own position, level with the
    // floor.
    body.center = {0, 1, 0};
    body.radius = 0.4f;
    body.height = 2;
    // Kinematic, so neither gravity nor pushes move him and he stays where a test puts him.
    player->addComponent<Rigidbody>().isKinematic = true;
    player->addComponent<AudioSource>();
    auto health = std::make_unique<DamageManager>();
    // Filled in before the component is attached, so it joins the player with its role and health
    // in place.
    health->isPlayer = true;
    health->HP = 100;
    playerHealth = &static_cast<DamageManager&>(player->addComponent(std::move(health)));
    // Tests look this child up by its name to get the point a clod is aimed at, 1.6 above the
    // player's feet.
    GameObject& eye = w.createObject("Camera", &player->transform());
    eye.tag = "MainCamera";
    eye.transform().setLocalPosition({0, 1.6f, 0});
    eye.addComponent<Camera>();

    indicator = &w.createObject("DamageIndicator").addComponent<DamageIndicator>();
    GameObject& screen = w.createObject("DirtScreen");
    dirtScreen = &screen.addComponent<OpacityGroup>();
    dirtScreen->alpha = 0;

    // The pattern clod lives in the template scene, apart from the yard. Its collider is a
    // trigger, so it reports a touch without pushing anything.
    dirtTemplate = &w.createStaged(w.templateScene(), "Dirt");
    auto& clod = dirtTemplate->addComponent<SphereCollider>();
    clod.isTrigger = true;
    clod.radius = 0.15f;
    dirtTemplate->addComponent<Rigidbody>().isKinematic = true;
    dirtTemplate->addComponent<DirtObject>();
}

ZombieTest::~ZombieTest() = default;

// Assembles a zombie from its parts and returns pointers to them. It runs no frame, so a test can
// still change the AI's fields before its first life starts.
Zombie ZombieTest::spawn(const ZombieSpec& spec) {
    World& w = tw.world();
    Zombie z;
    GameObject& root = w.createObject("Zombie");
    z.root = &root;
    root.tag = "Enemy";
    root.transform().setPosition(spec.position);
    root.transform().setEulerAngles({0, spec.yaw, 0});

    GameObject& head = w.createObject("Head", &root.transform());
    head.tag = "EnemyHead";
    head.transform().setLocalPosition({0, 1.75f, 0});
    auto& headCapsule = head.addComponent<CapsuleCollider>();
    headCapsule.radius = 0.15f;
    headCapsule.height = 0.3f;
    z.bone = &w.createObject("Spine", &root.transform());
    z.bone->tag = "Enemy";
    z.bone->transform().setLocalPosition({0, 1.1f, 0});
    z.bone->addComponent<BoxCollider>().size = {0.4f, 0.6f, 0.3f};
    z.bone->addComponent<Rigidbody>();
    // Hangs from the spine, not the root, so it follows that bone. With the zombie upright the
    // hand is 1.1 + 0.1 = 1.2 above the ground.
    z.rightHand = &w.createObject("RightHand", &z.bone->transform());
    z.rightHand->transform().setLocalPosition({0.3f, 0.1f, 0.3f});

    z.voice = &root.addComponent<AudioSource>();
    auto& capsule = root.addComponent<CapsuleCollider>();
    capsule.center = {0, 1, 0};
    capsule.radius = 0.35f;
    capsule.height = 2;
    root.addComponent<Rigidbody>().isKinematic = true;
    z.agent = &root.addComponent<NavAgent>();
    z.anim = &root.addComponent<Animator>();
    z.anim->setController(controller);
    z.ragdoll = &root.addComponent<RagdollZombie>();
    z.health = &root.addComponent<DamageManager>();
    // Without these, z.geiger and z.feet are passed to the AI below just as the Zombie struct
    // starts them.
    if (spec.withExtraSources) {
        z.geiger = &w.createObject("Geiger", &root.transform()).addComponent<AudioSource>();
        z.geiger->loop = true;
        z.feet = &w.createObject("Feet", &root.transform()).addComponent<AudioSource>();
    }

    // Set up while still detached and attached last, when the voice, agent, animator and health it
    // works with are already on the root.
    auto ai = std::make_unique<SmartZombieAI>();
    ai->zombieType = spec.kind;
    ai->geigerAudioSource = z.geiger;
    ai->secondAudioSource = z.feet;
    if (spec.withDirt) {
        ai->dirtObject = dirtTemplate;
        ai->rightHand = z.rightHand;
    }
    // One clip per list makes a random pick predictable, so tests can check for it by name. The
    // Geiger clips are in order of level: index 2 is the nearest band.
    if (spec.withSounds) {
        ai->moanSound = {"moan"};
        ai->attackSound = {"attack"};
        ai->geigerSound = {"geiger0", "geiger1", "geiger2"};
        ai->footstepSound = {"step"};
        ai->throwSound = {"splat"};
        ai->laughtSound = {"laugh"};
    }
    z.ai = &static_cast<SmartZombieAI&>(root.addComponent(std::move(ai)));
    return z;
}

// The first frame has to come before the flags, because the start of a life sets isPlayerHit to
// true and would undo the hold. The player is put along +z from where the zombie then stands, so a
// yaw of 0 faces him and 180 turns its back.
Zombie ZombieTest::heldChaser(int32_t kind, float distance, float yaw) {
    Zombie z = spawn(kind, {0, 0, 0}, yaw);
    frames(1);
    placePlayer(z.root->transform().position() + Vec3(0, 0, distance));
    z.ai->isHumanTarget = true;
    z.ai->isPlayerHit = false;
    return z;
}

// The position is the middle of the box: one that is 2 high needs a centre at height 1 to stand on
// the floor.
GameObject& ZombieTest::box(const std::string& name, const std::string& tag, const Vec3& centre, const Vec3& size,
                            int layer) {
    GameObject& o = tw->createObject(name);
    o.tag = tag;
    o.layer = layer;
    o.transform().setPosition(centre);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

void ZombieTest::placePlayer(const Vec3& position) {
    player->transform().setPosition(position);
    // Passes the new position to physics at once, so that rays and overlap checks made before the
    // next physics step find the player there.
    tw->system<PhysicsWorld>().syncTransforms();
}

void ZombieTest::killPlayer() {
    // Far more than his 100 health; the frame that follows lets the other objects react to his
    // death.
    playerHealth->ApplyDamage(10000);
    frames(1);
}

Vec3 ZombieTest::eyes(const Zombie& z) { return z.root->transform().position() + Vec3(0, 1.5f, 0); }

} // namespace zf::test
