#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/InputState.h"

namespace zf {

class ArmControllerScript;
class Camera;
class CanvasLayout;
class DamageManager;
class FirstPersonController;
class FP_SwitchWeapon;
class GameObject;
class GameplayManager;
class GUIPlayerItemLoader;
class GUIShopItemLoader;
class ItemData;
class MedicBag;
class PlankPlace;
class PlayerInventory;
class SmartZombieAI;
class World;

/// A player of the siege simulator. It sees what a player sees (zombies in its line of sight,
/// the health bar, the ammunition read-out, the planks, the buttons on the screen) and answers
/// with the controls a player has: it walks, turns, shoots, reloads, nails planks, uses medic
/// bags and taps the interface's buttons. It never reaches into the game's rules.
class SiegeBot {
public:
    /// How well the bot plays.
    struct Skill {
        /// Spread of its aim around the point it means to hit (standard deviation). [Unit: degrees] [Limit: >= 0]
        float aimErrorDegrees = 2.5f;
        /// From a zombie coming into view to the first shot at it. [Unit: s] [Limit: >= 0]
        float reactionSeconds = 0.4f;
        /// Fastest turn of the view. [Unit: degrees/s] [Limit: > 0]
        float turnDegreesPerSecond = 270;
        /// Farthest zombie it shoots at. [Unit: m] [Limit: > 0]
        float sightMetres = 30;
        /// Health share below which it uses a medic bag. [Limit: 0..1]
        float healBelow = 0.4f;
        /// Times a lost wave is revived; lost once more, the game is restarted from the beginning
        /// (the game-over window's restart). [Limit: >= 0]
        int32_t revivalsPerWave = 2;
    };

    explicit SiegeBot(Skill skill, uint32_t seed);

    /// The controls for the frame about to run, from the world as the last frame left it.
    InputState next(World& world);
    /// Interface taps the bot made for this frame (screen pixels on the given screen size).
    std::vector<Vec2> takeTaps();
    /// Gives the running wave up: the pause menu's way to the title, and the title's start.
    void leaveForTheTitle() { leaving_ = true; }
    /// Sets the screen size the bot's taps are meant for.
    void setScreenSize(Vec2 size) { screen_ = size; }

    const Skill& skill() const { return skill_; }
    /// What the bot is doing, for the progress line and the events ("fight", "repair", ...).
    const std::string& activity() const { return activity_; }

    /// Degrees to turn (x: yaw, positive to the right as seen from above turning toward +x from
    /// +z; y: pitch, positive up) to face `to` from `from` when looking along `forward`.
    static Vec2 turnToward(const Vec3& forward, const Vec3& from, const Vec3& to);

private:
    void resolve(World& world);
    bool tapPanelButton(World& world);
    /// On the way to the title and back into the game; false when not leaving.
    bool leave(World& world);
    SmartZombieAI* pickTarget(World& world, const Vec3& eye);
    bool canSee(World& world, const Vec3& eye, const Vec3& point, const GameObject& zombie) const;
    Vec3 aimPointOf(const SmartZombieAI& zombie) const;
    /// The nearest doorway with a plank missing and no zombie near, leaving alone one it has
    /// just failed to nail.
    PlankPlace* doorwayToRepair(World& world, double now) const;
    static int32_t planksUp(const PlankPlace& place);
    SmartZombieAI* nearestLiving(World& world, const Vec3& from) const;
    void walkTo(World& world, const Vec3& goal, InputState& state, bool faceTheWay);
    void turnBy(Vec2 degrees, InputState& state, float dt) const;
    int32_t medicBagsLeft() const;
    /// In the break: walks to the shop door, buys in the hub's shop and walks back through the
    /// hub's door to its area. False when there is nothing to do for it.
    bool shop(World& world, InputState& state);
    /// What the bot means to buy next.
    struct Purchase {
        enum class Kind { None, Weapon, Magazine, MedicBag };
        Kind kind = Kind::None;
        const ItemData* item = nullptr;
    };
    /// Rounds for its best gun when it has no spare magazine, else the dearest better gun it
    /// can pay for together with its magazines, else magazines up to some 60 spare rounds (or a
    /// full pack), else a medic bag when it has none.
    Purchase wantedPurchase() const;
    /// The shop's button that buys it, nullptr when the shop does not show it.
    GameObject* buttonFor(const Purchase& purchase) const;
    /// How far the weapon in hand hits what the bot aims at: a melee weapon's reach, a gun's
    /// distance at which its aim error still lands on a body.
    float reachOf(const ArmControllerScript* weapon) const;
    /// Where the bot holds the area it is in: where the area lets the player in. (The game's own
    /// place is the one of the area the scene started in: the hub after a revival.)
    Vec3 post() const;
    /// The passage from an area to another (the hub is 0), nullptr when there is none.
    GameObject* passageFrom(int32_t area, int32_t to) const;
    /// Where a tap reaches the button: its centre, when it is shown and nothing lies over it.
    std::optional<Vec2> tapPoint(World& world, const CanvasLayout& layout, GameObject& button) const;
    enum class Tap { Done, Wait, Unreachable };
    /// Taps a button where the screen shows it; Wait while the last tap has yet to show,
    /// Unreachable when it is not shown, covered or disabled.
    Tap tapButton(World& world, GameObject* button);
    /// The quick-use slot of the weapon the bot wants in hand, 0 when it holds it already.
    int32_t slotToTake(const ArmControllerScript* inHand) const;

