// The siege simulator's bot in the shipped game scene, stepped frame by frame: it finds its way
// from the hub back into its area (a continued game, a revival) and buys in the hub's shop
// through the shop's buttons, and the report counts what it spent.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "items/ItemCollector.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "localisation/LanguageManager.h"
#include "localisation/Translate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/Preferences.h"
#include "sim/LevelFaultFinder.h"
#include "sim/SiegeRecorder.h"
#include "sim/SiegeSimulator.h"
#include "support/GameProcess.h"
#include "support/TestWorld.h"
#include "ui/HoldTap.h"
#include "ui/LoadingScene.h"
#include "ui/MusicScript.h"
#include "ui/WaveForecast.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"
#include "zombies/DamageManager.h"
#include "zombies/EnemySpawner.h"
#include "zombies/PlankPlace.h"
#include "zombies/SmartZombieAI.h"

namespace zf {
namespace {

class SiegeSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { forgetSurvivors(); }
    void TearDown() override { forgetSurvivors(); }
    /// The objects that survive scene changes belong to one world: each test's world has its own.
    static void forgetSurvivors() {
        GameplaySettings::ResetForTests();
        LanguageManager::ResetForTests();
        Translate::ResetForTests();
        LoadingScene::ResetForTests();
        MusicScript::ResetForTests();
        BalanceSettings::Reset();
    }

    /// A game saved after `wave` waves: it starts in the hub, as every continued game and every
    /// revival does.
    void savedGame(int32_t wave, int32_t money) {
        Preferences& p = tw->preferences();
        p.setInt("CurrentWave", wave);
        p.setInt("PlayerMoney", money);
    }
    SiegeSimulator& simulator(int32_t waves, double endlessWaveSeconds = 900) {
        SiegeSimulator::Options options;
        options.waves = waves;
        options.endlessWaveSeconds = endlessWaveSeconds;
        options.reportFolder = report.path();
        options.drawPlots = false;
        sim = std::make_unique<SiegeSimulator>(tw.world(), options);
        sim->setFeedReady(HoldTap::holdNailButtonWith); // as the game binary does
        return *sim;
    }
    GameplayManager& manager() { return *tw->findObjectOfType<GameplayManager>(); }
    DamageManager& player() { return *tw->findWithTag("Player")->getComponent<DamageManager>(); }
    /// Steps the run until the condition holds, for at most the given seconds of game time.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const double end = tw->clock().time() + seconds;
        while (tw->clock().time() < end) {
            if (!sim->step()) return done();
            if (done()) return true;
        }
        return false;
    }
    const std::vector<SiegeRecorder::WaveRecord>& waves() { return sim->recorder().waves(); }
    /// A continued game after `wave` waves, whose next wave is won before a shot (its zombies
    /// gone, none left to come): the break in the hall that follows, its forecast on the HUD.
    /// The zombies its forecast shows, -1 when the break never came.
    int32_t unfoughtBreakAfter(int32_t wave) {
        savedGame(wave, 0);
        if (!simulator(wave + 2).begin()) return -1;
        if (!stepUntil([&] { return manager().isWave && manager().currentLevel == 1; }, 90)) return -1;
        for (SmartZombieAI* zombie : tw->findObjectsOfType<SmartZombieAI>()) zombie->gameObject().setActive(false);
        manager().zombiesCount = {0, 0, 0};
        manager().needPause = true;
        if (!stepUntil([&] { return !manager().isWave; }, 5) || !WaveForecast::IsShownFor(manager())) return -1;
        const WaveForecast::Forecast forecast = WaveForecast::ForecastFor(manager());
        return forecast.zombies[0] + forecast.zombies[1] + forecast.zombies[2];
    }

