/*
 * Runs the game scene: money, kills and score, the cycle of waves and breaks, areas for sale, the
 * tutorial and the advert rewards. awake() loads the saved progress, start() picks tutorial or
 * game and places the player, and update() then drives the rest through flags. In the game,
 * needTimeToStart starts a countdown, the countdown's end sets needStartWave, and needPause asks
 * for a recount that ends a wave at 0 zombies and starts the next countdown. Coroutines and
 * update() share these flags, so a step takes effect when update() next reads its flag.
 */
#include "flow/GameplayManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cfenv>
#include <optional>

#include "balance/BalanceSettings.h"
#include "flow/AdvertAlert.h"
#include "flow/levelItem.h"
#include "items/MedicBag.h"
#include "localisation/MultiLanguages.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/SaturatingMath.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdvertService.h"
#include "platform/services/FileWatch.h"
#include "platform/services/OffScreenIndicator.h"
#include "platform/services/Preferences.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextMesh.h"
#include "ui/GUIManager.h"
#include "zombies/EnemySpawner.h"
#include "zombies/ZombieKind.h"

namespace zf {

ZF_REGISTER_COMPONENT(GameplayManager);
// The reward panels' buttons.
ZF_REGISTER_MESSAGE(GameplayManager, showBuyBloodView);
ZF_REGISTER_MESSAGE(GameplayManager, hideBuyBloodView);
ZF_REGISTER_MESSAGE(GameplayManager, onBuyBoold);
ZF_REGISTER_MESSAGE(GameplayManager, showbloodTigView);
ZF_REGISTER_MESSAGE(GameplayManager, hidebloodTigView);
ZF_REGISTER_MESSAGE(GameplayManager, receiveMoney);
ZF_REGISTER_MESSAGE(GameplayManager, hideMoneyView);
// A scene button hands its argument over as text: the area index is read under the operation's name.
static const bool zfMessage_GameplayManager_BuyLevel [[maybe_unused]] =
    MessageRegistry::add<GameplayManager>("BuyLevel", &GameplayManager::BuyLevelFromButton);

void GameplayManager::Levels::declareFields(FieldVisitor& f) {
    f.field("level", level);
    f.field("isOpen", isOpen);
    f.field("levelCost", levelCost, FieldLimits::atLeast(0));
    f.field("levelMoneyMultiplier", levelMoneyMultiplier, FieldLimits::atLeast(0));
    f.field("levelDamageMultiplier", levelDamageMultiplier, FieldLimits::atLeast(0));
    f.field("levelHealthMultiplier", levelHealthMultiplier, FieldLimits::atLeast(0));
}

void GameplayManager::declareFields(FieldVisitor& f) {
    f.field("playerMoney", playerMoney);
    f.field("moneyText", moneyText);
    f.field("currentLevel", currentLevel, FieldLimits::atLeast(0));
    f.field("levelBtns", levelBtns);
    f.field("newMainView", newMainView);
    f.field("tigText", tigText);
    f.field("messageTime", messageTime, FieldLimits::atLeast(0));
    f.field("levels", levels);
    f.field("currentWave", currentWave, FieldLimits::atLeast(0));
    f.field("openDoorTime", openDoorTime, FieldLimits::atLeast(0));
    // The size is fixed at 3 and the resize function does nothing, so data of another length
    // cannot change the array; the slots are zombie types 0, 1 and 2.
    f.list("zombiesCount", {[] { return size_t(3); }, [](size_t) {},
                            [this](size_t i, FieldVisitor& v) { v.field("", zombiesCount[i]); }});
    f.field("moneyMultiplier", moneyMultiplier, FieldLimits::atLeast(0));
    f.field("damageMultiplier", damageMultiplier, FieldLimits::atLeast(0));
    f.field("healthMultiplier", healthMultiplier, FieldLimits::atLeast(0));
    f.field("messageForPlayer", messageForPlayer);
    f.field("timerForPlayer", timerForPlayer);
    f.field("scoreForPlayer", scoreForPlayer);
    f.field("flyText", flyText);
    f.field("blackScreen", blackScreen);
    f.field("needOpenDoor", needOpenDoor);
    f.field("needCloseDoor", needCloseDoor);
    f.field("needStartWave", needStartWave);
    f.field("showMessage", showMessage);
    f.field("openTime", openTime);
    f.field("tempMoney", tempMoney);
    f.field("currentZombiesCount", currentZombiesCount);
    f.field("player", player);
    f.field("door", door);
    f.field("newDoor", newDoor);
    f.field("doorCost", doorCost);
    f.field("doorCostRender", doorCostRender);
    f.field("spawners", spawners);
    f.field("audioSource", audioSource);
    f.field("guiManager", guiManager);
    f.field("offScreenArrow", offScreenArrow);
    f.field("tutorialDoor", tutorialDoor);
    f.field("tutorialDoorShop", tutorialDoorShop);
    f.field("tutorialDoorLevelOne", tutorialDoorLevelOne);
    f.field("tutorialArrowShop", tutorialArrowShop);
    f.field("tutorialDoorCountent", tutorialDoorCountent);
    f.field("currCountdownValue", currCountdownValue);
    f.field("needPause", needPause);
    f.field("needTimeToStart", needTimeToStart);
    f.field("isTutorial", isTutorial);
    f.field("isGame", isGame);
    f.field("isWave", isWave);
    f.field("tutorialStage", tutorialStage, FieldLimits::between(0, 7));
    f.field("tutorialStageSwitch", tutorialStageSwitch);
    f.field("killCount", killCount);
    f.field("playerScore", playerScore);
    f.field("tutorialMessage", tutorialMessage);
    f.field("AddMoneyView", AddMoneyView);
    f.field("bloodView", bloodView);
    f.field("bloodTigView", bloodTigView);
    f.field("fallMargin", fallMargin);
}

Preferences& GameplayManager::prefs() const { return world().preferences(); }

namespace {
void setLabelEnabled(Label* label, bool on) {
    if (label) label->setEnabled(on);
}
} // namespace

// ---- Creation and start ---------------------------------------------------------------------

void GameplayManager::awake() {
    World& w = world();
    // The advert callbacks hold this token weakly. It dies with the manager, which is how a late
    // answer finds out that `this` is gone.
    lifeToken_ = std::make_shared<char>();
    playerController_ = w.findObjectOfType<FirstPersonController>(true);
    audioSource = gameObject().getComponent<AudioSource>();
    guiManager = w.findObjectOfType<GUIManager>();
    offScreenArrow = w.findObjectOfType<OffScreenIndicator>();
    if (GameObject* t = w.find("TutorialMessage")) tutorialMessage = t->getComponent<Label>();
    spawners = w.findAllWithTag("EnemySpawner");
    player = w.findWithTag("Player");

    setLabelEnabled(messageForPlayer, false);
    setLabelEnabled(timerForPlayer, false);
    setLabelEnabled(scoreForPlayer, false);

    Preferences& p = prefs();
    // gameOverRoutine() left this mark. The wipe has to come before the reads below, so that they
    // pick up the fresh values (500 money, wave 1) and the areas fall back to the scene's own
    // isOpen.
    if (p.hasKey("PlayerDead") && p.getInt("PlayerDead") == 1) ClearProgress();

    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string index = std::to_string(i);
        // Areas 0 and 1 have no price sign; OpenDoor() uses the same bound when it hides the
        // signs.
        if (i >= 2) {
            if (GameObject* sign = w.findIncludingInactive("Cost_Level_" + index))
                if (auto* text = sign->getComponent<TextMesh>()) text->text = std::to_string(levels[i].levelCost);
        }
        const std::string key = "OpenLevel" + index;
        // A stored value wins over the scene's. When there is none, as after ClearProgress(), the
        // scene's value is stored instead. Any stored number but 1 counts as closed.
        if (p.hasKey(key)) levels[i].isOpen = p.getInt(key) == 1;
        else p.setInt(key, levels[i].isOpen ? 1 : 0);
    }

