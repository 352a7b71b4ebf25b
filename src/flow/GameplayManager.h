#pragma once
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class AudioSource;
class FirstPersonController;
class GUIManager;
class Label;
class MeshRenderer;
class OffScreenIndicator;
class OpacityGroup;
class TextMesh;
class levelItem;

/// The central object of the game scene: money, score, kills, the wave, the current area and the
/// wave cycle (countdown, wave, break, next wave), the area switch and the shop doors.
/// Money, score and kills change only through AddMoney, RemoveMoney, AddScore and AddKill.
class GameplayManager : public Component {
    ZF_COMPONENT(GameplayManager)
public:
    /// One area of the building; index 0 is the hub.
    struct Levels {
        /// Root object of the area; only the current area's root is active.
        GameObject* level = nullptr;
        /// The area's door is bought; the saved "OpenLevel" key overrides it.
        bool isOpen = false;
        /// Price of opening the area. [Unit: coins] [Limit: >= 0]
        int32_t levelCost = 0;
        /// The area's factor on the money of a kill. [Limit: >= 0]
        float levelMoneyMultiplier = 1;
        /// The area's factor on zombie damage. [Limit: >= 0]
        float levelDamageMultiplier = 1;
        /// The area's factor on zombie and plank health. [Limit: >= 0]
        float levelHealthMultiplier = 1;
        void declareFields(FieldVisitor& f);
    };

    /// Where the player is put in an area.
    struct Placement {
        /// Where the player stands. [Unit: m, world]
        Vec3 position{0, 0, 0};
        /// Which way the player faces.
        Quat rotation{1, 0, 0, 0};
    };

    /// What the wave's and the area's factors scale.
    enum class Scaled { Money, Damage, Health };
    /// One scaling of the present wave and area (each 1 when there is no game manager or area).
    struct ScaleFactor {
        float wave = 1; ///< the wave's factor (moneyMultiplier, damageMultiplier or healthMultiplier)
        float area = 1; ///< the present area's factor of the same kind
        float combined() const { return wave * area; }
    };
    /// The wave's factor and the present area's for `what`; the area's is 1 when currentLevel is
    /// outside levels, both are 1 without a game manager.
    static ScaleFactor factorOf(const GameplayManager* manager, Scaled what);

