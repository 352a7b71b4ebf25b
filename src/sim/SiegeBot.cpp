#include "sim/SiegeBot.h"

#include <algorithm>
#include <cmath>

#include "flow/GameLayers.h"
#include "flow/GameplayManager.h"
#include "flow/levelItem.h"
#include "items/GUIItemCollector.h"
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
constexpr double kAimRedraw = 0.6;         // s between two new aim errors
constexpr double kHealInterval = 3;        // s between two medic bags
constexpr double kSwitchInterval = 1.5;    // s between two weapon changes
constexpr float kPostRadius = 1.5f;        // m from the post that counts as there
constexpr float kRepairStandOff = 1.1f;    // m inside the doorway where the bot nails
constexpr float kDangerRadius = 6;         // m: a zombie this close to a doorway keeps the bot off it
constexpr float kShopTripSeconds = 12;     // s of break the bot needs left to go shopping
constexpr int32_t kPurchasesPerBreak = 6;  // taps on buy buttons in one break at most
constexpr int32_t kMagazinesWanted = 3;    // a gun with fewer spare magazines gets more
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
bool isUnder(const GameObject& object, const GameObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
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
    if (manager == manager_ && body_) return;
    // A new scene (a revival, a restart): everything is found again.
    manager_ = manager;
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
    target_ = nullptr;
}

