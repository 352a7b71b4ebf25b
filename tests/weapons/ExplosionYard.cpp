/*
 * Builds a small world in code for the explosion tests: a concrete floor, a player and named
 * effect pools first, then whatever targets and explosives a test asks for. Barrels and tanks find
 * their effects through the pool names, while rockets and grenades carry templates of their own. A
 * test sets something off, steps frames, and then reads health or counts active copies by name, so
 * the object names given here are part of what the tests rely on. The returned references and
 * pointers refer to objects that belong to the yard's world and must not outlive it.
 */
#include "ExplosionYard.h"

#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/ObjectPool.h"
#include "platform/ui/OpacityGroup.h"
#include "weapons/ExplosionScript.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/GasTankScript.h"
#include "weapons/GrenadeScript.h"
#include "weapons/ProjectileScript.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {

ExplosionYard::ExplosionYard(uint32_t seed) : tw(seed) {
    World& w = tw.world();
    w.createScene("Yard");
    GameObject& floor = w.createObject("Floor");
    floor.tag = "Concrete";
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the level from which the
    // other positions are counted.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {200, 1, 200};
    player = &w.createObject("Player");
    player->tag = "Player";
    auto& body = player->addComponent<CapsuleCollider>();
    body.radius = 0.35f;
    body.height = 1.8f;
    playerHealth = &player->addComponent<DamageManager>();
    playerHealth->isPlayer = true;
    // Set before the frame at the end, because the start step takes full health from it.
    playerHealth->HP = kPlayerHP;
    // Forty units from the origin, where the tests put their explosives, so the player is out of
    // the way until a test moves it.
    placePlayer({0, 0, -40});

    GameObject& pools = w.createObject("Pools");
    // Switched off while the list is filled, so the pool has its entries when it is activated
    // below.
    pools.setActive(false);
    // The pool name is what the scripts ask for; the template name is what the tests count.
    // Something taken from "Explosions" therefore shows up as "Blast".
    pools.addComponent<ObjectPool>().pools = {{"Explosions", &effectTemplate("Blast"), 4},
                                              {"DestroyedBarrels", &effectTemplate("Shell"), 4},
                                              {"DestroyedGasTanks", &effectTemplate("Bottle"), 4}};
    pools.setActive(true);
    // Runs the start steps of the player and the pools before a test adds anything.
    frames(1);
}

GameObject& ExplosionYard::effectTemplate(const std::string& name) {
    World& w = tw.world();
    // Lives in the template scene and not in the active one, so activeCopies counts copies but not
    // the template.
    GameObject& t = w.createStaged(w.templateScene(), name);
    auto& sound = t.addComponent<AudioSource>();
    auto& effect = t.addComponent<ExplosionScript>();
    // Needed even where no test listens: an effect without sounds logs an error. "Blast" gets
    // "Blast sound".
    effect.explosionSounds = {name + " sound"};
    effect.audioSource = &sound;
    return t;
}

void ExplosionYard::placePlayer(const Vec3& position) {
    // The position given is that of the feet. The capsule is 1.8 high around its centre, so the
    // centre goes 0.9 higher.
    player->transform().setPosition(position + Vec3{0, 0.9f, 0});
    // Hands the new position to physics at once, so a query made before the next step already
    // finds the player there.
    tw->system<PhysicsWorld>().syncTransforms();
}

YardZombie ExplosionYard::zombie(const Vec3& position, int bodyColliders) {
    World& w = tw.world();
    GameObject& root = w.createObject("Zombie");
    root.tag = "Enemy";
    root.transform().setPosition(position);
    // Kinematic, so gravity and bumps do not move it and its distance from the blast stays what
    // the test chose.
    root.addComponent<Rigidbody>().isKinematic = true;
    auto& capsule = root.addComponent<CapsuleCollider>();
    capsule.radius = 0.35f;
    capsule.height = 1.4f;
    // Centred at half its height, so the capsule reaches from the root's position at the feet up
    // to 1.4.
    capsule.center = {0, 0.7f, 0};
    // Starts at 1 because the capsule above is the first collider: 3 adds two chest boxes, and 1
    // adds none. All of them belong to one zombie, which lets tests see how damage depends on the
    // number of colliders.
    for (int i = 1; i < bodyColliders; ++i) {
        GameObject& part = w.createObject("Chest", &root.transform());
        part.tag = "Enemy";
        part.transform().setLocalPosition({0, 1.2f, 0});
        part.addComponent<BoxCollider>().size = {0.5f, 0.3f, 0.3f};
    }
    auto& health = root.addComponent<DamageManager>();
    // Must come before the frame below, in which the start step reads it.
    health.HP = kZombieHP;
    auto& ragdoll = root.addComponent<RagdollZombie>();
    ragdoll.capsuleCollider = &capsule;
    frames(1); // start steps: full health
    return {&root, &health, &ragdoll};
}

