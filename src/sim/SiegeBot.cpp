#include "sim/SiegeBot.h"

#include <algorithm>
#include <cmath>

#include "flow/GameLayers.h"
#include "flow/GameplayManager.h"
#include "flow/levelItem.h"
#include "items/GUIItemCollector.h"
#include "items/GUIPlayerItemLoader.h"
#include "items/GUIShopItemLoader.h"
#include "items/ItemCollector.h"
#include "items/ItemData.h"
#include "items/MedicBag.h"
#include "items/PlayerInventory.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"
#include "zombies/DamageManager.h"
#include "zombies/PlankPlace.h"
#include "zombies/SmartZombieAI.h"

namespace zf {

namespace {
constexpr float kDegrees = 57.2957795f;
// Buttons that close what stops the game (the game-over window's revival first): a player
// taps them to get back to the fight.
constexpr const char* kPanelButtons[] = {"RecoveryButton", "BloodTigOkButton", "BloodCloseButton",
                                         "AddMoneyCloseButton", "MessageWindowClose", "LaterButton",
                                         "NoButton"};
constexpr double kTapInterval = 0.5;       // s between two taps on the interface
constexpr double kSettleSeconds = 1;       // s after a scene loads before the bot acts
constexpr double kAimRedraw = 0.6;         // s between two new aim errors
constexpr double kHealInterval = 3;        // s between two medic bags
constexpr double kSwitchInterval = 1.5;    // s between two weapon changes
constexpr double kHuntAfterSeconds = 60;   // s of a wave with no zombie in sight before the bot goes looking
constexpr float kPostRadius = 1.5f;        // m from the post that counts as there
constexpr float kRepairStandOff = 1.1f;    // m inside the doorway where the bot nails
constexpr double kRepairTrySeconds = 15;   // s at a doorway without a plank more before the bot leaves it
constexpr double kRepairGiveUpSeconds = 60; // s it then leaves that doorway alone
constexpr float kDangerRadius = 6;         // m: a zombie this close to a doorway without planks keeps the bot off it
constexpr float kShopTripSeconds = 12;     // s of break the bot needs left to go shopping
constexpr int32_t kPurchasesPerBreak = 10; // taps on buy buttons in one break at most
constexpr int32_t kSpareRoundsWanted = 60; // a gun with fewer spare rounds gets magazines (up to a full pack)
constexpr float kStepOutMetres = 10;      // m from its post the bot goes toward a zombie out of reach (short of every doorway)
constexpr float kBodyHalfWidth = 0.35f;    // m: an aim scattered by more than this misses the body more often than not
constexpr float kBladeStepIn = 0.7f;       // share of a blade's reach the bot steps in to
constexpr double kBladeWaitSeconds = 20;   // s a zombie may stay out of a blade's reach before the bot goes to it
constexpr double kBurstSeconds = 1.0;      // s of fire in one burst
constexpr double kBurstPauseSeconds = 0.6; // s between bursts, for the aim to settle
constexpr float kPointBlankMetres = 4;     // m: a zombie this close gets no pause between bursts, and a blade wherever the bot is
constexpr int32_t kShootHoldFrames = 3;    // a semi-automatic gun fires once per press
constexpr int32_t kShootCycleFrames = 5;

float yawOf(const Vec3& d) { return std::atan2(d.x, d.z) * kDegrees; }
float pitchOf(const Vec3& d) {
    const float len = glm::length(d);
    return len > 0 ? std::asin(std::clamp(d.y / len, -1.0f, 1.0f)) * kDegrees : 0;
}
float wrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
} // namespace

SiegeBot::SiegeBot(Skill skill, uint32_t seed) : skill_(skill), random_(seed) {}

Vec2 SiegeBot::turnToward(const Vec3& forward, const Vec3& from, const Vec3& to) {
    const Vec3 want = to - from;
    return {wrapDegrees(yawOf(want) - yawOf(forward)), pitchOf(want) - pitchOf(forward)};
}

std::vector<Vec2> SiegeBot::takeTaps() {
    std::vector<Vec2> out;
    out.swap(taps_);
    return out;
}

void SiegeBot::resolve(World& world) {
    GameplayManager* manager = world.findObjectOfType<GameplayManager>();
    if (manager == manager_ && resolved_) return;
    resolved_ = true;
    // A new scene (a revival, a restart): everything is found again, and the bot looks at the
    // screen a moment before it acts, as a player would.
    manager_ = manager;
    sceneSince_ = world.clock().realTime();
    body_ = world.findObjectOfType<FirstPersonController>();
    eye_ = body_ ? body_->gameObject().getComponentInChildren<Camera>() : nullptr;
    health_ = nullptr;
    for (DamageManager* d : world.findObjectsOfType<DamageManager>(true))
        if (d->isPlayer) health_ = d;
    inventory_ = world.findObjectOfType<PlayerInventory>(true);
    medicBag_ = world.findObjectOfType<MedicBag>(true);
    switcher_ = world.findObjectOfType<FP_SwitchWeapon>(true);
    panelButtons_.clear();
    for (const char* name : kPanelButtons)
        if (GameObject* button = world.findIncludingInactive(name)) panelButtons_.push_back(button);
    restartButton_ = world.findIncludingInactive("RestartButton");
    pauseButton_ = world.findIncludingInactive("PauseButton");
    titleButton_ = world.findIncludingInactive("MainMenuButton");
    startButton_ = world.findIncludingInactive("StartButton");
    deathCounted_ = false;
    shopView_ = world.findIncludingInactive("ShopView");
    shopButton_ = world.findIncludingInactive("ShopButton");
    shopClose_ = world.findIncludingInactive("ShopClose");
    forSaleList_ = world.findObjectOfType<GUIShopItemLoader>(true);
    ownedList_ = world.findObjectOfType<GUIPlayerItemLoader>(true);
    hubDoors_.clear();
    shopDoors_.clear();
    arrivals_.clear();
    for (size_t i = 0; manager_ && i < manager_->levels.size(); ++i) {
        hubDoors_.push_back(world.findIncludingInactive("Passage_Level_" + std::to_string(i)));
        shopDoors_.push_back(world.findIncludingInactive("Passage_Hub_" + std::to_string(i)));
        arrivals_.push_back(world.findIncludingInactive("Player_Spawn_Level_" + std::to_string(i)));
    }
    target_ = nullptr;
    repairing_ = nullptr;
    givenUp_ = nullptr;
}

std::optional<Vec2> SiegeBot::tapPoint(World& world, const CanvasLayout& layout, GameObject& button) const {
    if (!button.activeInHierarchy()) return std::nullopt;
    const CanvasLayout::Node* node = layout.find(&button);
    if (!node || node->screenRect.width <= 0 || node->screenRect.height <= 0) return std::nullopt;
    // A player taps what they see: a button under another one is not reached.
    const Vec2 at = node->screenRect.center();
    if (world.system<UiInput>().hitTest(at).widget != &button) return std::nullopt;
    return at;
}

bool SiegeBot::leave(World& world) {
    if (!leaving_) return false;
    activity_ = "leave";
    if (!manager_) {
        // The title: start again.
        if (tapButton(world, startButton_) == Tap::Done) leaving_ = false;
        return true;
    }
    if (tapButton(world, titleButton_) == Tap::Unreachable) tapButton(world, pauseButton_);
    return true;
}

bool SiegeBot::tapPanelButton(World& world) {
    const double now = world.clock().realTime();
    if (now - lastTapAt_ < kTapInterval) return false;
    CanvasLayout layout(world, screen_);
    if (health_ && health_->isDead && manager_ && !deathCounted_) {
        deathCounted_ = true;
        ++deathsAtWave_[manager_->currentWave];
    }
    // Game over: revived, unless this wave has beaten it too often; then it starts afresh.
    if (restartButton_ && manager_ && deathsAtWave_[manager_->currentWave] > skill_.revivalsPerWave)
        if (const std::optional<Vec2> at = tapPoint(world, layout, *restartButton_)) {
            taps_.push_back(*at);
            lastTapAt_ = now;
            activity_ = "restart";
            deathsAtWave_.clear();
            return true;
        }
    for (GameObject* button : panelButtons_) {
        const std::optional<Vec2> at = tapPoint(world, layout, *button);
        if (!at) continue;
        taps_.push_back(*at);
        lastTapAt_ = now;
        activity_ = "tap " + button->name;
        return true;
    }
    return false;
}

Vec3 SiegeBot::aimPointOf(const SmartZombieAI& zombie) const {
    // Chest height; a crawling zombie is low to the ground.
    const float height = zombie.state == 5 ? 0.35f : 1.25f;
    return zombie.transform().position() + Vec3{0, height, 0};
}

bool SiegeBot::canSee(World& world, const Vec3& eye, const Vec3& point, const GameObject& zombie) const {
    const Vec3 towards = point - eye;
    const float distance = glm::length(towards);
    if (distance <= 0 || distance > skill_.sightMetres) return false;
    RaycastHit hit;
    if (!world.system<PhysicsWorld>().Raycast(eye, towards / distance, hit, distance + 0.5f, GameLayers::shotMask))
        return false;
    return hit.collider && hit.collider->gameObject().transform().isChildOf(zombie.transform());
}

SmartZombieAI* SiegeBot::pickTarget(World& world, const Vec3& eye) {
    SmartZombieAI* best = nullptr;
    float bestDistance = 1e9f;
    for (SmartZombieAI* zombie : world.findObjectsOfType<SmartZombieAI>()) {
        if (!zombie->damageManagerZombie || zombie->damageManagerZombie->isDead) continue;
        const Vec3 point = aimPointOf(*zombie);
        const float distance = glm::length(point - eye);
        // The present target keeps its place a little, so the bot does not flick between two.
        const float weighted = zombie == target_ ? distance - 2 : distance;
        if (weighted >= bestDistance || !canSee(world, eye, point, zombie->gameObject())) continue;
        best = zombie;
        bestDistance = weighted;
    }
    return best;
}

PlankPlace* SiegeBot::doorwayToRepair(World& world, double now) const {
    PlankPlace* best = nullptr;
    float bestDistance = 1e9f;
    const Vec3 me = body_->transform().position();
    const std::vector<SmartZombieAI*> zombies = world.findObjectsOfType<SmartZombieAI>();
    for (PlankPlace* place : world.findObjectsOfType<PlankPlace>()) {
        const bool missing = std::any_of(place->plankPlaces.begin(), place->plankPlaces.end(),
                                         [](const PlankPlaces& p) { return !p.onPlace; });
        if (!missing || (place == repairing_ && now - repairSince_ > kRepairTrySeconds) ||
            (place == givenUp_ && now < repairGivenUpUntil_))
            continue;
        const Vec3 at = place->transform().position();
        // While a plank is up the zombies at it are held outside: a player nails on as they
        // beat on the planks (and shoots them through the gaps from there).
        const bool threatened = planksUp(*place) == 0 && std::any_of(zombies.begin(), zombies.end(), [&](SmartZombieAI* z) {
            return z->damageManagerZombie && !z->damageManagerZombie->isDead &&
                   glm::length(z->transform().position() - at) < kDangerRadius;
        });
        const float distance = glm::length(at - me);
        if (!threatened && distance < bestDistance) {
            best = place;
            bestDistance = distance;
        }
    }
    return best;
}

void SiegeBot::turnBy(Vec2 degrees, InputState& state, float dt) const {
    const float most = skill_.turnDegreesPerSecond * dt;
    state.look.x = std::clamp(degrees.x, -most, most);
    state.look.y = std::clamp(degrees.y, -most, most);
}

void SiegeBot::walkTo(World& world, const Vec3& goal, InputState& state, bool faceTheWay) {
    const Vec3 me = body_->transform().position();
    Vec3 next = goal;
    NavPath path;
    auto flat = [](const Vec3& a, const Vec3& b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); };
    if (world.system<NavigationWorld>().CalculatePath(me, goal, path) && path.status != NavPath::Status::Invalid) {
        // The first corner is where the bot stands, put on the mesh. A path that stops short
        // (the mesh ends at a passage's doorway, too narrow for a zombie) is followed to its
        // end, and from there, once past it, the bot walks straight on to the goal.
        const bool partial = path.status == NavPath::Status::Partial;
        for (size_t i = 1; i < path.corners.size(); ++i) {
            const Vec3& corner = path.corners[i];
            if (partial && i + 1 == path.corners.size() && flat(me, goal) < flat(corner, goal)) break;
            if (flat(corner, me) > 0.3f) {
                next = corner;
                break;
            }
        }
    }
    Vec3 way = next - me;
    way.y = 0;
    if (glm::length(way) < 0.05f) return;
    way = glm::normalize(way);
    // The joystick is relative to where the body faces.
    const Vec3 facing = body_->transform().forward();
    const float angle = wrapDegrees(yawOf(way) - yawOf(facing)) / kDegrees;
    state.move = {std::sin(angle), std::cos(angle)};
    if (faceTheWay && eye_) {
        const float dt = 1.0f / 60;
        turnBy({wrapDegrees(yawOf(way) - yawOf(eye_->transform().forward())), -pitchOf(eye_->transform().forward())},
               state, dt);
    }
}

