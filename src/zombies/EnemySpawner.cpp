/*
 * Brings out zombies already placed in the scene by moving and activating them; none are created
 * here. awake drops unplayable entries, start draws the first index, and update passes a chain of
 * tests each frame before SpawnNewObject releases the drawn zombie and draws the next. The wave's
 * demand comes from the game manager's zombiesCount, which DamageManager lowers at each death.
 */
#include "zombies/EnemySpawner.h"

#include <cmath>

#include "flow/GameplayManager.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"
#include "zombies/ZombieKind.h"

namespace zf {

ZF_REGISTER_COMPONENT(EnemySpawner);

void EnemySpawner::declareFields(FieldVisitor& f) {
    f.field("enemyObjects", enemyObjects);
    f.field("onActive", onActive);
    f.field("timeSpawn", timeSpawn, FieldLimits::atLeast(0));
    f.field("timeDelay", timeDelay, FieldLimits::atLeast(0));
    f.field("spawnLevel", spawnLevel, FieldLimits::between(1, 3));
    f.field("maxObject", maxObject, FieldLimits::atLeast(0));
    f.field("isTutorial", isTutorial);
    f.field("allObject", allObject);
    f.field("currentObject", currentObject);
    f.field("indexSpawn", indexSpawn);
    f.field("objectsNumber", objectsNumber);
    f.field("timetemp", timetemp);
    f.field("spawnList", spawnList);
    f.field("gameManager", gameManager);
}

void EnemySpawner::awake() {
    gameManager = world().findObjectOfType<GameplayManager>();
    // A zombie the game cannot play is reported and left out, so the rest of the wave still comes.
    std::vector<GameObject*> playable;
    for (GameObject* zombie : enemyObjects) {
        const std::string fault = zombie ? zombieFault(*zombie) : std::string("an empty entry");
        if (fault.empty()) {
            playable.push_back(zombie);
            continue;
        }
        const Scene* scene = gameObject().scene();
        Log::error((scene ? scene->name() : std::string("?")) + ": spawn point \"" + gameObject().path() + "\": zombie \"" +
                   (zombie ? zombie->path() : std::string("?")) + "\" left out: " + fault);
    }
    // Indexes refer to this shortened list, so indexSpawn is drawn afterwards, in start.
    enemyObjects = std::move(playable);
}

// Gives the first fault found, or an empty string for a playable zombie. The ragdoll, head and
// attack sounds are demanded only when a SmartZombieAI is present.
std::string EnemySpawner::zombieFault(GameObject& zombie) const {
    auto* health = zombie.getComponent<DamageManager>();
    if (!health) return "it has no DamageManager";
    // The wave is counted per level, so a zombie of another level would escape the count that
    // update makes for this spawn point.
    if (health->zombieLevel != spawnLevel)
        return "its zombieLevel " + std::to_string(health->zombieLevel) + " is not the spawn level " + std::to_string(spawnLevel);
    if (health->deadSound.empty()) return "its DamageManager has no deadSound";
    if (auto* ai = zombie.getComponent<SmartZombieAI>()) {
        if (ai->moanSound.empty() || ai->attackSound.empty()) return "its SmartZombieAI lacks moanSound or attackSound";
        if (!zombie.getComponent<RagdollZombie>()) return "it has no RagdollZombie";
        GameObject* head = RagdollZombie::FindDeep(zombie, "Head");
        if (!head || !head->getComponent<CapsuleCollider>()) return "it has no descendant \"Head\" with a CapsuleCollider";
    }
    return {};
}

void EnemySpawner::start() {
    indexSpawn = randomIndex();
    timetemp = static_cast<float>(world().clock().time());
}

void EnemySpawner::update() {
    if (!onActive) return;
    // An allObject of 0 means no overall limit.
    if (allObject > 0 && currentObject >= allObject) return;
    ObjectExistCheck();
    // Also catches an empty list, for which randomIndex returns 0.
    if (indexSpawn < 0 || static_cast<size_t>(indexSpawn) >= enemyObjects.size() || !enemyObjects[indexSpawn]) return;
    if (objectsNumber >= maxObject) return;
    // With timetemp 10, timeSpawn 5 and timeDelay 2 the first zombie comes after time 17. The
    // delay is then cleared, leaving 5 seconds between tries.
    if (!(world().clock().time() > timetemp + timeSpawn + timeDelay)) return;
    if (!gameManager || !SpawnLevel::isValid(spawnLevel)) return;
    // Compares living zombies of this level in the whole scene with those still to be killed. With
    // 4 owed and 3 alive one more may come; with 4 alive none. A kill lowers both numbers.
    if (CheckZombieCount(spawnLevel) >= gameManager->zombiesCount[SpawnLevel::waveType(spawnLevel)]) return;
    SpawnNewObject();
}

// Counts active objects, dead or not, so a body still lying in view keeps its place under
// maxObject.
void EnemySpawner::ObjectExistCheck() {
    objectsNumber = 0;
    for (GameObject* o : spawnList)
        if (o && o->activeInHierarchy()) ++objectsNumber;
}

int32_t EnemySpawner::CheckZombieCount(int32_t zombieLevel) {
    // Every spawn point asks every frame: go through the health components on active objects (one
    // per zombie) rather than every active "Enemy" object (a zombie's bones are tagged too).
    int32_t count = 0;
    for (DamageManager* health : world().componentsOnActiveObjects<DamageManager>()) {
        const GameObject& o = health->gameObject();
        // The dead are skipped, so a kill lowers the count at once although the body is still
        // active.
        if (health->isDead || health->zombieLevel != zombieLevel || o.destroyRequested() || !o.compareTag("Enemy"))
            continue;
        if (o.getComponent<DamageManager>() == health) ++count; // the object's first, as a lookup by object finds
    }
    return count;
}

void EnemySpawner::SpawnNewObject() {
    World& w = world();
    // The timer restarts even if the drawn zombie turns out to be active already, so a failed try
    // also costs a full wait.
    timetemp = static_cast<float>(w.clock().time());
    timeDelay = 0;
    // Whole-metre offsets within the area; the half-size truncates, so a 1-wide area gives 0.
    const Vec3 scale = transform().localScale();
    // A width of 7 gives 3.5, cut to 3, so offsets lie within 3 metres either way. The absolute
    // value below keeps the range in order for a negative scale.
    const int hx = static_cast<int>(std::trunc(scale.x / 2));
    const int hz = static_cast<int>(std::trunc(scale.z / 2));
    const float dx = hx != 0 ? static_cast<float>(w.random().range(-std::abs(hx), std::abs(hx))) : 0.0f;
    const float dz = hz != 0 ? static_cast<float>(w.random().range(-std::abs(hz), std::abs(hz))) : 0.0f;
    // In wave 3 a spawn point of the last level uses its first entry in place of the drawn one.
    if (spawnLevel == SpawnLevel::last && gameManager && gameManager->currentWave == 3) indexSpawn = 0;
    if (indexSpawn >= 0 && static_cast<size_t>(indexSpawn) < enemyObjects.size()) {
        GameObject* zombie = enemyObjects[static_cast<size_t>(indexSpawn)];
        if (zombie && !zombie->activeSelf()) {
            // The ground is looked for only when a zombie comes out: the drawn one is often out already.
            zombie->transform().setLocalPosition(DetectGround(transform().position() + Vec3(dx, 0, dz)));
            zombie->setActive(true);
            // A reused zombie still has its old health and isDead; the restart renews both.
            if (auto* health = zombie->getComponent<DamageManager>()) health->RestartZombie();
            spawnList.push_back(zombie);
            // This total is not lowered when a zombie dies, since allObject limits releases, not
            // survivors.
            ++currentObject;
        }
    }
    indexSpawn = randomIndex();
}

// Looks straight down from the given height, so the spawn point has to be above the ground. If
// nothing is hit within 1000 metres the position is used as it is.
Vec3 EnemySpawner::DetectGround(const Vec3& position) {
    RaycastHit hit;
    if (world().system<PhysicsWorld>().Raycast(position, Vec3(0, -1, 0), hit, 1000, DefaultRaycastLayers))
        return hit.point;
    return position;
}

int32_t EnemySpawner::randomIndex() {
    // An empty list would give an empty range to draw from.
    if (enemyObjects.empty()) return 0;
    return world().random().range(0, static_cast<int>(enemyObjects.size()));
}

} // namespace zf
