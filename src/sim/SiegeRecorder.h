#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace zf {

class DamageManager;
class GameObject;
class GameplayManager;
class PlankPlace;
class World;

/// Watches a game being played and writes down what a level designer reads off a wave: how long
/// it lasted, what came, what was killed and taken, the money, and how each doorway held.
class SiegeRecorder {
public:
    /// One doorway in one wave.
    struct DoorwayRecord {
        int32_t nailed = 0;   ///< planks put up
        int32_t broken = 0;   ///< planks beaten down
        int32_t arrivals = 0; ///< zombies that came to it
        double heldSeconds = 0; ///< time of the wave with at least one plank up
    };
    /// One attempt at one wave (a wave lost and revived is played again as a new attempt).
    struct WaveRecord {
        int32_t wave = 0;          ///< the game's wave number (0 is the warm-up wave a new game opens with)
        int32_t attempt = 1;
        int32_t area = 0;
        double startTime = 0;      ///< game time, s
        double duration = 0;       ///< s
        double firstContact = -1;  ///< s after the start when the first zombie reached the building; -1 never
        std::map<std::string, int32_t> zombiesByKind;
        int32_t kills = 0;
        double damageTaken = 0;    ///< hit points
        double damageDealt = 0;    ///< hit points
        int32_t moneyEarned = 0;
        int32_t moneySpent = 0;    ///< in the break after the wave too (for the run's first wave, before it too)
        int32_t moneyHeld = 0;     ///< at the end of the break that follows
        int32_t deaths = 0;
        double lowestHealth = -1;  ///< share 0..1
        std::string outcome = "running"; ///< "won", "died", "timeout", "running"
        int32_t errorLines = 0;    ///< lines the game wrote to its error channel during the wave
        double residentMegabytes = 0; ///< the process's resident memory at the wave's end, MB
        std::map<std::string, DoorwayRecord> doorways;
    };
    struct Event {
        double time = 0;
        int32_t wave = 0;
        std::string kind;
        std::string object;
        Vec3 position{0, 0, 0};
    };
    struct HealthSample {
        int32_t wave = 0;
        int32_t attempt = 1;
        double time = 0; ///< s since the wave's start
        double health = 0; ///< share 0..1
    };

    SiegeRecorder();
    ~SiegeRecorder();
    SiegeRecorder(const SiegeRecorder&) = delete;
    SiegeRecorder& operator=(const SiegeRecorder&) = delete;

    /// Looks at the world after a frame.
    void observe(World& world);
    /// The process's resident memory now, MB (0 where the system does not say).
    static double residentMegabytes();
    /// Closes the running wave as given up (endless): no new attempt is counted until the game
    /// scene loads again.
    void abandonWave(const std::string& outcome, double now);
    /// Closes the running wave as not finished (the run stopped).
    void finish(const std::string& outcome);

    const std::vector<WaveRecord>& waves() const { return waves_; }
    /// The events and health samples seen since the last take (the report writes them out).
    std::vector<Event> takeEvents() { return std::exchange(events_, {}); }
    std::vector<HealthSample> takeHealth() { return std::exchange(health_, {}); }
    /// Waves won so far.
    int32_t wavesWon() const { return wavesWon_; }
    int32_t totalKills() const { return totalKills_; }
    bool waveRunning() const { return inWave_; }
    /// Seconds the running wave has lasted (0 between waves).
    double runningWaveSeconds(double now) const;
    /// A doorway over the whole run.
    struct DoorwayUse {
        int32_t arrivals = 0; ///< zombies that came to it
        Vec3 position{0, 0, 0};
        int32_t area = 0;     ///< the area it was seen in
    };
    /// Every doorway seen, by name.
    const std::map<std::string, DoorwayUse>& doorwayUse() const { return doorwayUse_; }
    /// Areas in which at least one wave was played.
    const std::vector<int32_t>& areasPlayed() const { return areasPlayed_; }

    /// The doorway name a designer knows: the plank place's parent (the doorway copy).
    static std::string doorwayName(const PlankPlace& place);
    /// The area an object belongs to (its "Level_i" root), -1 for none.
    static int32_t areaOf(const GameObject& object);
    /// The zombie kind of an object name ("Walker_1_SouthWest_0" is a "Walker").
    static std::string kindOf(const std::string& objectName);

private:
    struct ZombieSeen {
        bool alive = false;
        double health = 0;
        bool atDoorway = false;
    };
    void rescan(World& world, GameplayManager* manager);
    void startWave(World& world);
    void endWave(const std::string& outcome, double now);
    void event(double now, const std::string& kind, const std::string& object, const Vec3& at);
    WaveRecord* current();

    GameplayManager* manager_ = nullptr;
    DamageManager* player_ = nullptr;
    std::map<DamageManager*, ZombieSeen> zombies_;
    std::map<PlankPlace*, std::vector<bool>> planks_;
    std::map<std::string, DoorwayUse> doorwayUse_;
    std::vector<int32_t> areasPlayed_;
    std::vector<WaveRecord> waves_;
    std::vector<Event> events_;
    std::vector<HealthSample> health_;
    std::map<int32_t, int32_t> attempts_;
    bool inWave_ = false;
    bool abandoned_ = false;
    bool playerDead_ = false;
    double playerHealth_ = 0;
    int32_t money_ = 0;
    double lastSample_ = -1;
    double lastTime_ = 0;
    int32_t wavesWon_ = 0;
    int32_t totalKills_ = 0;
    // The wave whose break is running: its spending and the money at the break's end are its own.
    int32_t breakOf_ = -1;
    int32_t earnedBefore_ = 0; // money that came and went before the run's first wave
    int32_t spentBefore_ = 0;
    int logSink_ = -1;
};

} // namespace zf