    /// A gun the bot would fight with (no melee weapon, grenade or launcher).
    static bool isGun(const ItemData& item) {
        const auto* arms = item.gameObject().getComponent<ArmControllerScript>();
        return arms && !arms->MeleeSettings.isMeleeWeapon && !arms->ShootSettings.grenade &&
               !arms->ShootSettings.projectileWeapon;
    }
    static int32_t dearestGun(const PlayerInventory& inventory) {
        int32_t dearest = -1;
        for (const ItemCollectorRef& entry : inventory.itemsList)
            if (entry && entry->item && entry->isBuying && isGun(*entry->item))
                dearest = std::max(dearest, entry->item->priceItem);
        return dearest;
    }
    /// The price of the cheapest gun for sale dearer than every gun owned, with one magazine.
    static int32_t cheapestBetterGun(const PlayerInventory& inventory) {
        int32_t cheapest = INT32_MAX;
        for (const ItemCollectorRef& entry : inventory.shopList)
            if (entry && entry->item && !entry->isBuying && isGun(*entry->item) &&
                entry->item->priceItem > dearestGun(inventory))
                cheapest = std::min(cheapest, entry->item->priceItem + entry->item->priceUnit);
        return cheapest;
    }
    /// The same for a gun that leaves an owned gun on another key: the bot buys no other.
    static int32_t cheapestGunBesidesOwned(const PlayerInventory& inventory) {
        int32_t cheapest = INT32_MAX;
        for (const ItemCollectorRef& entry : inventory.shopList) {
            if (!entry || !entry->item || entry->isBuying || !isGun(*entry->item) ||
                entry->item->priceItem <= dearestGun(inventory))
                continue;
            const int32_t key = entry->item->availableShortcut;
            const bool keepsAnother =
                std::any_of(inventory.itemsList.begin(), inventory.itemsList.end(), [&](const ItemCollectorRef& e) {
                    return e && e->item && e->isBuying && isGun(*e->item) && e->item->availableShortcut != key;
                });
            if (keepsAnother) cheapest = std::min(cheapest, entry->item->priceItem + entry->item->priceUnit);
        }
        return cheapest;
    }
    static int32_t medicBags(const PlayerInventory& inventory) {
        const ItemCollectorRef bags = inventory.GetItemByItemID(31);
        return bags ? bags->count : -1;
    }

    test::TestWorld tw;
    test::TempDir report;
    std::unique_ptr<SiegeSimulator> sim;
};

TEST_F(SiegeSimulatorTest, FromTheHubTheBotGoesBackToItsAreaAndPlaysTheWaveAgainAfterARevival) {
    savedGame(3, 0);
    ASSERT_TRUE(simulator(3).begin());
    ASSERT_EQ(manager().currentLevel, 0) << "a continued game starts in the hub";

    ASSERT_TRUE(stepUntil([&] { return !waves().empty(); }, 90)) << "the bot never got back to a wave";
    EXPECT_EQ(waves()[0].wave, 3);
    EXPECT_EQ(waves()[0].area, 1) << "the hall, the area it holds";

    // Lost: the game-over window's revival reloads the game scene, which starts in the hub.
    player().ApplyDamage(100000);
    ASSERT_TRUE(stepUntil([&] { return waves().size() == 2; }, 120)) << "no second attempt after the revival";
    EXPECT_EQ(waves()[0].outcome, "died");
    EXPECT_EQ(waves()[1].wave, 3) << "a revival goes on from the saved wave";
    EXPECT_EQ(waves()[1].attempt, 2);
    EXPECT_EQ(waves()[1].area, 1);
    EXPECT_EQ(manager().currentLevel, 1);
}

/// Where an area's floor lies.
Bounds floorOf(World& world, int32_t area) {
    GameObject* root = world.findIncludingInactive("Level_" + std::to_string(area));
    Transform* floor = root ? root->transform().find("Floor") : nullptr;
    const Collider* collider = floor ? floor->gameObject().getComponent<Collider>() : nullptr;
    return collider ? collider->shapeBounds().value_or(Bounds{}) : Bounds{};
}

bool onFloor(const Bounds& floor, const Vec3& at) {
    return at.x >= floor.min().x && at.x <= floor.max().x && at.z >= floor.min().z && at.z <= floor.max().z;
}

TEST_F(SiegeSimulatorTest, ComeFromTheHubTheBotHoldsItsAreaEveryFrameOfTheWave) {
    // A continued game (and every revival) starts in the hub, whose place is not the hall's: the
    // bot holds the hall it came into, where the zombies come for it, not the hub's empty room
    // out of their reach.
    savedGame(3, 0);
    ASSERT_TRUE(simulator(3).begin());
    const Bounds hall = floorOf(tw.world(), 1);
    ASSERT_GT(hall.extents.x, 1.0f) << "the hall's floor";
    ASSERT_TRUE(stepUntil([&] { return manager().isWave; }, 90)) << "the bot never got back to a wave";
    ASSERT_EQ(manager().currentLevel, 1);

    // The wave's zombies held up out there (as at a doorway they cannot pass): nothing to shoot,
    // the planks nailed, the bot has only its post to keep. Up to the time it would go out after
    // them.
    for (EnemySpawner* spawner : tw->findObjectsOfType<EnemySpawner>()) spawner->onActive = false;
    for (DamageManager* zombie : tw->findObjectsOfType<DamageManager>())
        if (!zombie->isPlayer) zombie->ApplyDamage(100000);
    const double start = tw->clock().time();
    while (tw->clock().time() - start < 50) {
        ASSERT_TRUE(sim->step());
        ASSERT_TRUE(manager().isWave) << "zombies of the wave are left";
        const Vec3 at = tw->findWithTag("Player")->transform().position();
        ASSERT_TRUE(onFloor(hall, at)) << "off the hall's floor at (" << at.x << ", " << at.z << "), "
                                       << tw->clock().time() - start << " s into the wave, "
                                       << sim->bot().activity();
    }
    EXPECT_EQ(sim->bot().activity(), "watch") << "at its post";
}