    currentWave = p.getInt("CurrentWave");
    currentLevel = p.getInt("CurrentLevel");
    playerMoney = p.getInt("PlayerMoney");
    killCount = p.getInt("KillCount");
    playerScore = p.getInt("PlayerScore");

    SetWaveSettings();
    // The starting area follows from the wave, not from the stored area: wave 0 or less begins in
    // area 1, a later wave in area 0, the hub.
    currentLevel = currentWave <= 0 ? 1 : 0;
}

void GameplayManager::start() {
    World& w = world();
    // ClearProgress() and StartGame() both store 0 here, so a player who died or finished the
    // tutorial goes on without it. isTutorial must be settled before SwitchLevel() below, which
    // takes a different path during the tutorial.
    if (prefs().getInt("NeedTutorial") == 1) {
        StopTutorialWave(0);
        isTutorial = true;
        isGame = false;
        tutorialStageSwitch = true;
        tutorialStage = 1;
    } else {
        StartGame();
    }
    tutorialDoor = w.find("Door_Block_Tutorial");
    tutorialDoorShop = w.find("Door_GunShop_Tutorial");
    tutorialDoorLevelOne = w.find("Door_Level_Tutorial");
    if (GameObject* o = w.find("ArrowShop")) tutorialArrowShop = o->getComponent<OpacityGroup>();
    if (GameObject* o = w.find("ArrowContent")) tutorialDoorCountent = o->getComponent<OpacityGroup>();

    findFallLimit();
    // Taken before the switch and used after it; the spawn point is found even while its area is
    // inactive. currentPosition also stays as the fallback of catchFallingPlayer() for an area
    // with no spawn point.
    currentPosition = spawnPlacement(currentLevel);
    newlevel();
    SwitchLevel(currentLevel);
    placePlayer(currentPosition);
}

void GameplayManager::findFallLimit() {
    // Every area counts, the inactive ones too: the player may be sent to any of them.
    World& w = world();
    // Stays empty when the scene has neither a solid static collider nor a spawn point, which is
    // different from a lowest height of 0.
    std::optional<float> lowest;
    auto lower = [&](float y) { lowest = lowest ? std::min(*lowest, y) : y; };
    for (const Collider* collider : w.findObjectsOfType<Collider>(true))
        if (!collider->isTrigger && collider->gameObject().isStatic)
            if (const std::optional<Bounds> box = collider->shapeBounds()) lower(box->min().y);
    // A spawn point lower than the colliders must lower the limit too; otherwise a player put back
    // on it would count as fallen again in the next frame.
    for (size_t i = 0; i < levels.size(); ++i)
        if (GameObject* spawn = w.findIncludingInactive("Player_Spawn_Level_" + std::to_string(i)))
            lower(spawn->transform().position().y);
    // The margin is at least 0.5: with the lowest point at -3 and fallMargin 0.2 the limit is
    // -3.5. Without a finite lowest point the limit is minus infinity, which no height is below,
    // so the catch is off.
    const float margin = std::max(fallMargin, 0.5f);
    fallLimit_ = lowest && std::isfinite(*lowest) ? *lowest - margin : -std::numeric_limits<float>::infinity();
}

void GameplayManager::catchFallingPlayer() {
    // Written as a negated less-than so that a height that is not a number also returns here.
    if (!player || !(player->transform().position().y < fallLimit_)) return;
    const std::string name = "Player_Spawn_Level_" + std::to_string(currentLevel);
    GameObject* spawn = world().findIncludingInactive(name);
    // Without a spawn point of its own the area gives the player back where the game put him.
    const Placement back = spawn ? Placement{spawn->transform().position(), spawn->transform().rotation()}
                                 : currentPosition;
    Log::info("the player fell out of area " + std::to_string(currentLevel) + " (height " +
              std::to_string(player->transform().position().y) + ", below " + std::to_string(fallLimit_) +
              "): put back on " + (spawn ? "\"" + name + "\"" : std::string("the place he started from")));
    placePlayer(back);
    // The new place alone would leave the motion of the fall in the controller.
    if (auto* controller = player->getComponent<FirstPersonController>()) controller->stopMotion();
}

