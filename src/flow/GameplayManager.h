#pragma once
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class AudioSource;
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
        GameObject* level = nullptr;
        bool isOpen = false;
        int32_t levelCost = 0;
        float levelMoneyMultiplier = 1;
        float levelDamageMultiplier = 1;
        float levelHealthMultiplier = 1;
        void declareFields(FieldVisitor& f);
    };

    /// Where the player is put in an area.
    struct Placement {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
    };

    int32_t playerMoney = 0;
    Label* moneyText = nullptr;
    int32_t currentLevel = 0;
    std::vector<levelItem*> levelBtns;
    GameObject* newMainView = nullptr;
    GameObject* tigText = nullptr;
    float messageTime = 5;
    std::vector<Levels> levels;
    int32_t currentWave = 0;
    float openDoorTime = 20;
    std::array<int32_t, 3> zombiesCount{0, 0, 0};
    float moneyMultiplier = 1;
    float damageMultiplier = 1;
    float healthMultiplier = 1;
    Label* messageForPlayer = nullptr;
    Label* timerForPlayer = nullptr;
    Label* scoreForPlayer = nullptr;
    GameObject* flyText = nullptr;
    GameObject* blackScreen = nullptr;
    Placement currentPosition;
    bool needOpenDoor = false;
    bool needCloseDoor = false;
    bool needStartWave = false;
    bool showMessage = false;
    float openTime = 0;
    float tempMoney = 0;
    int32_t currentZombiesCount = 0;
    GameObject* player = nullptr;
    GameObject* door = nullptr;
    MeshRenderer* newDoor = nullptr;
    TextMesh* doorCost = nullptr;
    MeshRenderer* doorCostRender = nullptr;
    std::vector<GameObject*> spawners;
    AudioSource* audioSource = nullptr;
    GUIManager* guiManager = nullptr;
    OffScreenIndicator* offScreenArrow = nullptr;
    GameObject* tutorialDoor = nullptr;
    GameObject* tutorialDoorShop = nullptr;
    GameObject* tutorialDoorLevelOne = nullptr;
    OpacityGroup* tutorialArrowShop = nullptr;
    OpacityGroup* tutorialDoorCountent = nullptr;
    float currCountdownValue = 0;
    bool needPause = false;
    bool needTimeToStart = false;
    bool isTutorial = false;
    bool isGame = false;
    bool isWave = false;
    int32_t tutorialStage = 0;
    bool tutorialStageSwitch = false;
    int32_t killCount = 0;
    int32_t playerScore = 0;
    Label* tutorialMessage = nullptr;
    GameObject* AddMoneyView = nullptr;
    GameObject* bloodView = nullptr;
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

    // Tutorial
    void StartTutorial();
    void NextTutorialStage();
    void StartTutorialWave();
    void StopTutorialWave(float delay);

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
    void runWaveCycle();
    void runTutorialFrame();
    void runTutorialStageEntry();
    void updateDoorTimers();
    void placePlayer(const Placement& placement);
    void findFallLimit();
    void catchFallingPlayer();
    Placement spawnPlacement(int32_t levelIndex) const;
    class Preferences& prefs() const;

    Color countdownColor_ = Color::white();
    float fallLimit_ = -std::numeric_limits<float>::infinity();
};

} // namespace zf
