#include "zombies/EnemySpawner.h"

#include "flow/GameplayManager.h"
#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(EnemySpawner);

void EnemySpawner::declareFields(FieldVisitor& f) {
    f.field("enemyObjects", enemyObjects);
    f.field("onActive", onActive);
    f.field("timeSpawn", timeSpawn);
    f.field("timeDelay", timeDelay);
    f.field("spawnLevel", spawnLevel);
    f.field("maxObject", maxObject);
    f.field("isTutorial", isTutorial);
    f.field("allObject", allObject);
    f.field("currentObject", currentObject);
    f.field("indexSpawn", indexSpawn);
    f.field("objectsNumber", objectsNumber);
    f.field("timetemp", timetemp);
    f.field("spawnList", spawnList);
    f.field("gameManager", gameManager);
}

} // namespace zf