GameplayManager::Placement GameplayManager::spawnPlacement(int32_t levelIndex) const {
    const std::string name = "Player_Spawn_Level_" + std::to_string(levelIndex);
    GameObject* spawn = world().findIncludingInactive(name);
    // The fallback is where the player stands, so placing him with the result moves him nowhere.
    // With no player either, the default Placement goes back and placePlayer() does nothing with
    // it.
    if (!spawn) {
        Log::error("game scene: no player spawn point \"" + name + "\"; the player stays where he is");
        if (player) return {player->transform().position(), player->transform().rotation()};
        return {};
    }
    return {spawn->transform().position(), spawn->transform().rotation()};
}

void GameplayManager::placePlayer(const Placement& placement) {
    if (player) player->transform().setPositionAndRotation(placement.position, placement.rotation);
}

// ---- Money, score, kills --------------------------------------------------------------------

void GameplayManager::AddMoney(int32_t money) {
    // The sum stops at the int32 limit instead of wrapping, and the new amount is stored at once.
    playerMoney = saturatingAdd(playerMoney, money);
    prefs().setInt("PlayerMoney", playerMoney);
}

void GameplayManager::RemoveMoney(int32_t money) {
    // Too little money takes nothing and opens the money panel, with no answer to the caller; a
    // caller that hands something over must check the amount first, as BuyLevel() does.
    if (playerMoney < money) {
        if (AddMoneyView) AddMoneyView->setActive(true);
        return;
    }
    // The difference is taken in double because a negative `money` could push an int32 past its
    // limit, for example 2147483647 - (-1).
    playerMoney = truncatedInt32(static_cast<double>(playerMoney) - money);
    prefs().setInt("PlayerMoney", playerMoney);
}

// Kept in memory until StopWave(false) stores it, as the score is, so the kills of a lost wave are
// not written.
void GameplayManager::AddKill() { killCount = saturatingAdd(killCount, 1); }

void GameplayManager::AddScore(float score) { playerScore = saturatingAdd(playerScore, truncatedInt32(score)); }

bool GameplayManager::CheckLevelCost(int32_t levelIndex) const {
    if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= levels.size()) return false;
    return playerMoney >= levels[static_cast<size_t>(levelIndex)].levelCost;
}

void GameplayManager::ClearProgress() {
    Preferences& p = prefs();
    // Removes the OpenLevel keys and the kill and score totals too. Wave 1 rather than 0 matters
    // below: awake() sends wave 0 to area 1, while wave 1 starts in the hub.
    p.deleteAll();
    p.setInt("NeedTutorial", 0);
    p.setInt("PlayerMoney", 500);
    p.setInt("CurrentLevel", 0);
    p.setInt("CurrentWave", 1);
    p.setInt("PlayerDead", 0);
}

// ---- Wave cycle -------------------------------------------------------------------------------

GameplayManager::WaveSettings GameplayManager::WaveSettingsFor(int32_t wave, bool reportFaults) {
    // The file's waves 1 to 10 repeat: waves 7 and 17 read id 7, waves 10 and 30 read id 10. Id 0
    // belongs to wave 0 alone, which is why multiples of ten are mapped to 10 and not to 0.
    int32_t id = wave == 0 ? 0 : (wave % 10 == 0 ? 10 : wave % 10);
    if (!BalanceSettings::HasWave(id)) {
        // A wave the file lacks would bring no zombies and never end: a wave of the file stands
        // in for it, with the usual bonus of later waves on top.
        if (const std::optional<int32_t> standIn = BalanceSettings::StandInWaveId(id)) {
            if (reportFaults)
                Log::error("GameplayManager: wave id " + std::to_string(id) + " (wave " + std::to_string(wave) +
                           ") is not in the balance file; wave id " + std::to_string(*standIn) + " is played again");
            id = *standIn;
        } else if (reportFaults) {
            Log::error("GameplayManager: the balance file has no waves; wave " + std::to_string(wave) +
                       " has no zombies");
        }
    }
    WaveSettings settings;
    settings.zombies = {BalanceSettings::GetZombiesSettings(id, 0), BalanceSettings::GetZombiesSettings(id, 1),
                        BalanceSettings::GetZombiesSettings(id, 2)};
    settings.moneyMultiplier = BalanceSettings::GetMultiplierSettings(id, 0);
    settings.damageMultiplier = BalanceSettings::GetMultiplierSettings(id, 1);
    settings.healthMultiplier = BalanceSettings::GetMultiplierSettings(id, 2);
    // Wave 25 gives 25 / 10 = 2 and raw 0.2, so the damage and health factors rise by 0.2; waves
    // 20 to 29 share that bonus. The money factor gets none.
    if (wave >= 11) {
        // Tenths of the wave's decade, rounded to one place with halves to even.
        const double raw = static_cast<double>(wave / 10) * 10 * 0.01;
        // nearbyint() follows the current rounding mode, so the mode is set for this one call and
        // then put back for the rest of the program.
        const int saved = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const float bonus = static_cast<float>(std::nearbyint(raw * 10) / 10);
        std::fesetround(saved);
        // The cast drops the fraction, so extra zombies come in tens from wave 100 on: bonus 0.9
        // gives 0, 1.2 (wave 123) gives 10 and 2.5 (wave 250) gives 20. Even wave 2147483647 gives
        // about 214748360, which fits an int32 with the file's count added.
        const int32_t extra = 10 * static_cast<int32_t>(bonus);
        settings.zombies[0] += extra;
        settings.zombies[1] += extra;
        settings.damageMultiplier += bonus;
        settings.healthMultiplier += bonus;
    }
    // Far past any wave played (a save edited by hand), the bonus alone would overflow health.
    for (int32_t& count : settings.zombies) count = std::min(count, BalanceSettings::kMaxZombiesPerType);
    // The money factor is not in this list because no bonus was added to it, so it keeps within
    // the limit the balance reader enforces.
    for (float* factor : {&settings.damageMultiplier, &settings.healthMultiplier})
        if (*factor > BalanceSettings::kMaxMultiplier) {
            if (reportFaults)
                Log::error("GameplayManager: wave " + std::to_string(wave) + " would raise a factor to " +
                           std::to_string(*factor) + "; the largest factor " +
                           std::to_string(static_cast<int>(BalanceSettings::kMaxMultiplier)) + " is used");
            *factor = BalanceSettings::kMaxMultiplier;
        }
    return settings;
}