TEST_F(SiegeSimulatorTest, APartSpentMagazineIsReloadedBeforeTheWave) {
    savedGame(3, 0);
    ASSERT_TRUE(simulator(3).begin());
    ASSERT_TRUE(sim->step()) << "the scene's start steps";
    ArmControllerScript* pistol = tw->findObjectOfType<FP_SwitchWeapon>(true)->controllerScript;
    ASSERT_NE(pistol, nullptr);
    // Three rounds left in the magazine after the last fight, spare ones in the pack.
    pistol->currentAmmoInMag = 3;
    const int32_t rounds = pistol->currentAmmoInMag + pistol->currentAmmoInPack;
    ASSERT_GT(pistol->currentAmmoInPack, pistol->maxAmmoInMag);
    ASSERT_TRUE(stepUntil([&] { return manager().isWave; }, 90)) << "the bot never got back to a wave";
    EXPECT_EQ(pistol->currentAmmoInMag, pistol->maxAmmoInMag) << "a full magazine for the rush";
    EXPECT_EQ(pistol->currentAmmoInMag + pistol->currentAmmoInPack, rounds) << "no round lost by the reload";
}

TEST_F(SiegeSimulatorTest, TheBotShootsAtZombiesWithinItsReachOrFromAsFarOutAsItGoes) {
    // At its post the hall's doorways are 15 m and more away; an aim error of 2.5 degrees puts
    // most shots past a body from some 8 m on. A player steps up (while he stays inside) rather
    // than empty his magazines at a zombie held at the planks over there.
    savedGame(3, 0);
    ASSERT_TRUE(simulator(3).begin());
    ASSERT_TRUE(stepUntil([&] { return manager().isWave; }, 90)) << "the bot never got back to a wave";
    const Vec3 post = tw->findIncludingInactive("Player_Spawn_Level_1")->transform().position();
    GameObject& body = *tw->findWithTag("Player");
    const ArmControllerScript* pistol = tw->findObjectOfType<FP_SwitchWeapon>(true)->controllerScript;
    ASSERT_NE(pistol, nullptr);
    int32_t rounds = pistol->currentAmmoInMag + pistol->currentAmmoInPack, shots = 0;
    const double start = tw->clock().time();
    while (manager().isWave && !player().isDead && tw->clock().time() - start < 60 &&
           tw->findObjectOfType<FP_SwitchWeapon>(true)->controllerScript == pistol) {
        if (!sim->step()) break; // the wave won, the run is over
        const int32_t left = pistol->currentAmmoInMag + pistol->currentAmmoInPack;
        if (left >= rounds) continue;
        rounds = left;
        ++shots;
        const Vec3 eye = body.getComponentInChildren<Camera>()->transform().position();
        float nearest = 1e9f;
        for (DamageManager* zombie : tw->findObjectsOfType<DamageManager>())
            if (!zombie->isPlayer && !zombie->isDead)
                nearest = std::min(nearest, glm::length(zombie->transform().position() - eye));
        const Vec3 at = body.transform().position();
        const float out = glm::length(Vec2{at.x - post.x, at.z - post.z});
        EXPECT_TRUE(nearest < 9.5f || out > 9.5f) << "a shot at " << nearest << " m from " << out << " m off its post, "
                                                 << tw->clock().time() - start << " s into the wave";
    }
    EXPECT_GT(shots, 10) << "a fight to look at";
}

