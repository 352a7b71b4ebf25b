/*
 * Builds a statistical record of a running game by looking at the world once per observe() call
 * and comparing it with what the previous call saw. Differences in money, health, zombie life and
 * planks become totals on the current wave's record, entries in the event list, or both. A wave
 * record opens when the manager reports a wave and closes when it stops, when the scene is
 * replaced, or through abandonWave() or finish(). The record last closed stays reachable through
 * breakOf_, so that the money moved afterwards still finds an owner.
 */
#include "sim/SiegeRecorder.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <utility>

#include <unistd.h>

#include "flow/GameplayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "zombies/DamageManager.h"
#include "zombies/PlankPlace.h"
#include "zombies/SmartZombieAI.h"

namespace zf {

namespace {
constexpr double kHealthSampleSeconds = 0.5;
constexpr float kAtDoorwayMetres = 3.5f; // m from a doorway (its wall) a zombie has come to it

// Ignores height, so a doorway's pivot lying above or below the zombie's feet does not add to the
// distance.
float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

/// Where the doorway of a plank place stands: its copy (the parent), else the place.
Vec3 doorwayPlace(const PlankPlace& place) {
    const Transform* parent = place.transform().parent();
    return parent ? parent->position() : place.transform().position();
}
} // namespace

// The sink holds this object's address, which is why the destructor has to remove it. Only error
// lines logged while a wave runs are counted, on the newest record.
SiegeRecorder::SiegeRecorder() {
    // The simulator's own findings are not the game's errors.
    logSink_ = Log::addSink([this](Log::Channel channel, std::string_view line) {
        if (channel == Log::Channel::Error && inWave_ && !waves_.empty() && line.rfind("simulation:", 0) != 0)
            ++waves_.back().errorLines;
    });
}

SiegeRecorder::~SiegeRecorder() { Log::removeSink(logSink_); }

// The second field of statm is the resident size in pages, so it is multiplied by the page size:
// 51200 pages of 4096 bytes give 200. Returns 0 where the file can't be read.
double SiegeRecorder::residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string SiegeRecorder::doorwayName(const PlankPlace& place) {
    const Transform* parent = place.transform().parent();
    return parent ? parent->gameObject().name : place.gameObject().name;
}

// The nearest matching ancestor decides, starting with the object itself. The whole rest of the
// name must be a number: "Level_3" gives 3, while "Level_" and "Level_3b" give -1, as does an
// object with no such ancestor.
int32_t SiegeRecorder::areaOf(const GameObject& object) {
    // Every area's things live under its root "Level_i".
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const std::string& name = t->gameObject().name;
        if (name.rfind("Level_", 0) == 0) {
            int32_t area = -1;
            const auto [end, ec] = std::from_chars(name.data() + 6, name.data() + name.size(), area);
            return ec == std::errc() && end == name.data() + name.size() ? area : -1;
        }
    }
    return -1;
}

// Cuts at the first underscore so that numbered instances count together: "Walker_12" and
// "Walker_7" both give "Walker". A name without one is its own kind.
std::string SiegeRecorder::kindOf(const std::string& objectName) {
    const size_t cut = objectName.find('_');
    return cut == std::string::npos ? objectName : objectName.substr(0, cut);
}

double SiegeRecorder::runningWaveSeconds(double now) const {
    return inWave_ && !waves_.empty() ? now - waves_.back().startTime : 0;
}

// The pointer goes into a vector, so startWave()'s push_back can invalidate it; fetch it again
// after a wave has been started.
SiegeRecorder::WaveRecord* SiegeRecorder::current() {
    return inWave_ && !waves_.empty() ? &waves_.back() : nullptr;
}

void SiegeRecorder::event(double now, const std::string& kind, const std::string& object, const Vec3& at) {
    events_.push_back({now, manager_ ? manager_->currentWave : 0, kind, object, at});
}

void SiegeRecorder::rescan(World& world, GameplayManager* manager) {
    // A scene load (revival, restart) makes every object new.
    manager_ = manager;
    player_ = nullptr;
    zombies_.clear();
    planks_.clear();
    for (DamageManager* d : world.findObjectsOfType<DamageManager>(true))
        if (d->isPlayer) player_ = d;
    // The baselines come from the new scene, so the jump in health or money across a load is not
    // booked as damage, earnings or spending.
    if (player_) playerHealth_ = player_->currentHP;
    playerDead_ = player_ && player_->isDead;
    money_ = manager_ ? manager_->playerMoney : 0;
    if (inWave_) endWave(playerDead_ ? "died" : "interrupted", world.clock().time());
    abandoned_ = false;
}