void GameplayManager::SetWaveSettings() {
    // Overwrites zombiesCount, the same numbers runWaveCycle() adds up to see whether a wave is
    // won, so this belongs at the start of a wave and not inside one.
    const WaveSettings settings = WaveSettingsFor(currentWave, true);
    zombiesCount = settings.zombies;
    moneyMultiplier = settings.moneyMultiplier;
    damageMultiplier = settings.damageMultiplier;
    healthMultiplier = settings.healthMultiplier;
}

bool GameplayManager::BringsWave(const GameObject& spawnPoint) { return spawnPoint.activeInHierarchy(); }

void GameplayManager::StartGame() {
    prefs().setInt("NeedTutorial", 0);
    isTutorial = false;
    isGame = true;
}

void GameplayManager::StopGame() {
    isTutorial = false;
    isGame = false;
    // Cancels a running countdown: its routine wakes after its second, takes 1 from this 0, sees
    // -1 and ends without setting needStartWave.
    currCountdownValue = 0;
    setLabelEnabled(timerForPlayer, false);
    setLabelEnabled(scoreForPlayer, false);
}

void GameplayManager::StartWave() {
    isWave = true;
    if (scoreForPlayer) {
        scoreForPlayer->setEnabled(true);
        scoreForPlayer->text = MultiLanguages::CURRENT_WAVE() + ": " + std::to_string(currentWave);
    }
    CloseDoor();
    // The file is checked before SetWaveSettings() so that a late edit still shapes this wave.
    // isWave is already true, so update() leaves the file alone until the wave is over.
    reloadChangedBalance();
    SetWaveSettings();
    Log::info("开始出怪" + std::to_string(spawners.size()));
    // Only the spawn points in play: those of the switched-off areas stay idle.
    for (GameObject* s : spawners) {
        if (!s) continue;
        Log::info(BringsWave(*s) ? "True" : "False");
        if (BringsWave(*s))
            if (auto* spawner = s->getComponent<EnemySpawner>()) spawner->onActive = true;
    }
}

void GameplayManager::StopWave(bool isDead) {
    // True marks a lost game: the door stays as it is, and the wave's kills and score are not
    // stored. False ends a won wave and also prepares the first break, when runWaveCycle() calls
    // this before any countdown.
    if (!isDead) {
        setLabelEnabled(scoreForPlayer, false);
        OpenDoor(currentLevel);
        Preferences& p = prefs();
        p.setInt("PlayerMoney", playerMoney);
        p.setInt("KillCount", killCount);
        p.setInt("PlayerScore", playerScore);
    }
    isWave = false;
    for (GameObject* s : spawners) // in play or not: none is left working
        if (s)
            if (auto* spawner = s->getComponent<EnemySpawner>()) spawner->onActive = false;
}

void GameplayManager::reloadChangedBalance() {
    if (!FileWatch::enabled()) return;
    const std::optional<std::filesystem::path> file = TextResources::pathOf(BalanceSettings::fileName);
    if (file && FileWatch::changed(*file)) {
        Log::info("GameplayManager: the balance file changed on disk; it is read again for wave " +
                  std::to_string(currentWave));
        // The answer is not needed: a file that cannot be read leaves the old records in place,
        // and the next wave is built from those.
        BalanceSettings::ReloadSettings();
    }
}

void GameplayManager::NextWave() {
    // StartWave() plays whatever currentWave says, so this has to run before the next wave starts.
    // The number is stored here, at the beginning of the break, not at its end.
    currentWave = saturatingAdd(currentWave, 1);
    prefs().setInt("CurrentWave", currentWave);
    prefs().setInt("ZombieKillCountWave", 0);
}

GameplayManager::ScaleFactor GameplayManager::factorOf(const GameplayManager* manager, Scaled what) {
    // Without a manager the caller gets a default ScaleFactor. A currentLevel outside the list
    // gives 1 as the area's factor, so the wave's factor stands alone.
    if (!manager) return {};
    const Levels* area = manager->currentLevel >= 0 && static_cast<size_t>(manager->currentLevel) < manager->levels.size()
                             ? &manager->levels[static_cast<size_t>(manager->currentLevel)]
                             : nullptr;
    switch (what) {
    case Scaled::Money: return {manager->moneyMultiplier, area ? area->levelMoneyMultiplier : 1};
    case Scaled::Damage: return {manager->damageMultiplier, area ? area->levelDamageMultiplier : 1};
    case Scaled::Health: return {manager->healthMultiplier, area ? area->levelHealthMultiplier : 1};
    }
    return {};
}

int32_t GameplayManager::GetZombieCount() const { return zombiesCount[0] + zombiesCount[1] + zombiesCount[2]; }

void GameplayManager::ShowZombieCount(int32_t count) {
    if (!timerForPlayer) return;
    timerForPlayer->color = Color::white();
    timerForPlayer->setEnabled(true);
    timerForPlayer->text = MultiLanguages::ZOMBIES() + ": " + std::to_string(count);
}

std::string GameplayManager::formatNumber(float value) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same float: 5 becomes "5" and 7.5
    // becomes "7.5". 32 characters are more than a float needs, so the error code is not looked
    // at.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, end);
    if (s == "-0") s = "0";
    return s;
}

void GameplayManager::StartCountdown(float countdownValue, bool showTimer, bool isPause) {
    startRoutine(countdownRoutine(countdownValue, showTimer, isPause));
}