int32_t SiegeBot::slotToTake(const ArmControllerScript* inHand) const {
    if (!inventory_ || !switcher_) return 0;
    // The dearest gun it owns that still has rounds (a player knows what they paid for), else
    // the best melee weapon.
    const ItemCollector* best = nullptr;
    bool bestIsGun = false;
    for (const ItemCollectorRef& entry : inventory_->itemsList) {
        if (!entry || !entry->item || entry->shortcutIndex < 1 || entry->shortcutIndex > 5) continue;
        const auto* arms = entry->item->gameObject().getComponent<ArmControllerScript>();
        if (!arms || arms->ShootSettings.grenade || arms->ShootSettings.projectileWeapon) continue;
        const bool gun = !arms->MeleeSettings.isMeleeWeapon;
        if (gun && arms->currentAmmoInMag + arms->currentAmmoInPack <= 0) continue;
        if (best && (bestIsGun && !gun)) continue;
        if (best && bestIsGun == gun && entry->item->priceItem <= best->item->priceItem) continue;
        best = entry.get();
        bestIsGun = gun;
    }
    if (!best || (inHand && &inHand->gameObject() == &best->item->gameObject())) return 0;
    return best->shortcutIndex;
}

SiegeBot::Tap SiegeBot::tapButton(World& world, GameObject* button) {
    if (!button) return Tap::Unreachable;
    const double now = world.clock().realTime();
    if (now - lastTapAt_ < kTapInterval) return Tap::Wait; // the last tap has yet to show
    const Button* widget = button->getComponent<Button>();
    if (widget && !widget->isInteractable()) return Tap::Unreachable;
    const std::optional<Vec2> at = tapPoint(world, CanvasLayout(world, screen_), *button);
    if (!at) return Tap::Unreachable;
    taps_.push_back(*at);
    lastTapAt_ = now;
    return Tap::Done;
}

