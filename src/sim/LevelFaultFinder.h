#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace zf {

class GameplayManager;
class SiegeRecorder;
class SmartZombieAI;
class World;

/// Finds what breaks a level while it is played: zombies that stop getting closer to where they
/// go, spawn points whose zombies cannot reach the building, doorways no zombie comes to, waves
/// that never end.
class LevelFaultFinder {
public:
    struct Fault {
        std::string kind;   ///< "stuck zombie", "unreachable spawn", "unused doorway", "endless wave", "no wave"
        std::string object; ///< the object's name
        Vec3 position{0, 0, 0};
        double time = 0;    ///< game time when it was found, s
        std::string detail;
    };

    /// A zombie of a wave that has come no closer to the player for this long is stuck. [Unit: s]
    double stuckSeconds = 20;
    /// A wave still running after this long never ends. [Unit: s]
    double endlessWaveSeconds = 900;

    /// No wave starting for this long means the player cannot get back to the fight (a passage
    /// that cannot be reached, a panel that cannot be closed). [Unit: s of real time]
    double stalledSeconds = 300;

    /// Looks at the world after a frame.
    void observe(World& world, const SiegeRecorder& recorder);
    /// Adds what only the whole run shows (doorways nobody used).
    void finish(const SiegeRecorder& recorder);

    const std::vector<Fault>& faults() const { return faults_; }
    bool found(const std::string& kind) const;
    /// Whether the running wave has been found endless (the player should give it up).
    bool waveIsEndless() const { return endless_; }
    /// Whether no wave has run for too long (the run should stop).
    bool runIsStalled() const { return stalled_; }

private:
    struct Progress {
        Vec3 destination{0, 0, 0};
        float closest = 0;
        double since = 0;
        bool reported = false;
    };
    void checkSpawnPoints(World& world, GameplayManager& manager);
    void watchZombie(SmartZombieAI& zombie, const Vec3& player, double now);

    GameplayManager* manager_ = nullptr;
    int32_t area_ = -1;
    std::set<std::string> checkedSpawns_;
    std::map<SmartZombieAI*, Progress> progress_;
    std::vector<Fault> faults_;
    bool endless_ = false;
    bool stalled_ = false;
    double lastWaveAt_ = 0; // real time at which a wave last ran
};

} // namespace zf