// Counts down in waits of one second. At 0 needStartWave takes the value of isPause, so true
// starts a wave and false does not. The count lives in the member currCountdownValue, which lets
// StopGame() cut it short from outside.
Routine GameplayManager::countdownRoutine(float countdownValue, bool showTimer, bool isPause) {
    Color color = Color::white();
    countdownColor_ = color;
    currCountdownValue = countdownValue;
    if (timerForPlayer) {
        timerForPlayer->setEnabled(showTimer);
        timerForPlayer->color = color;
        timerForPlayer->text = formatNumber(currCountdownValue);
    }
    auto endsAtZero = [&] {
        // The end is an exact 0, so a length in whole seconds is expected: 3 runs through 2 and 1
        // to 0. Whole floats of this size subtract exactly, so rounding does not get in the way.
        if (currCountdownValue != 0) return false;
        setLabelEnabled(timerForPlayer, false);
        needStartWave = isPause;
        return true;
    };
    if (endsAtZero()) co_return;
    while (currCountdownValue > 0) {
        co_await waitSeconds(1);
        currCountdownValue -= 1;
        // StopGame() set the value to 0 during the wait; it has switched the label off already,
        // and no wave may start.
        if (currCountdownValue < 0) co_return;
        if (showTimer) {
            // The last third turns the text from white towards red. For 30 s this begins at 10 and
            // runs 11 times down to 0: green and blue lose 1/15 a step and end near 0.27, red
            // loses 1/60 and ends near 0.82.
            if (currCountdownValue <= countdownValue / 3) {
                color.r -= 1 / (2 * countdownValue);
                color.g -= 2 / countdownValue;
                color.b -= 2 / countdownValue;
            }
            countdownColor_ = color;
            if (timerForPlayer) {
                timerForPlayer->color = color;
                timerForPlayer->text = formatNumber(currCountdownValue);
            }
        }
        if (endsAtZero()) co_return;
    }
}

void GameplayManager::GameOver() { startRoutine(gameOverRoutine()); }

Routine GameplayManager::gameOverRoutine() {
    StopWave(true);
    world().system<AdvertService>().signal(AdvertMoment::LostGame);
    if (guiManager) guiManager->OpenModalWindow(false, MultiLanguages::GAME_OVER_MESSAGE());
    // The progress itself is kept for now; the next awake() finds this mark and clears it.
    prefs().setInt("PlayerDead", 1);
    co_await waitSeconds(2);
}

void GameplayManager::update() {
    catchFallingPlayer();
    // A designer's edit of the balance file shapes the next wave, never the one being fought.
    if (!isWave) reloadChangedBalance();
    if (isTutorial) runTutorialFrame();
    if (isGame && !isTutorial) runWaveCycle();

    // tempMoney is the amount last written to the label, so the text is rebuilt when the money
    // changes and not in each frame.
    if (moneyText && tempMoney != static_cast<float>(playerMoney)) {
        moneyText->text = std::to_string(playerMoney);
        tempMoney = static_cast<float>(playerMoney);
    }
    updateDoorTimers();
    // Fades over messageTime seconds: with 4 s and a frame of 0.02 s the opacity falls by 0.005.
    // The test for more than 0 also keeps the division from a zero divisor.
    if (showMessage && messageForPlayer && messageTime > 0)
        if (auto* group = messageForPlayer->gameObject().getComponent<OpacityGroup>())
            group->alpha -= world().clock().deltaTime() / messageTime;
}

void GameplayManager::runWaveCycle() {
    // Set by SwitchLevel() when a fighting area is entered. This first break lasts half of
    // openDoorTime; StopWave(false) opens the area's door and switches the spawners off for it.
    if (needTimeToStart) {
        StopWave(false);
        StartCountdown(openDoorTime * 0.5f, true, true);
        ShowMessage(MultiLanguages::START_MESSAGE(), messageTime, false);
        needTimeToStart = false;
    }
    // StartWave() comes before the count because it loads zombiesCount for the new wave. This
    // block stands above the needPause block so that an empty wave is closed within the same
    // frame.
    if (needStartWave) {
        StartWave();
        ShowMessage(MultiLanguages::SPAWN_MESSAGE(), messageTime, true);
        currentZombiesCount = GetZombieCount();
        ShowZombieCount(currentZombiesCount);
        needStartWave = false;
        // No zombie will die to ask for the recount that ends it.
        if (currentZombiesCount <= 0) {
            Log::info("wave " + std::to_string(currentWave) + " has no zombies: it is over at once");
            needPause = true;
        }
    }
    if (needPause) {
        currentZombiesCount = GetZombieCount();
        ShowZombieCount(currentZombiesCount);
        // Only a wave in progress can be won: a zombie switched off far away during a break
        // also asks for a recount, and must not skip the next wave.
        if (currentZombiesCount == 0 && isWave) {
            world().system<AdvertService>().signal(AdvertMoment::WonWave);
            // StopWave() clears isWave, so a further recount cannot win the same wave twice.
            // NextWave() comes before the countdown that leads to StartWave(), which reads the new
            // number.
            StopWave(false);
            NextWave();
            StartCountdown(openDoorTime, true, true);
            ShowMessage(MultiLanguages::SHOP_MESSAGE(), messageTime, true);
        }
        // Cleared whether or not the wave was won; the next recount has to be asked for anew.
        needPause = false;
    }
}

// ---- Messages ---------------------------------------------------------------------------------

void GameplayManager::ShowMessage(const std::string& message, float time, bool needSound) {
    startRoutine(showMessageRoutine(message, time, needSound));
}

// `message` is taken by value: the routine goes on after ShowMessage() has returned, when a
// reference to the caller's text could be dead.
Routine GameplayManager::showMessageRoutine(std::string message, float time, bool needSound) {
    if (needSound && audioSource) audioSource->play();
    // Outside the tutorial, and in its stages below 2, the message uses the large label for `time`
    // seconds. Later stages take the path at the end, where `time` plays no part.
    if (!isTutorial || tutorialStage < 2) {
        showMessage = true;
        startRoutine(fontSizeMessageRoutine(0.01f));
        OpacityGroup* group = messageForPlayer ? messageForPlayer->gameObject().getComponent<OpacityGroup>() : nullptr;
        if (group) group->alpha = 1;
        if (messageForPlayer) {
            messageForPlayer->setEnabled(true);
            messageForPlayer->text = message;
        }
        co_await waitSeconds(time);
        if (messageForPlayer) messageForPlayer->setEnabled(false);
        if (group) group->alpha = 0;
        showMessage = false;
        // The end of the first tutorial message is what moves the tutorial on to stage 2. The
        // stage is tested after the wait because it may have changed meanwhile.
        if (isTutorial && tutorialStage == 1) {
            tutorialStage = 2;
            tutorialStageSwitch = true;
        }
        co_return;
    }
    // From the tutorial's second stage on, messages fly into the tutorial label.
    World& w = world();
    GameObject* canvas = w.find("Canvas");
    GameObject* at = w.find("MessagePosition");
    // The text template and the canvas are both required. A missing "MessagePosition" is not: the
    // canvas's own position then serves.
    if (!flyText || !canvas) co_return;
    const Vec3 pos = at ? at->transform().position() : canvas->transform().position();
    GameObject& copy = w.instantiate(*flyText, pos, canvas->transform().rotation(), &canvas->transform());
    if (auto* label = copy.getComponent<Label>()) label->text = message;
}