namespace {
/// A gun the bot fights with: not a melee weapon, a grenade or a launcher.
const ArmControllerScript* gunOf(const ItemData& item) {
    const auto* arms = item.gameObject().getComponent<ArmControllerScript>();
    if (!arms || arms->MeleeSettings.isMeleeWeapon || arms->ShootSettings.grenade || arms->ShootSettings.projectileWeapon)
        return nullptr;
    return arms;
}
int32_t spareMagazines(const ArmControllerScript& gun) {
    return gun.currentAmmoInPack / std::max(1, gun.maxAmmoInMag);
}
bool magazineFits(const ArmControllerScript& gun) {
    return gun.currentAmmoInMag + gun.currentAmmoInPack < gun.maxAmmoInPack;
}
/// Magazines to buy for a gun until it has the spare rounds the bot wants (or a full pack).
int32_t magazinesShort(const ArmControllerScript& gun) {
    const int32_t perMagazine = std::max(1, gun.maxAmmoInMag);
    const int32_t room = std::max(0, gun.maxAmmoInPack - gun.currentAmmoInMag - gun.currentAmmoInPack) / perMagazine;
    const int32_t wanted = std::max(0, kSpareRoundsWanted - gun.currentAmmoInPack + perMagazine - 1) / perMagazine;
    return std::min(room, wanted);
}
} // namespace

