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
    std::vector<GameObject*> enemyObjects;
    bool onActive = true;
    float timeSpawn = 3;
    float timeDelay = 0;
    int32_t spawnLevel = 1;
    int32_t maxObject = 10;
    bool isTutorial = false;
    int32_t allObject = 0;
    int32_t currentObject = 0;
    int32_t indexSpawn = 0;
    int32_t objectsNumber = 0;
    float timetemp = 0;
    std::vector<GameObject*> spawnList;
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