Routine GameplayManager::fontSizeMessageRoutine(float scaleDelta) {
    if (!messageForPlayer) co_return;
    Transform& t = messageForPlayer->transform();
    // With scaleDelta 0.01 the size starts at 0.09 and grows by 0.04 in 25 steps to 1.09, a little
    // past full size, before the last line sets it to 1. The waits add up to about 0.25 s.
    float size = 0.1f - scaleDelta;
    t.setLocalScale({size, size, 0});
    for (int i = 0; i < 25; ++i) {
        size += scaleDelta * 4;
        t.setLocalScale({size, size, 0});
        co_await waitSeconds(scaleDelta);
    }
    t.setLocalScale({1, 1, 0});
}

// ---- Areas and doors --------------------------------------------------------------------------

void GameplayManager::SwitchLevel(int32_t levelIndex) {
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].level) levels[i].level->setActive(static_cast<int32_t>(i) == levelIndex);
    currentLevel = levelIndex;
    OpacityGroup* black = blackScreen ? blackScreen->getComponent<OpacityGroup>() : nullptr;
    // Index 0 is the hub, which has the main view in place of a fight. The black screen is cleared
    // here for the other areas, not for the hub.
    if (levelIndex != 0) {
        if (newMainView) newMainView->setActive(false);
        if (black) black->alpha = 0;
    } else {
        if (newMainView) newMainView->setActive(true);
        if (tigText) tigText->setActive(tutorialStage == 5);
    }
    Log::info(std::to_string(currentLevel));
    if (isTutorial) {
        // NextTutorialStage() turns 5 into 6, so the test for 7 below cannot hold in the same
        // call; a later switch ends the tutorial.
        if (tutorialStage == 5) {
            setLabelEnabled(scoreForPlayer, false);
            setLabelEnabled(timerForPlayer, false);
            NextTutorialStage();
        }
        if (tutorialStage == 7) {
            // runTutorialFrame() leaves needPause set after a recount, so it is cleared before
            // runWaveCycle() takes over. needTimeToStart then brings the first countdown.
            needPause = false;
            needTimeToStart = true;
            setLabelEnabled(tutorialMessage, false);
            NextWave();
            StartGame();
            if (offScreenArrow && tutorialDoorLevelOne) offScreenArrow->RemoveIndicator(&tutorialDoorLevelOne->transform());
            // The tutorial is over for good: on disk before the first countdown runs.
            prefs().flush();
        }
    } else if (levelIndex != 0) {
        setLabelEnabled(timerForPlayer, false);
        setLabelEnabled(scoreForPlayer, false);
        StartGame();
        // StartGame() lets runWaveCycle() run, and this flag makes it begin with a break instead
        // of a wave.
        needTimeToStart = true;
    } else {
        // Has to come before the labels are set up: StopGame() switches both off, and it cancels a
        // countdown still running from the area just left.
        StopGame();
        OpenDoor(0);
        if (timerForPlayer) {
            timerForPlayer->setEnabled(true);
            timerForPlayer->color = Color::white();
            timerForPlayer->text = MultiLanguages::SCORE() + ": " + std::to_string(playerScore);
        }
        // The hub shows the statistics: the kills too, not only their text under a label that
        // StopGame has just switched off.
        if (scoreForPlayer) {
            scoreForPlayer->setEnabled(true);
            scoreForPlayer->text = MultiLanguages::ZOMBIE_COUNT() + ": " + std::to_string(killCount);
        }
    }
    prefs().setInt("CurrentLevel", currentLevel);
}

void GameplayManager::newlevel() {
    for (size_t i = 0; i < levelBtns.size(); ++i) {
        Log::info(std::to_string(i));
        // Button i stands for area i + 1, as the hub is not for sale: button 0 shows area 1.
        // setLock() is handed isOpen, so true means that the area is open.
        if (!levelBtns[i] || i + 1 >= levels.size()) continue;
        levelBtns[i]->setLock(levels[i + 1].isOpen);
        levelBtns[i]->setPrice(levels[i + 1].levelCost);
    }
}

void GameplayManager::OpenDoor(int32_t level) {
    World& w = world();
    // Level 0 or less turns the hub's doors to the areas already open, at once and without a
    // timer. A higher value opens the door of the area the player is in: past this test `level` is
    // not used, and the name below comes from currentLevel.
    if (level <= 0) {
        for (size_t i = 1; i < levels.size(); ++i) {
            if (!levels[i].isOpen) continue;
            const std::string index = std::to_string(i);
            door = w.findIncludingInactive("Door_Level_" + index);
            // The open pose: 70 degrees about the door's vertical axis from the closed one, so
            // opening an open door again leaves it where it is.
            if (door) door->transform().setLocalRotation(quatFromEuler({0, -70, 0}));
            if (i >= 2)
                if (GameObject* sign = w.findIncludingInactive("Cost_Level_" + index)) {
                    doorCostRender = sign->getComponent<MeshRenderer>();
                    if (doorCostRender) doorCostRender->setEnabled(false);
                }
        }
        return;
    }
    GameObject* visual = w.findIncludingInactive("NewDoor_GunShop_" + std::to_string(currentLevel));
    Log::info(std::string(visual ? "True" : "False") + "??????????????");
    if (visual) {
        newDoor = visual->getComponent<MeshRenderer>();
        if (newDoor) newDoor->setEnabled(true);
    }
    // Starts the 2 s count in updateDoorTimers(). openTime is shared with CloseDoor(), so
    // whichever is called later restarts the count.
    needOpenDoor = true;
    openTime = 0;
}

