/*
 * Judges a running level by path queries and by timers, gathering what it finds in faults_.
 * observe() does the work of a frame: entering an area numbered above 0 sends its spawn points
 * through a path check, and while a wave runs with a living player each zombie goes through
 * watchZombie(), which times it in progress_. Stuck zombies and endless waves are measured in game
 * time, a missing wave in real time. finish() belongs after the last observe(), since it reads the
 * recorder's totals. Flags and the set of checked spawn points keep a lasting condition from being
 * added again each frame.
 */
#include "sim/LevelFaultFinder.h"

#include <algorithm>
#include <sstream>

#include "flow/GameplayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationWorld.h"
#include "sim/SiegeRecorder.h"
#include "zombies/DamageManager.h"
#include "zombies/EnemySpawner.h"
#include "zombies/PlankPlace.h"
#include "zombies/SmartZombieAI.h"

namespace zf {

namespace {
constexpr float kCloser = 0.5f;         // m nearer that counts as progress
constexpr float kNewDestination = 2.0f; // m a destination moves before the count starts again
constexpr float kReachedEnough = 2.0f;  // m from a doorway that a path must end within

// The precision counts significant digits, not decimals: 12.345 prints as 12.3 and 0.01234 as
// 0.0123.
std::string describe(const Vec3& p) {
    std::ostringstream out;
    out.precision(3);
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

// A partial path is accepted, since only its end matters: one that stops 1.5 m from the goal
// passes, one that stops 2.5 m away fails. Height is left out of that distance.
bool reaches(const NavigationWorld& nav, const Vec3& from, const Vec3& to) {
    NavPath path;
    if (!nav.CalculatePath(from, to, path) || path.status == NavPath::Status::Invalid || path.corners.empty())
        return false;
    const Vec3 end = path.corners.back();
    return glm::length(Vec2{end.x - to.x, end.z - to.z}) <= kReachedEnough;
}
} // namespace

bool LevelFaultFinder::found(const std::string& kind) const {
    return std::any_of(faults_.begin(), faults_.end(), [&](const Fault& f) { return f.kind == kind; });
}

void LevelFaultFinder::checkSpawnPoints(World& world, GameplayManager& manager) {
    const NavigationWorld& nav = world.system<NavigationWorld>();
    // The player's place in this area: where it lets him in (the game's own place is the one of
    // the area the scene started in, the hub after a revival).
    const GameObject* arrival = world.findIncludingInactive("Player_Spawn_Level_" + std::to_string(manager.currentLevel));
    // One reachable goal is enough for a spawn point to pass, be it the player's place or a
    // doorway.
    std::vector<Vec3> goals{arrival ? arrival->transform().position() : manager.currentPosition.position};
    for (PlankPlace* place : world.findObjectsOfType<PlankPlace>()) goals.push_back(place->transform().position());
    for (EnemySpawner* spawner : world.findObjectsOfType<EnemySpawner>()) {
        const std::string name = spawner->gameObject().path();
        // Keyed by path rather than pointer, so a spawner found again after a scene change is not
        // checked or reported twice.
        if (!checkedSpawns_.insert(name).second) continue;
        const Vec3 at = spawner->transform().position();
        const bool ok = std::any_of(goals.begin(), goals.end(), [&](const Vec3& goal) { return reaches(nav, at, goal); });
        if (ok) continue;
        faults_.push_back({"unreachable spawn", spawner->gameObject().name, at, world.clock().time(),
                           "no path from " + describe(at) + " to a doorway or the player's place of area " +
                               std::to_string(manager.currentLevel)});
        Log::error("simulation: unreachable spawn point " + name + " at " + describe(at));
    }
}

void LevelFaultFinder::watchZombie(SmartZombieAI& zombie, const Vec3& player, double now) {
    Progress& p = progress_[&zombie];
    const bool alive = zombie.damageManagerZombie && !zombie.damageManagerZombie->isDead &&
                       zombie.gameObject().activeInHierarchy();
    const Vec3 at = zombie.transform().position();
    const float distance = glm::length(player - at);
    // In a wave every zombie is on its way to the player: one that attacks, eats, throws or beats
    // on planks is where it should be, and one next to the player has arrived.
    const bool busy = zombie.state == 4 || zombie.state == 6 || zombie.state == 7 || !zombie.isPlayerHit;
    // These cases restart the count from the present distance, so a zombie that finishes an attack
    // gets the full stuckSeconds again. With an attackDistance of 2, everything within 5 m counts
    // as arrived.
    if (!alive || busy || distance <= zombie.attackDistance * 2.5f) {
        p.since = now;
        p.closest = distance;
        p.destination = player;
        // Only death or deactivation clears the flag, so a zombie is reported once per life, and
        // an object used again can be reported anew.
        if (!alive) p.reported = false;
        return;
    }
    // Both values are compared with those stored at the last restart, not with the last frame, so
    // slow progress adds up: from a closest of 10 m, 9.6 m changes nothing, but 9.4 m restarts the
    // count.
    if (glm::length(player - p.destination) > kNewDestination || distance < p.closest - kCloser) {
        // The player moved (a new target) or the zombie came closer.
        p.destination = player;
        p.closest = distance;
        p.since = now;
        return;
    }
    if (!p.reported && now - p.since >= stuckSeconds) {
        p.reported = true;
        faults_.push_back({"stuck zombie", zombie.gameObject().name, at, now,
                           "no closer to the player at " + describe(player) + " for " +
                               std::to_string(int(stuckSeconds)) + " s (" + std::to_string(int(distance)) + " m away)"});
        Log::error("simulation: stuck zombie " + zombie.gameObject().path() + " at " + describe(at));
    }
}

void LevelFaultFinder::observe(World& world, const SiegeRecorder& recorder) {
    GameplayManager* manager = world.findObjectOfType<GameplayManager>();
    if (!manager) return;
    // The keys of progress_ point to zombies of the previous scene, so they are dropped with it.
    // An area of -1 makes the next test see a change even if the level number is the same.
    if (manager != manager_) {
        manager_ = manager;
        progress_.clear();
        area_ = -1;
    }
    if (manager->currentLevel != area_) {
        area_ = manager->currentLevel;
        if (area_ > 0) checkSpawnPoints(world, *manager);
    }
    const double now = world.clock().time();
    // Between waves and over a dead player the zombies have nowhere to go.
    const DamageManager* player = nullptr;
    for (DamageManager* d : world.findObjectsOfType<DamageManager>())
        if (d->isPlayer) player = d;
    const bool watching = recorder.waveRunning() && player && !player->isDead;
    for (SmartZombieAI* zombie : world.findObjectsOfType<SmartZombieAI>(true)) {
        // Moving the start along while nothing is watched keeps the time between waves from
        // counting toward stuckSeconds.
        if (watching) watchZombie(*zombie, player->transform().position(), now);
        else progress_[zombie].since = now;
    }
    // Real time: a game paused by a panel nobody closes stalls too.
    const double realNow = world.clock().realTime();
    if (recorder.waveRunning()) lastWaveAt_ = realNow;
    // stalled_ is not cleared again, so this fault is added at most once per finder.
    if (!stalled_ && realNow - lastWaveAt_ > stalledSeconds) {
        stalled_ = true;
        const Vec3 at = player ? player->transform().position() : Vec3{0, 0, 0};
        faults_.push_back({"no wave", player ? player->gameObject().name : "Player", at, now,
                           "no wave started for " + std::to_string(int(stalledSeconds)) + " s; the player is in area " +
                               std::to_string(manager->currentLevel) + " at " + describe(at)});
        Log::error("simulation: no wave started for " + std::to_string(int(stalledSeconds)) + " s (the player at " +
                   describe(at) + " in area " + std::to_string(manager->currentLevel) + ")");
    }
    // Cleared as soon as the wave stops, so a later wave that runs too long gets a fault of its
    // own.
    if (!recorder.waveRunning()) endless_ = false;
    if (!endless_ && recorder.runningWaveSeconds(now) > endlessWaveSeconds) {
        endless_ = true;
        faults_.push_back({"endless wave", "GameplayManager", {0, 0, 0}, now,
                           "wave " + std::to_string(manager->currentWave) + " still running after " +
                               std::to_string(int(endlessWaveSeconds)) + " s"});
        Log::error("simulation: wave " + std::to_string(manager->currentWave) + " never ends");
    }
}

// Doorways in areas that were not played are passed over, as no arrivals there prove nothing. Each
// call appends its faults again, so it should run once.
void LevelFaultFinder::finish(const SiegeRecorder& recorder) {
    const std::vector<int32_t>& played = recorder.areasPlayed();
    for (const auto& [name, use] : recorder.doorwayUse()) {
        if (use.arrivals > 0 || std::find(played.begin(), played.end(), use.area) == played.end()) continue;
        faults_.push_back({"unused doorway", name, use.position, 0,
                           "no zombie came to it in area " + std::to_string(use.area)});
    }
}

} // namespace zf