    /// Money the player holds (saved); the HUD shows it. [Unit: coins]
    int32_t playerMoney = 0;
    /// HUD label showing playerMoney.
    Label* moneyText = nullptr;
    /// Index into levels of the area the player is in; 0 is the hub. [Limit: >= 0]
    int32_t currentLevel = 0;
    /// The hub's level buttons; button i stands for area i + 1.
    std::vector<levelItem*> levelBtns;
    /// The hub's own interface, shown only while currentLevel is 0.
    GameObject* newMainView = nullptr;
    /// Hint shown in the hub during the tutorial's shop stage.
    GameObject* tigText = nullptr;
    /// How long a centre message stays up. [Unit: s] [Limit: >= 0]
    float messageTime = 5;
    /// The areas of the building; index 0 is the hub.
    std::vector<Levels> levels;
    /// Number of the present (or next) wave, saved; 0 before the first. [Limit: >= 0]
    int32_t currentWave = 0;
    /// Length of the break between waves. [Unit: s] [Limit: >= 0]
    float openDoorTime = 20;
    /// Zombies of spawn level 1, 2, 3 still to kill in this wave (index = balance zombie type). [Unit: zombies]
    std::array<int32_t, 3> zombiesCount{0, 0, 0};
    /// The wave's factor on the money of a kill. [Limit: >= 0]
    float moneyMultiplier = 1;
    /// The wave's factor on zombie damage. [Limit: >= 0]
    float damageMultiplier = 1;
    /// The wave's factor on zombie and plank health. [Limit: >= 0]
    float healthMultiplier = 1;
    /// The centre message label.
    Label* messageForPlayer = nullptr;
    /// Label of the countdown, the zombies left, or the hub's score.
    Label* timerForPlayer = nullptr;
    /// Label of the wave number, or the hub's kill count.
    Label* scoreForPlayer = nullptr;
    /// Template of a flying message.
    GameObject* flyText = nullptr;
    /// Full-screen black overlay (with an opacity group) of the area switch.
    GameObject* blackScreen = nullptr;
    /// The player's spawn place in the present area.
    Placement currentPosition;
    /// The shop door is opening: openTime runs to 2 s.
    bool needOpenDoor = false;
    /// The shop door is closing: openTime runs to 2 s, then newDoor hides.
    bool needCloseDoor = false;
    /// A countdown has ended; the next frame starts the wave.
    bool needStartWave = false;
    /// A centre message is fading.
    bool showMessage = false;
    /// Time on the door timer (both door flags share it). [Unit: s]
    float openTime = 0;
    /// The money last written to moneyText. [Unit: coins]
    float tempMoney = 0;
    /// Last computed sum of zombiesCount. [Unit: zombies]
    int32_t currentZombiesCount = 0;
    /// The object tagged "Player".
    GameObject* player = nullptr;
    /// The door object last looked up.
    GameObject* door = nullptr;
    /// Open-door look of the present area's shop door.
    MeshRenderer* newDoor = nullptr;
    /// The price sign last looked up.
    TextMesh* doorCost = nullptr;
    /// The renderer of the price sign last looked up.
    MeshRenderer* doorCostRender = nullptr;
    /// Every object tagged "EnemySpawner" at creation.
    std::vector<GameObject*> spawners;
    /// Own audio source; plays the message sound.
    AudioSource* audioSource = nullptr;
    /// The HUD controller.
    GUIManager* guiManager = nullptr;
    /// The tutorial's arrow service that points at targets off screen.
    OffScreenIndicator* offScreenArrow = nullptr;
    /// Tutorial: the door the player is sent to (object "Door_Block_Tutorial").
    GameObject* tutorialDoor = nullptr;
    /// Tutorial: the tutorial area's shop door ("Door_GunShop_Tutorial").
    GameObject* tutorialDoorShop = nullptr;
    /// Tutorial: "Door_Level_Tutorial"; its arrow goes when the tutorial ends.
    GameObject* tutorialDoorLevelOne = nullptr;
    /// Tutorial: the hub's arrow toward the shop ("ArrowShop").
    OpacityGroup* tutorialArrowShop = nullptr;
    /// Tutorial: the hub's arrow toward the level list ("ArrowContent").
    OpacityGroup* tutorialDoorCountent = nullptr;
    /// Time left on the running countdown. [Unit: s]
    float currCountdownValue = 0;
    /// Recount the zombies: raised by every zombie death, not a pause.
    bool needPause = false;
    /// The next frame starts a first countdown.
    bool needTimeToStart = false;
    /// The tutorial is running.
    bool isTutorial = false;
    /// The wave cycle is running.
    bool isGame = false;
    /// A wave is in progress (else a countdown or a break).
    bool isWave = false;
    /// Tutorial stage 1 to 7 (0 before it starts). [Limit: 0..7]
    int32_t tutorialStage = 0;
    /// The tutorial stage changed and its entry actions are still due.
    bool tutorialStageSwitch = false;
    /// Zombies killed in all, saved. [Unit: zombies]
    int32_t killCount = 0;
    /// Score in all, saved. [Unit: points]
    int32_t playerScore = 0;
    /// Label of the object "TutorialMessage".
    Label* tutorialMessage = nullptr;
    /// Panel offering money for a watched advert.
    GameObject* AddMoneyView = nullptr;
    /// Panel offering medic bags for a watched advert.
    GameObject* bloodView = nullptr;
    /// Hint panel shown after picking up a medic bag.
    GameObject* bloodTigView = nullptr;
    /// Metres below the level's lowest floor at which a falling player counts as out of the level
    /// and is put back on the current area's spawn point; 0.5 or more.
    float fallMargin = 10;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    // Money, score and kills
    void AddMoney(int32_t money);
    void RemoveMoney(int32_t money);
    void AddKill();
    void AddScore(float score);
    bool CheckLevelCost(int32_t levelIndex) const;
    void ClearProgress();