void GameplayManager::CloseDoor() {
    if (currentLevel > 0) door = world().findIncludingInactive("Door_GunShop_" + std::to_string(currentLevel));
    needCloseDoor = true;
    openTime = 0;
}

void GameplayManager::BuyLevel(int32_t levelIndex) {
    if (levelIndex <= 0 || static_cast<size_t>(levelIndex) >= levels.size()) {
        Log::error("level shop: there is no area " + std::to_string(levelIndex) + " for sale");
        return;
    }
    const size_t index = static_cast<size_t>(levelIndex);
    if (levels[index].isOpen) {
        Log::error("level shop: area " + std::to_string(levelIndex) + " is open already; nothing is paid");
        return;
    }
    // Too little money leads to an advert instead of a refusal: a video watched to the end opens
    // the area without taking money.
    if (playerMoney < levels[index].levelCost) {
        // The answer comes in a later frame: by then this scene may be gone.
        std::weak_ptr<char> alive = lifeToken_;
        world().system<AdvertService>().requestRewardedVideo("unlocklevel", [this, alive, index](bool watched) {
            if (alive.expired()) return;
            if (!watched) {
                AdvertAlert::LevelNeedsWholeVideo.show(world());
                return;
            }
            openArea(index);
            AdvertAlert::LevelUnlocked.show(world());
        });
        return;
    }
    // The amount was checked above, so RemoveMoney() does not refuse here. It writes the new sum
    // to the store before openArea() flushes it, so the payment and the open area are saved
    // together.
    levels[index].isOpen = true;
    RemoveMoney(levels[index].levelCost);
    openArea(index);
}

void GameplayManager::BuyLevelFromButton(const std::string& levelIndex) {
    int32_t area = 0;
    const auto [end, error] = std::from_chars(levelIndex.data(), levelIndex.data() + levelIndex.size(), area);
    // The whole text has to be a number: "3" passes, while "3a", " 3" and an empty text are
    // refused. "-1" gets through and is turned away by BuyLevel().
    if (error != std::errc() || end != levelIndex.data() + levelIndex.size()) {
        Log::error("level shop: \"" + levelIndex + "\" is not an area number");
        return;
    }
    BuyLevel(area);
}

void GameplayManager::openArea(size_t levelIndex) {
    if (levelIndex >= levels.size()) return;
    // Set before the two calls below, which both read isOpen: OpenDoor(0) turns the door and
    // newlevel() updates the button.
    levels[levelIndex].isOpen = true;
    OpenDoor(0);
    newlevel();
    Preferences& p = prefs();
    p.setInt("OpenLevel" + std::to_string(levelIndex), 1);
    p.flush();
    // Written only once the store holds the purchase: a game killed after this line keeps it.
    Log::info("level shop: area " + std::to_string(levelIndex) + " is open and saved");
}

void GameplayManager::updateDoorTimers() {
    const float dt = world().clock().deltaTime();
    // This count moves no door; it merely runs out after 2 s. The closing count below hides the
    // newDoor renderer at its end.
    if (needOpenDoor) {
        openTime += dt;
        if (openTime >= 2) needOpenDoor = false;
    }
    if (needCloseDoor) {
        openTime += dt;
        if (openTime >= 2) {
            if (newDoor) newDoor->setEnabled(false);
            needCloseDoor = false;
        }
    }
}

// ---- Tutorial ---------------------------------------------------------------------------------

void GameplayManager::StartTutorial() {
    // Same steps as in start(): tutorialStageSwitch makes the next tutorial frame run the entry of
    // stage 1, and isGame has to be false because runTutorialFrame() leaves at once when it is
    // true.
    StopTutorialWave(0);
    isTutorial = true;
    isGame = false;
    tutorialStageSwitch = true;
    tutorialStage = 1;
}

void GameplayManager::NextTutorialStage() {
    // Number and flag change together: without the flag the entry of the new stage would not run.
    tutorialStage += 1;
    tutorialStageSwitch = true;
}

void GameplayManager::StartTutorialWave() {
    for (GameObject* s : spawners)
        if (s && s->activeSelf())
            if (auto* spawner = s->getComponent<EnemySpawner>()) {
                spawner->maxObject = 1;
                // Copies the spawner's own mark, so this switches the tutorial spawners on and the
                // other ones it reaches off.
                spawner->onActive = spawner->isTutorial;
            }
}

void GameplayManager::fitTutorialWaveToSpawnPoints() {
    // Each spawn point of the tutorial wave brings at most one zombie in its 2 seconds; a wave
    // asking for more could never be won and the tutorial would stand still.
    std::array<int32_t, 3> reach{0, 0, 0};
    // Counts, per zombie type, the spawn points that are switched on, so StartTutorialWave() must
    // have run before. The spawn level is checked before it becomes an index into the three
    // counters.
    for (GameObject* s : spawners)
        if (s && s->activeInHierarchy())
            if (auto* spawner = s->getComponent<EnemySpawner>())
                if (spawner->onActive && !spawner->enemyObjects.empty() && SpawnLevel::isValid(spawner->spawnLevel))
                    ++reach[SpawnLevel::waveType(spawner->spawnLevel)];
    for (size_t kind = 0; kind < zombiesCount.size(); ++kind) {
        // With 3 zombies wanted and 2 points able to bring them, the count becomes 2; a count
        // within reach is left alone.
        if (zombiesCount[kind] <= reach[kind]) continue;
        Log::error("tutorial: the tutorial wave asks for " + std::to_string(zombiesCount[kind]) +
                   " zombies of spawn level " + std::to_string(kind + 1) + " but only " + std::to_string(reach[kind]) +
                   " tutorial spawn points can bring them; " + std::to_string(reach[kind]) + " are to be killed");
        zombiesCount[kind] = reach[kind];
        // Nobody will die to ask for the recount that ends the stage.
        if (GetZombieCount() == 0) needPause = true;
    }
}

void GameplayManager::StopTutorialWave(float delay) { startRoutine(stopTutorialWaveRoutine(delay)); }

Routine GameplayManager::stopTutorialWaveRoutine(float delay) {
    // The wait gives the spawners their time; stage 4 passes 2 s. The list is walked after it, so
    // spawn points switched off meanwhile are passed over.
    co_await waitSeconds(delay);
    for (GameObject* s : spawners)
        if (s && s->activeSelf())
            if (auto* spawner = s->getComponent<EnemySpawner>()) spawner->onActive = false;
}