bool SiegeBot::tapPanelButton(World& world) {
    const double now = world.clock().realTime();
    if (now - lastTapAt_ < kTapInterval) return false;
    CanvasLayout layout(world, screen_);
    for (GameObject* button : panelButtons_) {
        if (!button->activeInHierarchy()) continue;
        const CanvasLayout::Node* node = layout.find(button);
        if (!node || node->screenRect.width <= 0) continue;
        taps_.push_back(node->screenRect.center());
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
    return hit.collider && isUnder(hit.collider->gameObject(), zombie);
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

PlankPlace* SiegeBot::doorwayToRepair(World& world) const {
    PlankPlace* best = nullptr;
    float bestDistance = 1e9f;
    const Vec3 me = body_->transform().position();
    const std::vector<SmartZombieAI*> zombies = world.findObjectsOfType<SmartZombieAI>();
    for (PlankPlace* place : world.findObjectsOfType<PlankPlace>()) {
        const bool missing = std::any_of(place->plankPlaces.begin(), place->plankPlaces.end(),
                                         [](const PlankPlaces& p) { return !p.onPlace; });
        if (!missing) continue;
        const Vec3 at = place->transform().position();
        const bool threatened = std::any_of(zombies.begin(), zombies.end(), [&](SmartZombieAI* z) {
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
    if (world.system<NavigationWorld>().CalculatePath(me, goal, path) && path.status != NavPath::Status::Invalid)
        for (const Vec3& corner : path.corners)
            if (glm::length(Vec2{corner.x - me.x, corner.z - me.z}) > 0.3f) {
                next = corner;
                break;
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

bool SiegeBot::tapButton(World& world, GameObject* button) {
    if (!button || !button->activeInHierarchy()) return false;
    const double now = world.clock().realTime();
    if (now - lastTapAt_ < kTapInterval) return true; // waits for the last tap to show
    CanvasLayout layout(world, screen_);
    const CanvasLayout::Node* node = layout.find(button);
    if (!node || node->screenRect.width <= 0) return false;
    taps_.push_back(node->screenRect.center());
    lastTapAt_ = now;
    return true;
}

namespace {
bool isUnderNamed(const GameObject& object, const char* name) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (t->gameObject().name == name) return true;
    return false;
}
const ArmControllerScript* gunOf(const ItemData& item) {
    const auto* arms = item.gameObject().getComponent<ArmControllerScript>();
    if (!arms || arms->MeleeSettings.isMeleeWeapon || arms->ShootSettings.grenade) return nullptr;
    return arms;
}
} // namespace

bool SiegeBot::purchaseWanted(World& world) const {
    // Away from the hub the shop's rows are not shown: judge by the catalogue prices instead.
    if (!manager_ || !inventory_) return false;
    const int32_t money = manager_->playerMoney;
    int32_t dearestOwned = 0;
    for (const ItemCollectorRef& entry : inventory_->itemsList)
        if (entry && entry->item && gunOf(*entry->item)) dearestOwned = std::max(dearestOwned, entry->item->priceItem);
    for (const ItemCollectorRef& entry : inventory_->shopList) {
        if (!entry || !entry->item) continue;
        const ItemData& item = *entry->item;
        if (gunOf(item) && !entry->isBuying && item.priceItem > dearestOwned && item.priceItem <= money) return true;
        const ArmControllerScript* inHand = switcher_ ? switcher_->controllerScript : nullptr;
        if (entry->isBuying && inHand && gunOf(item) == inHand && item.priceUnit <= money &&
            inHand->currentAmmoInPack < kMagazinesWanted * std::max(1, inHand->maxAmmoInMag))
            return true;
    }
    return false;
}

GameObject* SiegeBot::nextPurchase(World& world) const {
    if (!manager_ || !inventory_ || purchases_ >= kPurchasesPerBreak) return nullptr;
    const int32_t money = manager_->playerMoney;
    int32_t dearestOwned = 0;
    for (const ItemCollectorRef& entry : inventory_->itemsList)
        if (entry && entry->item && gunOf(*entry->item)) dearestOwned = std::max(dearestOwned, entry->item->priceItem);
    GameObject* bestWeapon = nullptr;
    int32_t bestPrice = dearestOwned;
    GameObject* magazine = nullptr;
    GameObject* medicBag = nullptr;
    const ArmControllerScript* inHand = switcher_ ? switcher_->controllerScript : nullptr;
    for (GUIItemCollector* row : world.findObjectsOfType<GUIItemCollector>()) {
        if (!row->_item || !row->_item->item) continue;
        const ItemData& item = *row->_item->item;
        if (isUnderNamed(row->gameObject(), "ForSale")) {
            // A better gun than any it has, the dearest it can pay for.
            if (row->_price && gunOf(item) && item.priceItem > bestPrice && item.priceItem <= money) {
                bestWeapon = row->_price;
                bestPrice = item.priceItem;
            }
        } else if (isUnderNamed(row->gameObject(), "Owned") && row->_oneUnit && item.priceUnit <= money) {
            const ArmControllerScript* gun = gunOf(item);
            if (gun && gun == inHand) {
                const int32_t perMagazine = std::max(1, gun->maxAmmoInMag);
                if (gun->currentAmmoInPack < kMagazinesWanted * perMagazine) magazine = row->_oneUnit;
            } else if (item.usableItem && medicBag_ && item.itemID == medicBag_->itemID && medicBagsLeft() < 1) {
                medicBag = row->_oneUnit;
            }
        }
    }
    if (bestWeapon) return bestWeapon;
    if (magazine) return magazine;
    return medicBag;
}

bool SiegeBot::shop(World& world, InputState& state) {
    if (!manager_) return false;
    if (manager_->isWave) {
        wasWave_ = true;
        return false;
    }
    if (wasWave_) {
        // A new break: one trip to the shop.
        wasWave_ = false;
        shopped_ = false;
        purchases_ = 0;
    }
    if (manager_->currentLevel == 0) {
        // A game that starts in the hub goes on in the hall.
        if (homeArea_ <= 0) homeArea_ = 1;
        GameObject* shopView = world.findIncludingInactive("ShopView");
        GameObject* shopButton = world.findIncludingInactive("ShopButton");
        GameObject* closeButton = world.findIncludingInactive("ShopClose");
        const bool open = shopView && shopView->activeInHierarchy();
        activity_ = "shop";
        if (!shopped_ && !open) {
            if (tapButton(world, shopButton)) return true;
        } else if (!shopped_) {
            if (GameObject* buy = nextPurchase(world)) {
                if (tapButton(world, buy)) {
                    ++purchases_;
                    return true;
                }
            }
            shopped_ = true;
        }
        if (open) {
            tapButton(world, closeButton);
            return true;
        }
        // Back to the area it holds, through the hub's door to it.
        activity_ = "return";
        if (GameObject* door = world.find("Passage_Level_" + std::to_string(homeArea_)))
            walkTo(world, door->transform().position(), state, true);
        return true;
    }
    homeArea_ = manager_->currentLevel;
    if (!manager_->isGame) return false;
    if (shopped_ || manager_->currCountdownValue < kShopTripSeconds) return false;
    GameObject* passage = world.find("Passage_Hub_" + std::to_string(manager_->currentLevel));
    if (!passage || !purchaseWanted(world)) return false;
    activity_ = "to shop";
    walkTo(world, passage->transform().position(), state, true);
    return true;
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
    if (weapon && !weapon->MeleeSettings.isMeleeWeapon && weapon->currentAmmoInMag <= 0 && weapon->currentAmmoInPack > 0 &&
        !weapon->isReloading) {
        // One tap starts a reload; the next starts only once this one is over.
        state.reloadHeld = !reloadTapped_;
        reloadTapped_ = !reloadTapped_;
    } else {
        reloadTapped_ = false;
    }

    const Vec3 eye = eye_->transform().position();
    SmartZombieAI* target = pickTarget(world, eye);
    if (target != target_) {
        target_ = target;
        targetSince_ = now;
        aimOffsetAt_ = -1;
    }
    if (target_) {
        activity_ = "fight";
        if (now - aimOffsetAt_ > kAimRedraw) {
            // The error of a human hand: a new miss direction now and then, not every frame.
            const float spread = skill_.aimErrorDegrees / kDegrees;
            const float distance = glm::length(aimPointOf(*target_) - eye);
            const Vec2 gauss{random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f),
                             random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f) + random_.range(-1.0f, 1.0f)};
            aimOffset_ = (eye_->transform().right() * gauss.x + eye_->transform().up() * gauss.y) * spread * distance;
            aimOffsetAt_ = now;
        }
        const Vec3 aim = aimPointOf(*target_) + aimOffset_;
        const Vec2 turn = turnToward(eye_->transform().forward(), eye, aim);
        turnBy(turn, state, dt);
        const float offBy = std::hypot(turn.x, turn.y);
        const bool onTarget = offBy < 1.5f;
        if (onTarget && now - targetSince_ >= skill_.reactionSeconds && !state.reloadHeld) {
            const bool automatic = weapon && weapon->ShootSettings.automaticFire;
            state.shootHeld = automatic || (shootPhase_ % kShootCycleFrames) < kShootHoldFrames;
            ++shootPhase_;
        }
        return state;
    }

    if (shop(world, state)) return state;

    if (PlankPlace* doorway = doorwayToRepair(world)) {
        activity_ = "repair";
        const Vec3 at = doorway->transform().position();
        const Vec3 post = manager_ ? manager_->currentPosition.position : body_->transform().position();
        Vec3 inside = post - at;
        inside.y = 0;
        const Vec3 stand = at + (glm::length(inside) > 0 ? glm::normalize(inside) * kRepairStandOff : Vec3{0, 0, 0});
        if (doorway->buttonVisiblity) state.nailHeld = true;
        else walkTo(world, stand, state, true);
        return state;
    }

    if (manager_) {
        const Vec3 post = manager_->currentPosition.position;
        const Vec3 me = body_->transform().position();
        if (glm::length(Vec2{post.x - me.x, post.z - me.z}) > kPostRadius) {
            activity_ = "walk";
            walkTo(world, post, state, true);
            return state;
        }
    }
    activity_ = "watch";
    // At the post: look out toward the nearest living zombie's side, else slowly around.
    SmartZombieAI* nearest = nullptr;
    float nearestDistance = 1e9f;
    for (SmartZombieAI* zombie : world.findObjectsOfType<SmartZombieAI>()) {
        if (!zombie->damageManagerZombie || zombie->damageManagerZombie->isDead) continue;
        const float distance = glm::length(zombie->transform().position() - eye);
        if (distance < nearestDistance) {
            nearest = zombie;
            nearestDistance = distance;
        }
    }
    if (nearest) turnBy(turnToward(eye_->transform().forward(), eye, aimPointOf(*nearest)), state, dt);
    else state.look.x = 30 * dt;
    return state;
}

} // namespace zf