    // Wave cycle
    /// What a wave brings: the zombies of each balance type and the wave's three factors.
    struct WaveSettings {
        std::array<int32_t, 3> zombies{0, 0, 0}; ///< by balance zombie type 0..2 [Unit: zombies]
        float moneyMultiplier = 0;
        float damageMultiplier = 0;
        float healthMultiplier = 0;
    };
    /// The settings wave number `wave` is played with (its wave id, a stand-in for an id the
    /// balance file lacks, the bonus past wave ten, the limits); faults are logged when asked.
    static WaveSettings WaveSettingsFor(int32_t wave, bool reportFaults);
    /// A spawn point that StartWave switches on: one in play (the areas switched off keep theirs idle).
    static bool BringsWave(const GameObject& spawnPoint);
    void SetWaveSettings();
    void StartGame();
    void StopGame();
    void StartWave();
    void StopWave(bool isDead);
    void NextWave();
    int32_t GetZombieCount() const;
    void ShowZombieCount(int32_t count);
    void StartCountdown(float countdownValue, bool showTimer, bool isPause);
    void GameOver();

    // Messages
    void ShowMessage(const std::string& message, float time, bool needSound);

    // Areas and doors
    void SwitchLevel(int32_t levelIndex);
    void newlevel();
    void OpenDoor(int32_t level);
    void CloseDoor();
    /// Buys a locked area for its price; with too little money, offers a rewarded video that
    /// opens it for free. An open area, the hub or an unknown index is not for sale.
    void BuyLevel(int32_t levelIndex);
    /// BuyLevel for a scene button, whose argument is the area index as text.
    void BuyLevelFromButton(const std::string& levelIndex);

    // Tutorial
    void StartTutorial();
    void NextTutorialStage();
    void StartTutorialWave();
    void StopTutorialWave(float delay);

    // Rewards for watched adverts (the three reward panels' buttons)
    /// Shows bloodView (medic bags for a video), pauses the game and takes the player's control.
    void showBuyBloodView();
    void hideBuyBloodView();
    /// Asks for the "bloodpack" video: watched to the end, 2 medic bags and the panel closes.
    void onBuyBoold();
    /// Shows bloodTigView (a medic bag was picked up), pauses the game and takes the player's control.
    void showbloodTigView();
    void hidebloodTigView();
    /// Asks for the "admoney" video: watched to the end, 1000 money and the panel closes.
    void receiveMoney();
    void hideMoneyView();
    /// Money granted by a watched "admoney" video.
    static constexpr int32_t kAdvertMoney = 1000;
    /// Medic bags granted by a watched "bloodpack" video.
    static constexpr int32_t kAdvertMedicBags = 2;

    /// The label colour of the running countdown (tests read it).
    const Color& countdownColor() const { return countdownColor_; }
    /// Height below which the player has fallen out of the level: the lowest floor of every area
    /// (solid static colliders, spawn points) less fallMargin, found at start; minus infinity
    /// before that or when the level has neither.
    float fallLimit() const { return fallLimit_; }
    /// Text of a countdown value in the game's default number format ("10", "2.5").
    static std::string formatNumber(float value);

private:
    Routine countdownRoutine(float countdownValue, bool showTimer, bool isPause);
    Routine gameOverRoutine();
    Routine showMessageRoutine(std::string message, float time, bool needSound);
    Routine fontSizeMessageRoutine(float scaleDelta);
    Routine stopTutorialWaveRoutine(float delay);
    /// Lowers each kind's count of the tutorial wave to what its switched-on spawn points can
    /// bring (one zombie each), with an error: the scene lacks tutorial spawn points.
    void fitTutorialWaveToSpawnPoints();
    void runWaveCycle();
    /// With the file watch on, reads the balance file again when it changed on disk.
    void reloadChangedBalance();
    void runTutorialFrame();
    void runTutorialStageEntry();
    void updateDoorTimers();
    void placePlayer(const Placement& placement);
    void findFallLimit();
    void catchFallingPlayer();
    Placement spawnPlacement(int32_t levelIndex) const;
    void openArea(size_t levelIndex);
    class Preferences& prefs() const;

    Color countdownColor_ = Color::white();
    /// Lets a late advert answer know whether this manager still exists.
    std::shared_ptr<char> lifeToken_;
    /// The first-person controller kit, whose control the reward panels switch off while they pause.
    FirstPersonController* playerController_ = nullptr;
    void showPausingPanel(GameObject* panel, bool show);
    float fallLimit_ = -std::numeric_limits<float>::infinity();
};

} // namespace zf