SiegeBot::Purchase SiegeBot::wantedPurchase() const {
    // What a player knows: the money shown, what they own and its rounds, the shop's prices.
    if (!manager_ || !inventory_) return {};
    const int32_t money = manager_->playerMoney;
    const ItemData* mainGun = nullptr;
    for (const ItemCollectorRef& entry : inventory_->itemsList)
        if (entry && entry->item && entry->isBuying && gunOf(*entry->item) &&
            (!mainGun || entry->item->priceItem > mainGun->priceItem))
            mainGun = entry->item;
    const ArmControllerScript* gun = mainGun ? gunOf(*mainGun) : nullptr;
    const bool magazineAffordable = gun && magazineFits(*gun) && mainGun->priceUnit <= money;
    // No spare magazine for the best gun: rounds first, a gun without them is no use.
    if (magazineAffordable && spareMagazines(*gun) < 1) return {Purchase::Kind::Magazine, mainGun};
    // A better gun: the dearest it can pay for together with the rounds it wants for it. A gun
    // takes its slot's key from the one there, so one that would leave no gun on another key to
    // fall back on when it runs dry is passed over.
    auto keepsAnotherGun = [&](const ItemData& item) {
        return std::any_of(inventory_->itemsList.begin(), inventory_->itemsList.end(), [&](const ItemCollectorRef& e) {
            return e && e->item && e->isBuying && gunOf(*e->item) && e->item->availableShortcut != item.availableShortcut;
        });
    };
    const ItemData* better = nullptr;
    for (const ItemCollectorRef& entry : inventory_->shopList) {
        if (!entry || !entry->item || entry->isBuying) continue;
        const ArmControllerScript* candidate = gunOf(*entry->item);
        if (!candidate) continue;
        const ItemData& item = *entry->item;
        if ((mainGun && item.priceItem <= mainGun->priceItem) || !keepsAnotherGun(item)) continue;
        const int32_t cost = item.priceItem + std::max(1, magazinesShort(*candidate)) * item.priceUnit;
        if (cost > money || (better && item.priceItem <= better->priceItem)) continue;
        better = &item;
    }
    if (better) return {Purchase::Kind::Weapon, better};
    if (magazineAffordable && magazinesShort(*gun) > 0) return {Purchase::Kind::Magazine, mainGun};
    if (medicBag_ && medicBagsLeft() < 1)
        if (const ItemCollectorRef bags = inventory_->GetItemByItemID(medicBag_->itemID); bags && bags->item &&
                                                                                            bags->item->priceUnit <= money)
            return {Purchase::Kind::MedicBag, bags->item};
    return {};
}