// The manager may go on reporting the wave after this, so abandoned_ keeps observe() from opening
// a second record for it. The flag holds until the next scene is scanned.
void SiegeRecorder::abandonWave(const std::string& outcome, double now) {
    endWave(outcome, now);
    abandoned_ = true;
}

void SiegeRecorder::startWave(World& world) {
    WaveRecord record;
    record.wave = manager_->currentWave;
    // Counts from 1 for each wave number, so a wave played again after a loss gets its own record
    // with attempt 2.
    record.attempt = ++attempts_[record.wave];
    record.area = manager_->currentLevel;
    record.startTime = world.clock().time();
    // Taking the held-over sums also zeroes them, so they are booked to one wave only.
    record.moneyEarned = std::exchange(earnedBefore_, 0);
    record.moneySpent = std::exchange(spentBefore_, 0);
    waves_.push_back(record);
    inWave_ = true;
    breakOf_ = -1;
    if (std::find(areasPlayed_.begin(), areasPlayed_.end(), record.area) == areasPlayed_.end())
        areasPlayed_.push_back(record.area);
    event(record.startTime, "wave_start", "GameplayManager", {0, 0, 0});
}

// Does nothing when no wave is open, so callers need not check first.
void SiegeRecorder::endWave(const std::string& outcome, double now) {
    WaveRecord* wave = current();
    if (!wave) return;
    wave->duration = now - wave->startTime;
    wave->outcome = outcome;
    wave->residentMegabytes = residentMegabytes();
    inWave_ = false;
    if (outcome == "won") ++wavesWon_;
    // What follows (the break, or the revival and the way back) is this wave's, whatever its end.
    breakOf_ = static_cast<int32_t>(waves_.size()) - 1;
    // Pushed directly rather than through event(), which would stamp the manager's present wave
    // number; the record's own number is the one that ended.
    events_.push_back({now, wave->wave, "wave_" + outcome, "GameplayManager", {0, 0, 0}});
}

// Has no world to ask for the time, so an open wave ends at the last observed moment. Closing it
// first sets breakOf_, which the line after relies on.
void SiegeRecorder::finish(const std::string& outcome) {
    if (inWave_) endWave(outcome, lastTime_);
    if (breakOf_ >= 0) waves_[static_cast<size_t>(breakOf_)].moneyHeld = money_;
}

