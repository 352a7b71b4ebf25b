#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class GameplayManager;

/// A spawn point: a box-shaped area (its scale) that brings its own zombie objects into play.
/// The wave cycle switches it on and off through onActive.
class EnemySpawner : public Component {
    ZF_COMPONENT(EnemySpawner)
public:
    /// The zombies this spawn point brings out; each one's zombieLevel equals spawnLevel.
    std::vector<GameObject*> enemyObjects;
    /// The spawn point works only while true; the wave cycle sets it.
    bool onActive = true;
    /// Least time between two spawns. [Unit: s] [Limit: >= 0]
    float timeSpawn = 3;
    /// Extra wait before the first spawn only; set to 0 at every spawn. [Unit: s] [Limit: >= 0]
    float timeDelay = 0;
    /// The zombie kind served, as spawn level 1-3 (SpawnLevel). [Limit: 1..3]
    int32_t spawnLevel = 1;
    /// Cap on this point's live entries in spawnList. [Unit: zombies] [Limit: >= 0]
    int32_t maxObject = 10;
    /// Takes part in the tutorial wave.
    bool isTutorial = false;
    /// Cap on all spawns while the scene lasts; 0 or less means no cap. [Unit: zombies]
    int32_t allObject = 0;
    /// Spawns so far, never reset while the scene lasts. [Unit: zombies]
    int32_t currentObject = 0;
    /// Index into enemyObjects of the zombie to bring out next.
    int32_t indexSpawn = 0;
    /// Result of the last live-entry count. [Unit: zombies]
    int32_t objectsNumber = 0;
    /// Game time of the last spawn, or of the start. [Unit: s]
    float timetemp = 0;
    /// Every zombie brought out, appended at each spawn (one brought out twice is there twice).
    std::vector<GameObject*> spawnList;
    /// The scene's game manager.
    GameplayManager* gameManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Counts the live entries of spawnList (an object brought out twice counts twice).
    void ObjectExistCheck();
    /// Active zombies of a kind that are alive.
    int32_t CheckZombieCount(int32_t zombieLevel);
    void SpawnNewObject();
    /// The ground straight below position (every layer but 2, up to 1000), or position itself.
    Vec3 DetectGround(const Vec3& position);

private:
    int32_t randomIndex();
    /// What keeps a zombie object from being played here, or "" when nothing does.
    std::string zombieFault(GameObject& zombie) const;
};

} // namespace zf