GameObject* SiegeBot::buttonFor(const Purchase& purchase) const {
    // A gun is bought from its row in the list of what is for sale; a magazine or a medic bag
    // with the "+1" button of its row in the list of what the bot owns.
    const bool forSale = purchase.kind == Purchase::Kind::Weapon;
    const GUIItemLoader* list = forSale ? static_cast<const GUIItemLoader*>(forSaleList_) : ownedList_;
    if (!purchase.item || !list || !list->canvas) return nullptr;
    for (GUIItemCollector* row : list->canvas->gameObject().getComponentsInChildren<GUIItemCollector>())
        if (row->_item && row->_item->item == purchase.item) return forSale ? row->_price : row->_oneUnit;
    return nullptr;
}

bool SiegeBot::shop(World& world, InputState& state) {
    if (!manager_) return false;
    if (manager_->isWave) {
        wasWave_ = true;
        return false;
    }
    if (wasWave_) {
        // A new break (after a won wave or a revival): one trip to the shop.
        wasWave_ = false;
        shopped_ = false;
        purchases_ = 0;
    }
    if (manager_->currentLevel == 0) {
        // A game that starts in the hub goes on in the hall.
        if (homeArea_ <= 0) homeArea_ = 1;
        const bool open = shopView_ && shopView_->activeInHierarchy();
        activity_ = "shop";
        if (world.clock().realTime() - lastTapAt_ < kTapInterval) return true; // the last tap has yet to show
        if (!shopped_ && !open) {
            if (tapButton(world, shopButton_) == Tap::Done) return true;
            shopped_ = true; // no shop to be seen
        } else if (!shopped_) {
            const Purchase wanted = purchases_ < kPurchasesPerBreak ? wantedPurchase() : Purchase{};
            if (wanted.kind != Purchase::Kind::None && tapButton(world, buttonFor(wanted)) == Tap::Done) {
                ++purchases_;
                return true;
            }
            shopped_ = true;
        }
        if (open) {
            tapButton(world, shopClose_);
            return true;
        }
        // Back to the area it holds, through the hub's door to it.
        activity_ = "return";
        if (GameObject* door = passageFrom(0, homeArea_)) walkTo(world, door->transform().position(), state, true);
        return true;
    }
    homeArea_ = manager_->currentLevel;
    if (!manager_->isGame) return false;
    if (shopped_ || manager_->currCountdownValue < kShopTripSeconds) return false;
    GameObject* passage = passageFrom(manager_->currentLevel, 0);
    if (!passage || wantedPurchase().kind == Purchase::Kind::None) return false;
    activity_ = "to shop";
    walkTo(world, passage->transform().position(), state, true);
    return true;
}