void SiegeRecorder::observe(World& world) {
    GameplayManager* manager = world.findObjectOfType<GameplayManager>();
    if (!manager) return;
    if (manager != manager_) rescan(world, manager);
    const double now = world.clock().time();
    const double dt = now - lastTime_;
    lastTime_ = now;

    // Comes before the money and health checks so that changes seen in the wave's first frame are
    // booked to the new record, not to the break before it.
    if (manager_->isWave && !inWave_ && !abandoned_) startWave(world);
    WaveRecord* wave = current();

    // Money: a rise is earned (kills, rewards), a fall is spent (the shop, the doors).
    const int32_t money = manager_->playerMoney;
    // Only the net change between two calls is visible: 500 to 450 to 600 over three calls books
    // 50 spent and 150 earned, but 500 straight to 600 books 100 earned.
    if (money != money_) {
        WaveRecord* owner = wave ? wave : (breakOf_ >= 0 ? &waves_[static_cast<size_t>(breakOf_)] : nullptr);
        // Before the run's first wave the money is held over for it.
        int32_t& earned = owner ? owner->moneyEarned : earnedBefore_;
        int32_t& spent = owner ? owner->moneySpent : spentBefore_;
        if (money > money_) earned += money - money_;
        else spent += money_ - money;
        money_ = money;
    }
    // Overwritten on each call during the break, so what remains is the money held just before the
    // next wave starts.
    if (breakOf_ >= 0) waves_[static_cast<size_t>(breakOf_)].moneyHeld = money_;

    if (player_) {
        const double health = player_->currentHP;
        // Healing is not subtracted: 100, 70, 90, 60 adds up to 60 damage. The baseline moves
        // outside waves too, so health lost in a break is not charged to the next wave.
        if (wave && health < playerHealth_) wave->damageTaken += playerHealth_ - health;
        playerHealth_ = health;
        const double maxHealth = player_->maxHP > 0 ? player_->maxHP : player_->HP;
        const double share = maxHealth > 0 ? std::clamp(health / maxHealth, 0.0, 1.0) : 0;
        if (wave) {
            // A negative value means no health has been recorded for this wave yet.
            if (wave->lowestHealth < 0 || share < wave->lowestHealth) wave->lowestHealth = share;
            if (now - lastSample_ >= kHealthSampleSeconds) {
                health_.push_back({wave->wave, wave->attempt, now - wave->startTime, share});
                lastSample_ = now;
            }
        }
        if (player_->isDead && !playerDead_) {
            if (wave) ++wave->deaths;
            event(now, "player_died", player_->gameObject().name, player_->transform().position());
        }
        playerDead_ = player_->isDead;
    }

    for (SmartZombieAI* ai : world.findObjectsOfType<SmartZombieAI>(true)) {
        DamageManager* d = ai->damageManagerZombie;
        if (!d) continue;
        // Keyed by the damage manager and kept after death, so an object that is brought back to
        // life is seen as a new spawn through its change from not alive to alive.
        ZombieSeen& seen = zombies_[d];
        const bool alive = ai->gameObject().activeInHierarchy() && !d->isDead;
        const Vec3 at = ai->transform().position();
        const std::string& name = ai->gameObject().name;
        if (alive && !seen.alive) {
            if (wave) ++wave->zombiesByKind[kindOf(name)];
            event(now, "zombie_spawned", name, at);
            // Restarts the baseline for this life, so the health left from an earlier one is not
            // compared with it.
            seen.health = d->currentHP;
            seen.atDoorway = false;
        } else if (seen.alive) {
            // Clamped at zero so overkill is not counted: a zombie at 20 that drops to -30 adds 20
            // damage.
            const double health = std::max(0.0, static_cast<double>(d->currentHP));
            if (wave && health < seen.health) wave->damageDealt += seen.health - health;
            seen.health = health;
            // A zombie that is merely deactivated without being dead is no kill. Kills outside a
            // wave still raise the run's total.
            if (!alive && d->isDead) {
                if (wave) ++wave->kills;
                ++totalKills_;
                event(now, "zombie_killed", name, at);
            }
        }
        seen.alive = alive;
        // The doorway a zombie came to stays with it into its next life: it counts once the
        // zombie is held at the planks or stands in the doorway, not where it comes out.
        const bool atDoorway = alive && ai->plankPlace &&
                               (!ai->isPlayerHit || flatDistance(at, doorwayPlace(*ai->plankPlace)) < kAtDoorwayMetres);
        // Counts the moment of arrival, not each frame spent there; a zombie that leaves and comes
        // back counts again.
        if (atDoorway && !seen.atDoorway) {
            const std::string doorway = doorwayName(*ai->plankPlace);
            ++doorwayUse_[doorway].arrivals;
            if (wave) {
                ++wave->doorways[doorway].arrivals;
                if (wave->firstContact < 0) wave->firstContact = now - wave->startTime;
            }
            event(now, "zombie_at_doorway", name, at);
        }
        seen.atDoorway = atDoorway;
        // A zombie at the player counts as having reached the building too.
        if (wave && alive && wave->firstContact < 0 && ai->state == 4) wave->firstContact = now - wave->startTime;
    }

    for (PlankPlace* place : world.findObjectsOfType<PlankPlace>()) {
        const std::string doorway = doorwayName(*place);
        if (!doorwayUse_.count(doorway))
            doorwayUse_[doorway] = {0, place->transform().position(), areaOf(place->gameObject())};
        auto [found, isNew] = planks_.try_emplace(place);
        std::vector<bool>& before = found->second;
        // Planks already up when a place is first seen are taken as the starting state, so they
        // raise no nailed events.
        if (isNew)
            for (const PlankPlaces& slot : place->plankPlaces) before.push_back(slot.onPlace);
        // Keeps the index below within bounds if the number of slots has changed; an added slot
        // starts as down.
        before.resize(place->plankPlaces.size(), false);
        bool anyUp = false;
        for (size_t i = 0; i < place->plankPlaces.size(); ++i) {
            const bool up = place->plankPlaces[i].onPlace;
            anyUp = anyUp || up;
            if (up != before[i]) {
                if (wave) {
                    DoorwayRecord& record = wave->doorways[doorway];
                    (up ? record.nailed : record.broken) += 1;
                }
                event(now, up ? "plank_nailed" : "plank_broken", doorway, place->transform().position());
                before[i] = up;
            }
        }
        // Time is added once per place and frame however many planks are up, so one plank holds as
        // long as a full set.
        if (wave && anyUp) wave->doorways[doorway].heldSeconds += dt;
    }

    // Stays last so that the kills, damage and money of the wave's final frame still reach its
    // record before it closes.
    if (inWave_ && !manager_->isWave) endWave(playerDead_ ? "died" : "won", now);
}

} // namespace zf