    Skill skill_;
    Random random_;
    Vec2 screen_{1280, 720};
    std::vector<Vec2> taps_;
    std::string activity_ = "wait";

    // What the bot found in the present scene (found again when the scene changes).
    GameplayManager* manager_ = nullptr;
    FirstPersonController* body_ = nullptr;
    Camera* eye_ = nullptr;
    DamageManager* health_ = nullptr;
    PlayerInventory* inventory_ = nullptr;
    MedicBag* medicBag_ = nullptr;
    FP_SwitchWeapon* switcher_ = nullptr;
    std::vector<GameObject*> panelButtons_;
    GameObject* restartButton_ = nullptr;
    GameObject* pauseButton_ = nullptr;
    GameObject* titleButton_ = nullptr; // the pause menu's way to the title
    GameObject* startButton_ = nullptr; // the title's
    bool leaving_ = false;
    bool resolved_ = false;
    std::map<int32_t, int32_t> deathsAtWave_; // since the last restart
    bool deathCounted_ = false;               // this scene's death
    GameObject* shopView_ = nullptr;
    GameObject* shopButton_ = nullptr;
    GameObject* shopClose_ = nullptr;
    GUIShopItemLoader* forSaleList_ = nullptr;
    GUIPlayerItemLoader* ownedList_ = nullptr;
    std::vector<GameObject*> hubDoors_;  // by area: the hub's passage into it
    std::vector<GameObject*> shopDoors_; // by area: its passage into the hub
    std::vector<GameObject*> arrivals_;  // by area: where the player comes into it

    SmartZombieAI* target_ = nullptr;
    double targetSince_ = 0;
    double lastSightAt_ = 0; // game time a zombie was last in sight
    // The doorway being nailed: since when, with how many planks up then; one given up on.
    PlankPlace* repairing_ = nullptr;
    double repairSince_ = 0;
    int32_t repairPlanks_ = 0;
    PlankPlace* givenUp_ = nullptr;
    double repairGivenUpUntil_ = -1;
    Vec3 aimOffset_{0, 0, 0};
    double aimOffsetAt_ = -1;
    double sceneSince_ = 0;
    double lastTapAt_ = -10;
    double lastHealAt_ = -10;
    double lastSwitchAt_ = -10;
    int32_t shootPhase_ = 0;
    double outOfReachSince_ = -1; // game time the target has been out of reach since
    double burstSince_ = -1;      // game time the present burst of fire began, -1 none
    double burstPauseUntil_ = -1; // game time the pause after a burst ends
    // The break's shopping trip: the area it left for the hub, and whether it is over.
    int32_t homeArea_ = 0;
    bool shopped_ = false;
    bool wasWave_ = false;
    int32_t purchases_ = 0;
    bool reloadTapped_ = false;
};

} // namespace zf