float SiegeBot::reachOf(const ArmControllerScript* weapon) const {
    if (!weapon) return skill_.sightMetres;
    if (weapon->MeleeSettings.isMeleeWeapon) return weapon->MeleeSettings.hitDistance + weapon->MeleeSettings.hitRadius;
    // A player knows how far he still hits what he aims at.
    const float scatter = std::tan(skill_.aimErrorDegrees / kDegrees);
    return scatter > 0 ? std::min(skill_.sightMetres, kBodyHalfWidth / scatter) : skill_.sightMetres;
}

Vec3 SiegeBot::post() const {
    if (!manager_) return body_->transform().position();
    const size_t area = static_cast<size_t>(std::max(0, manager_->currentLevel));
    if (area < arrivals_.size() && arrivals_[area]) return arrivals_[area]->transform().position();
    return manager_->currentPosition.position;
}

GameObject* SiegeBot::passageFrom(int32_t area, int32_t to) const {
    // The hub's doors lead to the areas, every area's shop door to the hub.
    const size_t index = static_cast<size_t>(area == 0 ? to : area);
    const std::vector<GameObject*>& doors = area == 0 ? hubDoors_ : shopDoors_;
    return index < doors.size() ? doors[index] : nullptr;
}

int32_t SiegeBot::planksUp(const PlankPlace& place) {
    return static_cast<int32_t>(std::count_if(place.plankPlaces.begin(), place.plankPlaces.end(),
                                              [](const PlankPlaces& p) { return p.onPlace; }));
}