TEST_F(SiegeSimulatorTest, WithOnlyAKnifeLeftTheBotStepsUpToTheZombiesAndStrikes) {
    // Its rounds spent and no money for more: the knife's reach is less than a zombie's, so a
    // player steps in to strike instead of waiting to be hit.
    savedGame(3, 0);
    Preferences& p = tw->preferences();
    p.setInt("CurrentAmmoInMag1", 0);
    p.setInt("CurrentAmmoInPack1", 0);
    ASSERT_TRUE(simulator(3).begin());
    ASSERT_TRUE(stepUntil([&] { return manager().isWave; }, 90)) << "the bot never got back to a wave";
    ASSERT_TRUE(stepUntil([&] { return waves()[0].outcome != "running" || waves()[0].kills >= 2; }, 240));
    EXPECT_GE(waves()[0].kills, 2) << waves()[0].outcome << " with " << waves()[0].damageDealt << " damage dealt";
}

TEST_F(SiegeSimulatorTest, AZombieComesToADoorwayAtTheDoorwayNotWhereItComesOutInItsNextLife) {
    // Its doorway stays with a zombie into its next life: an arrival counted at its yard would
    // have the wave's zombies at the building at once. (Wave 10 brings more of the first kind
    // than the hall has zombie objects of it.)
    savedGame(10, 0);
    ASSERT_TRUE(simulator(10).begin());
    ASSERT_TRUE(stepUntil([&] { return waves().size() == 1 && waves()[0].outcome != "running"; }, 400))
        << "the wave never ended";
    sim->finish();
    std::vector<Vec3> doorways;
    for (PlankPlace* place : tw->findObjectsOfType<PlankPlace>())
        doorways.push_back(place->transform().parent()->position());
    ASSERT_FALSE(doorways.empty());
    std::map<std::string, int32_t> lives;
    int32_t arrivals = 0, reborn = 0;
    std::istringstream events(test::readFile(report.path() / "events.csv"));
    for (std::string line; std::getline(events, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        if (cells.size() < 7) continue;
        if (cells[2] == "zombie_spawned") reborn += ++lives[cells[3]] > 1;
        if (cells[2] != "zombie_at_doorway") continue;
        ++arrivals;
        const Vec3 at{std::stof(cells[4]), 0, std::stof(cells[6])};
        float nearest = 1e9f;
        for (const Vec3& d : doorways) nearest = std::min(nearest, glm::length(Vec2{at.x - d.x, at.z - d.z}));
        EXPECT_LT(nearest, 4.0f) << cells[3] << " counted at a doorway from (" << at.x << ", " << at.z << ")";
    }
    EXPECT_GT(arrivals, 0);
    EXPECT_GT(reborn, 0) << "the case needs zombies in a second life";
}

TEST_F(SiegeSimulatorTest, AWaveLostAThirdTimeIsGivenUpForARestartFromTheBeginning) {
    savedGame(3, 2000);
    ASSERT_TRUE(simulator(3).begin());
    for (size_t lost = 1; lost <= 3; ++lost) {
        ASSERT_TRUE(stepUntil([&] { return waves().size() == lost && manager().isWave; }, 120)) << "attempt " << lost;
        player().ApplyDamage(100000);
    }
    ASSERT_TRUE(stepUntil([&] { return waves().size() == 4; }, 120)) << "no wave after the third loss";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(waves()[i].wave, 3);
        EXPECT_EQ(waves()[i].outcome, "died");
    }
    EXPECT_EQ(waves()[3].wave, 1) << "the game-over window's restart: a fresh game";
    EXPECT_LE(manager().playerMoney, 500) << "with a fresh game's money";
}

TEST_F(SiegeSimulatorTest, AWaveWithoutEndIsGivenUpThroughTheTitleAndPlayedAgain) {
    savedGame(3, 0);
    ASSERT_TRUE(simulator(3, 5).begin());
    ASSERT_TRUE(stepUntil([&] { return waves().size() == 2; }, 240)) << "the endless wave was not played again";
    EXPECT_EQ(waves()[0].outcome, "timeout");
    EXPECT_TRUE(sim->faults().found("endless wave"));
    EXPECT_EQ(waves()[1].wave, 3) << "the title goes on from the saved wave";
    EXPECT_EQ(waves()[1].attempt, 2);
    EXPECT_TRUE(sim->stopReason().empty());
}