ExplosiveBarrelScript& ExplosionYard::barrel(const Vec3& position) {
    GameObject& o = tw->createObject("Barrel");
    o.tag = "ExplosiveBarrel";
    // The box is 1.2 high, so raising the centre by 0.6 stands it on the given point.
    o.transform().setPosition(position + Vec3{0, 0.6f, 0});
    o.addComponent<BoxCollider>().size = {0.8f, 1.2f, 0.8f};
    o.addComponent<Rigidbody>().mass = 40;
    auto& barrel = o.addComponent<ExplosiveBarrelScript>();
    // No frame is stepped in this method, so a test can still change the pool names or set flags
    // before the barrel's first frame.
    barrel.explosionPool = "Explosions";
    barrel.destroyedBarrelPool = "DestroyedBarrels";
    return barrel;
}

GasTankScript& ExplosionYard::gasTank(const Vec3& position, const Vec3& eulerDegrees) {
    World& w = tw.world();
    GameObject& o = w.createObject("Tank");
    // Kept inactive until the end, so the script wakes with its light, particles and sounds
    // already linked.
    o.setActive(false);
    o.tag = "GasTank";
    // Half the capsule's height of 1, so the tank touches the floor both upright and turned over
    // by 180 degrees.
    o.transform().setPosition(position + Vec3{0, 0.5f, 0});
    o.transform().setEulerAngles(eulerDegrees);
    auto& shape = o.addComponent<CapsuleCollider>();
    shape.radius = 0.18f;
    shape.height = 1;
    o.addComponent<Rigidbody>().mass = 5;
    auto& bump = o.addComponent<AudioSource>();
    bump.clip = "bump";
    // The roar and the fire share a child that starts switched off, while the bump sound sits on
    // the tank itself and can play before any hit.
    GameObject& flame = w.createObject("Flame", &o.transform());
    auto& roar = flame.addComponent<AudioSource>();
    roar.clip = "roar";
    auto& fire = flame.addComponent<ParticleSystem>();
    fire.playOnAwake = false;
    fire.looping = true;
    flame.setActive(false);
    // Left switched on here. The tests expect it to be off once the tank is made, so turning it
    // off is the script's work.
    GameObject& light = w.createObject("Light", &o.transform());
    auto& tank = o.addComponent<GasTankScript>();
    tank.explosionPool = "Explosions";
    tank.destroyedGasTankPool = "DestroyedGasTanks";
    // The tests' times depend on this value: the flight must last about 3 s, and values read
    // during the flight are taken after 2 s.
    tank.explosionTimer = 3;
    tank.rotationSpeed = 4;
    tank.maxRotationSpeed = 12;
    tank.moveSpeed = 9000;
    tank.lightObject = &light;
    tank.flameParticles = &fire;
    tank.flameSound = &roar;
    tank.impactSound = &bump;
    o.setActive(true);
    return tank;
}

ProjectileScript& ExplosionYard::rocket(const Vec3& position, const Vec3& target) {
    World& w = tw.world();
    GameObject& t = w.createStaged(w.templateScene(), "Rocket");
    auto& shape = t.addComponent<CapsuleCollider>();
    shape.radius = 0.06f;
    shape.height = 0.6f;
    // Lays the capsule along z, the axis that lookRotation turns towards the target.
    shape.direction = 2;
    t.addComponent<Rigidbody>().mass = 4;
    auto& script = t.addComponent<ProjectileScript>();
    // Each surface has an effect with its own name, so a test can tell from the name which surface
    // was struck.
    script.explosionMetalTemplate = &effectTemplate("Metal blast");
    script.explosionConcreteTemplate = &effectTemplate("Concrete blast");
    script.explosionDirtTemplate = &effectTemplate("Dirt blast");
    script.explosionWoodTemplate = &effectTemplate("Wood blast");
    script.explosionEnemyTemplate = &effectTemplate("Enemy blast");
    // The target must differ from the position, since the direction of flight is the difference
    // between the two.
    GameObject& copy = w.instantiate(t, position, lookRotation(target - position));
    // Returns the script of the flying copy, not that of the template it was made from.
    return *copy.getComponent<ProjectileScript>();
}