void GameplayManager::runTutorialFrame() {
    if (isGame) return;
    if (tutorialStageSwitch) {
        // The flag is cleared after the entry has run, so an entry that asked for another stage
        // directly would lose its request. Stages move on from the message routine, the recount
        // below and NextTutorialStage() instead.
        runTutorialStageEntry();
        tutorialStageSwitch = false;
    }
    if (needPause) {
        currentZombiesCount = GetZombieCount();
        ShowZombieCount(currentZombiesCount);
        // needPause is not cleared here, so after the first recount the number is shown anew in
        // each tutorial frame. Stage 4 ends when it reaches 0, and the entry of stage 5 runs in
        // the next frame.
        if (tutorialStage == 4 && currentZombiesCount == 0) {
            tutorialStageSwitch = true;
            tutorialStage = 5;
            OpenDoor(currentLevel);
        }
    }
}

void GameplayManager::runTutorialStageEntry() {
    auto indicator = [this](GameObject* target, bool add) {
        if (!offScreenArrow || !target) return;
        if (add) offScreenArrow->AddIndicator(&target->transform(), 1);
        else offScreenArrow->RemoveIndicator(&target->transform());
    };
    switch (tutorialStage) {
    // The time matters in this stage: when it is over, showMessageRoutine() moves on to stage 2.
    // The later stages pass times that their flying messages ignore.
    case 1: ShowMessage(MultiLanguages::GAME_TUTORIAL_1(), messageTime - 2, true); break;
    case 2:
        ShowMessage(MultiLanguages::GAME_TUTORIAL_2(), 0, false);
        indicator(tutorialDoor, true);
        break;
    case 3:
        ShowMessage(MultiLanguages::GAME_TUTORIAL_3(), 0, false);
        indicator(tutorialDoor, false);
        break;
    case 4:
        // The order counts: the spawners are switched on, the wave is cut to what they can bring,
        // the result is counted and shown, and StopTutorialWave(2) switches them off after 2 s.
        StartTutorialWave();
        fitTutorialWaveToSpawnPoints();
        currentZombiesCount = GetZombieCount();
        ShowZombieCount(currentZombiesCount);
        StopTutorialWave(2);
        ShowMessage(MultiLanguages::GAME_TUTORIAL_4(), 0, false);
        break;
    case 5:
        world().system<AdvertService>().signal(AdvertMoment::WonWave);
        ShowMessage(MultiLanguages::GAME_TUTORIAL_5(), 0, false);
        indicator(tutorialDoorShop, true);
        ShowMessage("", 1, false);
        break;
    case 6:
        indicator(tutorialDoorShop, false);
        if (tutorialArrowShop) tutorialArrowShop->alpha = 1;
        CloseDoor();
        break;
    case 7:
        if (GameObject* next = world().find("ArrowShopNext"))
            if (auto* g = next->getComponent<OpacityGroup>()) g->alpha = 0;
        if (tutorialDoorCountent) tutorialDoorCountent->alpha = 1;
        ShowMessage(MultiLanguages::GAME_TUTORIAL_6(), 0, false);
        if (tutorialArrowShop) tutorialArrowShop->alpha = 0;
        ShowMessage("", 1, false);
        // Opens the way on; the next SwitchLevel() finds stage 7 and turns the tutorial into the
        // normal game.
        OpenDoor(currentLevel);
        break;
    default: break;
    }
}

// ---- Rewards for watched adverts --------------------------------------------------------------

void GameplayManager::showPausingPanel(GameObject* panel, bool show) {
    if (panel) panel->setActive(show);
    // A time scale of 0 holds the game while a panel is up. Hiding sets scale 1 and control on
    // outright, whatever they were before, so hiding one of two open panels resumes the game.
    world().clock().setTimeScale(show ? 0.0f : 1.0f);
    if (playerController_) playerController_->controlEnabled = !show;
}

void GameplayManager::showBuyBloodView() { showPausingPanel(bloodView, true); }

void GameplayManager::hideBuyBloodView() { showPausingPanel(bloodView, false); }

void GameplayManager::showbloodTigView() { showPausingPanel(bloodTigView, true); }

void GameplayManager::hidebloodTigView() { showPausingPanel(bloodTigView, false); }

void GameplayManager::hideMoneyView() {
    // RemoveMoney() shows this panel without pausing, so there is no time scale or control to give
    // back.
    if (AddMoneyView) AddMoneyView->setActive(false);
}

void GameplayManager::onBuyBoold() {
    // The answer comes in a later frame: by then this scene may be gone.
    std::weak_ptr<char> alive = lifeToken_;
    world().system<AdvertService>().requestRewardedVideo("bloodpack", [this, alive](bool watched) {
        if (alive.expired()) return;
        if (!watched) {
            // The panel stays, and the game stays paused, for another try.
            AdvertAlert::BloodPackNeedsWholeVideo.show(world());
            return;
        }
        if (auto* bags = world().findObjectOfType<MedicBag>(true)) bags->AddMedicBag(kAdvertMedicBags);
        else Log::error("medic bag reward: no medic bag in the scene to add " + std::to_string(kAdvertMedicBags) + " bags");
        // The panel had stopped the game, so closing it here is also what lets time run again.
        hideBuyBloodView();
        AdvertAlert::BloodPackReceived.show(world());
    });
}

void GameplayManager::receiveMoney() {
    std::weak_ptr<char> alive = lifeToken_;
    // The callback holds the token weakly: a shared copy would keep it alive, and the expiry test
    // could not tell that the manager is gone.
    world().system<AdvertService>().requestRewardedVideo("admoney", [this, alive](bool watched) {
        if (alive.expired()) return;
        if (!watched) {
            AdvertAlert::MoneyNeedsWholeVideo.show(world());
            return;
        }
        // Stores the new sum as well; update() refreshes the money label by itself because
        // tempMoney no longer matches.
        AddMoney(kAdvertMoney);
        hideMoneyView();
        AdvertAlert::MoneyReceived.show(world());
    });
}

} // namespace zf