/// The table cell of the first wave's row in waves.csv under a column.
std::string firstWaveCell(const std::filesystem::path& table, const std::string& column) {
    std::istringstream text(test::readFile(table));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(text, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    if (rows.size() < 2) return "";
    for (size_t i = 0; i < rows[0].size(); ++i)
        if (rows[0][i] == column && i < rows[1].size()) return rows[1][i];
    return "";
}

TEST_F(SiegeSimulatorTest, WithMoneyTheBotBuysABetterGunItsMagazinesAndAMedicBagAndTheReportCountsTheSpending) {
    constexpr int32_t kMoney = 20000;
    savedGame(3, kMoney);
    tw->preferences().setInt("MedicBagCount", 0);
    ASSERT_TRUE(simulator(3).begin());
    ASSERT_TRUE(sim->step()) << "the scene's start steps";
    const PlayerInventory& inventory = *tw->findObjectOfType<PlayerInventory>(true);
    const int32_t bestOwnedAtStart = dearestGun(inventory);
    ASSERT_TRUE(stepUntil([&] { return !waves().empty(); }, 90)) << "the bot never got back to a wave";

    const ArmControllerScript* inHand = tw->findObjectOfType<FP_SwitchWeapon>(true)->controllerScript;
    ASSERT_NE(inHand, nullptr);
    const ItemData* held = inHand->gameObject().getComponent<ItemData>();
    ASSERT_NE(held, nullptr);
    EXPECT_GT(held->priceItem, bestOwnedAtStart) << "a better gun than any it had, and in its hands";
    EXPECT_EQ(held->priceItem, dearestGun(inventory));
    EXPECT_GE(inHand->currentAmmoInPack / inHand->maxAmmoInMag, 3) << "magazines for it";
    EXPECT_EQ(medicBags(inventory), 1) << "a medic bag, having none";

    const int32_t spent = kMoney - manager().playerMoney;
    EXPECT_GT(spent, held->priceItem);
    EXPECT_EQ(waves()[0].moneySpent, spent) << "bought before the run's first wave, counted with it";
    sim->finish();
    EXPECT_EQ(firstWaveCell(report.path() / "waves.csv", "money_spent"), std::to_string(spent));
}

TEST_F(SiegeSimulatorTest, OutOfRoundsAndShortOfMoneyTheBotBuysMagazinesBeforeAnythingElse) {
    // The pistol empty, as a revival after a lost fight may leave it, and money for two of its
    // magazines and more, but for no better gun with a magazine to spare.
    savedGame(3, 0);
    Preferences& p = tw->preferences();
    p.setInt("CurrentAmmoInMag1", 0);
    p.setInt("CurrentAmmoInPack1", 0);
    ASSERT_TRUE(simulator(3).begin());
    ASSERT_TRUE(sim->step()) << "the scene's start steps";
    const PlayerInventory& inventory = *tw->findObjectOfType<PlayerInventory>(true);
    const ItemCollectorRef pistol = inventory.GetItemByItemID(1);
    ASSERT_TRUE(pistol && pistol->item);
    const auto* arms = pistol->item->gameObject().getComponent<ArmControllerScript>();
    const int32_t money = 2 * pistol->item->priceUnit + pistol->item->priceUnit / 2;
    ASSERT_LT(money, cheapestBetterGun(inventory)) << "the case needs money short of any better gun";
    manager().AddMoney(money);

    ASSERT_TRUE(stepUntil([&] { return !waves().empty(); }, 90)) << "the bot never got back to a wave";
    EXPECT_EQ(manager().playerMoney, money - 2 * pistol->item->priceUnit) << "two magazines, all it could pay for";
    EXPECT_GT(arms->currentAmmoInMag + arms->currentAmmoInPack, 0);
    EXPECT_EQ(waves()[0].moneySpent, 2 * pistol->item->priceUnit);
}


/// A break in the hall and what the bot is to leave the shop with.
struct ShoppingCase {
    const char* what;
    int32_t money;
    int32_t medicBags;
    bool hurt;
    bool fullPack; // the pistol leaves the shop with a full pack
    int32_t magazinesBought;
    int32_t bagsAfter;
};

std::ostream& operator<<(std::ostream& out, const ShoppingCase& c) { return out << c.what; }

class SiegeBotShoppingTest : public SiegeSimulatorTest, public ::testing::WithParamInterface<ShoppingCase> {};

TEST_P(SiegeBotShoppingTest, TheBotBuysTheRoundsTheForecastWaveAsksForBeforeAMedicBagOrSaving) {
    // The break after wave 8 shows wave 9's zombies: more than a pistol's full pack can kill,
    // so a player who spends sensibly fills it before anything else. A medic bag comes next
    // when hurt without one; what is left is saved toward the next gun.
    const ShoppingCase& c = GetParam();
    tw->preferences().setInt("MedicBagCount", c.medicBags);
    const int32_t zombies = unfoughtBreakAfter(8);
    ASSERT_GT(zombies, 0) << "no break in the hall with a forecast";

    const PlayerInventory& inventory = *tw->findObjectOfType<PlayerInventory>(true);
    const ItemCollectorRef pistol = inventory.GetItemByItemID(1);
    ASSERT_TRUE(pistol && pistol->item);
    auto* arms = pistol->item->gameObject().getComponent<ArmControllerScript>();
    ASSERT_NE(arms, nullptr);
    // A pack of three magazines, so the forecast asks for more rounds than it holds however
    // well the bot shoots: a pistol round takes `damage` off a zombie's health of 60 and more.
    arms->maxAmmoInPack = 3 * arms->maxAmmoInMag;
    const int32_t leastRounds = zombies * ((60 + arms->damage - 1) / arms->damage);
    ASSERT_GT(leastRounds, arms->maxAmmoInPack) << zombies << " zombies forecast";
    arms->currentAmmoInMag = arms->maxAmmoInMag;
    arms->currentAmmoInPack = 0;
    manager().playerMoney = c.money;
    if (c.hurt) player().currentHP = player().maxHP / 2;
    ASSERT_LT(c.money, cheapestGunBesidesOwned(inventory)) << "the case needs money short of the next gun";

    ASSERT_TRUE(stepUntil([&] { return manager().isWave; }, 40)) << "wave 9 never began";
    EXPECT_EQ(manager().currentLevel, 1) << "back in the hall for the wave";
    const int32_t rounds = arms->currentAmmoInMag + arms->currentAmmoInPack;
    if (c.fullPack) {
        EXPECT_EQ(rounds, arms->maxAmmoInPack) << "a full pack for " << zombies << " zombies";
    }
    EXPECT_EQ(rounds, arms->maxAmmoInMag * (1 + c.magazinesBought));
    EXPECT_EQ(medicBags(inventory), c.bagsAfter);
    const int32_t bagPrice = inventory.GetItemByItemID(31)->item->priceUnit;
    EXPECT_EQ(manager().playerMoney,
              c.money - c.magazinesBought * pistol->item->priceUnit - (c.bagsAfter - c.medicBags) * bagPrice);
}

TEST_F(SiegeSimulatorTest, MoneyForTheNextGunAndAFullLoadForItBuysTheGunInTheBreak) {
    // The most a first load can be is a full pack: with that money the next gun comes now.
    ASSERT_GT(unfoughtBreakAfter(8), 0) << "no break in the hall with a forecast";
    const PlayerInventory& inventory = *tw->findObjectOfType<PlayerInventory>(true);
    const int32_t pistolPrice = dearestGun(inventory);
    const ItemData* next = nullptr;
    for (const ItemCollectorRef& entry : inventory.shopList)
        if (entry && entry->item && !entry->isBuying && isGun(*entry->item) &&
            entry->item->priceItem + entry->item->priceUnit == cheapestGunBesidesOwned(inventory))
            next = entry->item;
    ASSERT_NE(next, nullptr);
    const auto* nextArms = next->gameObject().getComponent<ArmControllerScript>();
    const int32_t money = next->priceItem + next->priceUnit * (nextArms->maxAmmoInPack / nextArms->maxAmmoInMag);
    manager().playerMoney = money;
    // The pistol's spare rounds spent: the new gun needs magazines of its own for the wave.
    auto* pistolArms = inventory.GetItemByItemID(1)->item->gameObject().getComponent<ArmControllerScript>();
    pistolArms->currentAmmoInPack = 0;

    ASSERT_TRUE(stepUntil([&] { return manager().isWave; }, 40)) << "wave 9 never began";
    EXPECT_GT(dearestGun(inventory), pistolPrice)
        << "the next gun, " << next->itemName << ", with " << money << " money";
    EXPECT_LT(manager().playerMoney, money - next->priceItem);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, SiegeBotShoppingTest,
    ::testing::Values(ShoppingCase{"money for the rounds and more: the rest is saved", 900, 1, false, true, 2, 1},
                      ShoppingCase{"money for the rounds, not a medic bag too: the rounds", 500, 0, true, true, 2, 0},
                      ShoppingCase{"short of the rounds: every magazine it can pay for", 80, 0, true, false, 1, 0},
                      ShoppingCase{"money for both, hurt: the rounds and a medic bag", 900, 0, true, true, 2, 1},
                      ShoppingCase{"money for both, unhurt: the rounds, the rest saved", 900, 0, false, true, 2, 0}));

} // namespace
} // namespace zf