SmartZombieAI* SiegeBot::nearestLiving(World& world, const Vec3& from) const {
    SmartZombieAI* nearest = nullptr;
    float nearestDistance = 1e9f;
    for (SmartZombieAI* zombie : world.findObjectsOfType<SmartZombieAI>()) {
        if (!zombie->damageManagerZombie || zombie->damageManagerZombie->isDead) continue;
        const float distance = glm::length(zombie->transform().position() - from);
        if (distance < nearestDistance) {
            nearest = zombie;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int32_t SiegeBot::medicBagsLeft() const {
    if (!inventory_ || !medicBag_) return 0;
    const ItemCollectorRef bags = inventory_->GetItemByItemID(medicBag_->itemID);
    return bags ? bags->count : 0;
}

InputState SiegeBot::next(World& world) {
    InputState state;
    resolve(world);
    const float dt = world.clock().deltaTime() > 0 ? world.clock().deltaTime() : 1.0f / 60;
    const double now = world.clock().time();
    if (world.clock().realTime() - sceneSince_ < kSettleSeconds) {
        activity_ = "wait";
        return state;
    }
    if (leave(world)) return state;
    if (tapPanelButton(world)) return state;
    if (!body_ || !eye_ || !health_ || health_->isDead || !body_->isActiveAndEnabled()) {
        activity_ = "wait";
        return state;
    }

    // Health first: a medic bag when low (never without one: that opens the shop's offer).
    const float maxHealth = health_->maxHP > 0 ? health_->maxHP : health_->HP;
    if (maxHealth > 0 && health_->currentHP < skill_.healBelow * maxHealth && medicBagsLeft() > 0 &&
        now - lastHealAt_ > kHealInterval) {
        state.slotsHeld = 1 << 5;
        lastHealAt_ = now;
        activity_ = "heal";
        return state;
    }

    ArmControllerScript* weapon = switcher_ ? switcher_->controllerScript : nullptr;
    if (const int32_t slot = slotToTake(weapon); slot > 0 && now - lastSwitchAt_ > kSwitchInterval) {
        state.slotsHeld = static_cast<uint8_t>(1 << (slot - 1));
        lastSwitchAt_ = now;
        activity_ = "switch";
        return state;
    }
    const Vec3 eye = eye_->transform().position();
    SmartZombieAI* target = pickTarget(world, eye);
    if (target != target_) {
        target_ = target;
        targetSince_ = now;
        aimOffsetAt_ = -1;
        outOfReachSince_ = -1;
    }

    // An empty magazine is reloaded at once, a part-spent one while nothing is in sight (a
    // reload keeps the rounds left in it), so the next rush does not find it near empty.
    const bool gunInHand = weapon && !weapon->MeleeSettings.isMeleeWeapon && !weapon->ShootSettings.grenade &&
                           !weapon->ShootSettings.projectileWeapon;
    const bool wantsRounds =
        gunInHand && weapon->currentAmmoInPack > 0 && !weapon->isReloading &&
        (weapon->currentAmmoInMag <= 0 || (!target_ && weapon->currentAmmoInMag < weapon->maxAmmoInMag));
    if (wantsRounds) {
        // One tap starts a reload; the next starts only once this one is over.
        state.reloadHeld = !reloadTapped_;
        reloadTapped_ = !reloadTapped_;
    } else {
        reloadTapped_ = false;
    }

    if (target_) {
        lastSightAt_ = now;
        activity_ = "fight";
        const float targetDistance = glm::length(aimPointOf(*target_) - eye);
        if (now - aimOffsetAt_ > kAimRedraw) {
            // The error of a human hand: a new miss direction now and then, not every frame.
            const float spread = skill_.aimErrorDegrees / kDegrees;
            const Vec2 gauss{random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f),
                             random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f)};
            aimOffset_ = (eye_->transform().right() * gauss.x + eye_->transform().up() * gauss.y) * spread * targetDistance;
            aimOffsetAt_ = now;
        }
        const Vec3 aim = aimPointOf(*target_) + aimOffset_;
        const Vec2 turn = turnToward(eye_->transform().forward(), eye, aim);
        // Too far to hit it (out of a melee weapon's reach, or where its aim scatters past the
        // body): it steps closer while it may, and holds its fire meanwhile.
        const bool outOfReach = targetDistance > reachOf(weapon);
        const bool meleeInHand = weapon && weapon->MeleeSettings.isMeleeWeapon;
        const Vec3 place = post();
        const Vec3 me = body_->transform().position();
        if (!outOfReach || outOfReachSince_ < 0) outOfReachSince_ = now;
        // With a blade it meets a zombie at arm's length wherever it stands, and goes out to
        // one that stays out of its reach (held at the planks, it would beat on them for ever).
        const bool mayStepCloser = glm::length(Vec2{place.x - me.x, place.z - me.z}) < kStepOutMetres ||
                                   (meleeInHand && (targetDistance < kPointBlankMetres ||
                                                    now - outOfReachSince_ > kBladeWaitSeconds));
        // A blade is swung from the edge of its reach, and the bot steps on into it.
        const bool closeIn = outOfReach || (meleeInHand && targetDistance > kBladeStepIn * reachOf(weapon));
        if (closeIn && mayStepCloser) {
            activity_ = "close in";
            walkTo(world, target_->transform().position(), state, false);
        }
        turnBy(turn, state, dt);
        const float offBy = std::hypot(turn.x, turn.y);
        const bool onTarget = offBy < 1.5f;
        const bool holdFire = outOfReach && (mayStepCloser || meleeInHand);
        // Held fire scatters: past a short burst a player lets the sights settle, unless the
        // zombie is on top of him.
        const bool settle = gunInHand && now < burstPauseUntil_ && targetDistance > kPointBlankMetres;
        if (onTarget && !holdFire && !settle && now - targetSince_ >= skill_.reactionSeconds && !state.reloadHeld) {
            const bool automatic = weapon && weapon->ShootSettings.automaticFire;
            state.shootHeld = automatic || (shootPhase_ % kShootCycleFrames) < kShootHoldFrames;
            ++shootPhase_;
            if (burstSince_ < 0) burstSince_ = now;
            if (now - burstSince_ > kBurstSeconds) {
                burstPauseUntil_ = now + kBurstPauseSeconds;
                burstSince_ = -1;
            }
        } else if (!settle) {
            burstSince_ = -1;
        }
        return state;
    }

    if (shop(world, state)) return state;

    PlankPlace* doorway = doorwayToRepair(world, now);
    if (doorway != repairing_ || (doorway && planksUp(*doorway) > repairPlanks_)) {
        // A new doorway, or a plank more on this one: the time it may take starts again.
        if (repairing_ && doorway != repairing_ && now - repairSince_ > kRepairTrySeconds) {
            // One it could not nail (its stand out of reach) waits a while.
            givenUp_ = repairing_;
            repairGivenUpUntil_ = now + kRepairGiveUpSeconds;
        }
        repairing_ = doorway;
        repairSince_ = now;
        repairPlanks_ = doorway ? planksUp(*doorway) : 0;
    }
    if (doorway) {
        activity_ = "repair";
        const Vec3 at = doorway->transform().position();
        Vec3 inside = post() - at;
        inside.y = 0;
        const Vec3 stand = at + (glm::length(inside) > 0 ? glm::normalize(inside) * kRepairStandOff : Vec3{0, 0, 0});
        if (doorway->buttonVisiblity) state.nailHeld = true;
        else walkTo(world, stand, state, true);
        return state;
    }

    // Zombies left (the HUD counts them) and none in sight for a while: they are held up out
    // there, and a player goes out to find them rather than wait for a wave without end.
    if (!manager_ || !manager_->isWave) lastSightAt_ = now;
    if (manager_ && manager_->isWave && now - lastSightAt_ > kHuntAfterSeconds)
        if (SmartZombieAI* quarry = nearestLiving(world, eye)) {
            activity_ = "hunt";
            walkTo(world, quarry->transform().position(), state, true);
            return state;
        }

    if (manager_) {
        const Vec3 place = post();
        const Vec3 me = body_->transform().position();
        if (glm::length(Vec2{place.x - me.x, place.z - me.z}) > kPostRadius) {
            activity_ = "walk";
            walkTo(world, place, state, true);
            return state;
        }
    }
    activity_ = "watch";
    // At the post: look out toward the nearest living zombie's side, else slowly around.
    if (SmartZombieAI* nearest = nearestLiving(world, eye)) turnBy(turnToward(eye_->transform().forward(), eye, aimPointOf(*nearest)), state, dt);
    else state.look.x = 30 * dt;
    return state;
}

} // namespace zf