GrenadeScript& ExplosionYard::grenade(const Vec3& position, const std::string& kind, Arrival arrival) {
    World& w = tw.world();
    GameObject& t = w.createStaged(w.templateScene(), "Grenade");
    t.addComponent<SphereCollider>().radius = 0.08f;
    auto& body = t.addComponent<Rigidbody>();
    // A held grenade stays where it was put, as gravity does not move a kinematic body; other
    // arrivals leave the body free.
    body.isKinematic = arrival == Arrival::Held;
    auto& sound = t.addComponent<AudioSource>();
    auto& script = t.addComponent<GrenadeScript>();
    script.audioSource = &sound;
    script.explosionMetalTemplate = &effectTemplate("Metal blast");
    script.explosionConcreteTemplate = &effectTemplate("Concrete blast");
    script.explosionDirtTemplate = &effectTemplate("Dirt blast");
    script.explosionWoodTemplate = &effectTemplate("Wood blast");
    script.impactConcreteSound = {"clink"};
    script.impactWoodSound = {"knock"};
    script.impactDirtSound = {"thud"};
    // Only a thrown grenade keeps its launch force. Both limits are set to 0, so a force chosen
    // between them is 0 too.
    if (arrival != Arrival::Thrown) script.minimumForce = script.maximumForce = 0;
    script.isFlashbang = kind == "flashbang";
    // Any kind other than "flashbang" or "smoke" gives an ordinary grenade.
    if (kind == "smoke") {
        script.isSmokeGrenade = true;
        script.startSmokeTime = 1;
        script.stopSmokeTime = 4;
        script.destroyTimer = 2;
        GameObject& smoke = w.createStaged(w.templateScene(), "Smoke");
        // Attached before the copy is made, so the copy gets a smoke child of its own.
        smoke.transform().setParent(&t.transform(), false);
        auto& puffs = smoke.addComponent<ParticleSystem>();
        puffs.playOnAwake = false;
        puffs.looping = true;
        // Switched off, and not set to play on waking, so there is no smoke until the script
        // starts it.
        smoke.setActive(false);
        script.smokeParticles = &puffs;
    }
    // Made last, because the copy takes over the settings the template has at this moment.
    GameObject& copy = w.instantiate(t, position, Quat(1, 0, 0, 0));
    return *copy.getComponent<GrenadeScript>();
}

GameObject& ExplosionYard::box(const std::string& tag, const Vec3& centre, const Vec3& size) {
    // The name comes from the tag, so the tag "Wood" makes a "Wood box". Unlike the other
    // builders, this one takes the centre and not the foot.
    GameObject& o = tw->createObject(tag + " box");
    o.tag = tag;
    o.transform().setPosition(centre);
    o.addComponent<BoxCollider>().size = size;
    // Lets a blast or a ray find the box at once, without waiting for a physics step.
    tw->system<PhysicsWorld>().syncTransforms();
    return o;
}

FlashbangEffectScript& ExplosionYard::blinding() {
    World& w = tw.world();
    // A child of the player, so the view moves along when placePlayer is called.
    GameObject& camera = w.createObject("Eyes", &player->transform());
    auto& view = camera.addComponent<Camera>();
    camera.addComponent<MotionBlur>();
    camera.addComponent<AudioReverbZone>();
    GameObject& white = w.createObject("White");
    auto& image = white.addComponent<OpacityGroup>();
    auto& ringing = player->addComponent<AudioSource>();
    ringing.clip = "ringing";
    // Filled in before it is attached, so the script has its camera, image and sound from the
    // moment it joins the player.
    auto flash = std::make_unique<FlashbangEffectScript>();
    flash->effectCamera = &view;
    flash->flashbangImage = &image;
    flash->flashbangAudio = &ringing;
    // The pointer is empty after the move, so the reference has to come from addComponent. The
    // cast is valid because the object was created as this type just above.
    return static_cast<FlashbangEffectScript&>(player->addComponent(std::move(flash)));
}

int ExplosionYard::activeCopies(const std::string& name) {
    int n = 0;
    for (const auto& o : tw->activeScene().objects())
        if (o->name == name && o->activeInHierarchy() && !o->destroyRequested()) ++n;
    return n;
}

// Uses the same test as activeCopies and returns the first match in the scene's order, or null
// when there is none, so callers check it before use.
GameObject* ExplosionYard::firstActiveCopy(const std::string& name) {
    for (const auto& o : tw->activeScene().objects())
        if (o->name == name && o->activeInHierarchy() && !o->destroyRequested()) return o.get();
    return nullptr;
}

// Health lost since full, which is 0 for an unhurt player, so tests can state damage without
// knowing the starting health.
float ExplosionYard::playerLoss() const { return playerHealth->maxHP - playerHealth->currentHP; }

} // namespace zf::test
