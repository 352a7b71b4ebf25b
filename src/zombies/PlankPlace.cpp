/*
 * Lets the player nail planks into the slots of a doorway. Contact with the trigger volume offers
 * the button through ButtonVisible(), and update() then does the work while the button is held: it
 * creates a plank at the player, glides it to the first free slot and settles it there. Letting go
 * or leaving the volume throws the unfinished plank away. The fields placing, plank,
 * transformPlankPlace and index describe one plank under way and are set and cleared together.
 * Zombies use CheckPlank() and CheckPlankForDamage() to learn what still stands.
 */
#include "zombies/PlankPlace.h"

#include "flow/GameplayManager.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/OpacityGroup.h"
#include "ui/HoldTap.h"
#include "zombies/PlankManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(PlankPlace);

namespace {
constexpr float kSettleDistance = 0.1f;
// Share of the remaining way covered per second, capped at all of it. With a frame of 0.05 s the
// share is 0.2, so a plank 2 units away is 1.6 away after one frame and 1.28 after two.
constexpr float kGlideRate = 4;
} // namespace

void PlankPlaces::declareFields(FieldVisitor& f) {
    f.field("plankPlace", plankPlace);
    f.field("onPlace", onPlace);
}

void PlankPlace::declareFields(FieldVisitor& f) {
    f.field("plankTemplate", plankTemplate);
    f.field("smokeTemplate", smokeTemplate);
    f.field("placeIndex", placeIndex, FieldLimits::atLeast(-1));
    f.field("plankPlaces", plankPlaces);
    f.field("nailButton", nailButton);
    f.field("player", player);
    f.field("plank", plank);
    f.field("nailButtonCanvas", nailButtonCanvas);
    f.field("gameManager", gameManager);
    f.field("placing", placing);
    f.field("needPlacing", needPlacing);
    f.field("buttonVisiblity", buttonVisiblity);
    f.field("hasPlank", hasPlank);
    f.field("needShow", needShow);
    f.field("index", index, FieldLimits::atLeast(-1));
}

void PlankPlace::start() {
    World& w = world();
    player = w.findWithTag("Player");
    nailButton = w.findIncludingInactive("NailButton");
    nailButtonCanvas = nailButton ? nailButton->getComponent<OpacityGroup>() : nullptr;
    gameManager = w.findObjectOfType<GameplayManager>();
}

void PlankPlace::onTriggerStay(Collider& other) {
    if (other.tag() != "Player") return;
    if (gameManager && gameManager->isTutorial && gameManager->tutorialStage == 2) gameManager->NextTutorialStage();
    // Repeated at each contact, so a change of needShow reaches the button while the player stands
    // still.
    ButtonVisible(needShow);
}

void PlankPlace::onTriggerExit(Collider& other) {
    if (other.tag() == "Player") ButtonVisible(false);
}

void PlankPlace::update() {
    HoldTap* hold = nailButton ? nailButton->getComponent<HoldTap>() : nullptr;
    if (needPlacing && hold && hold->longTap) {
        if (!placing) {
            // Relies on index being -1 beforehand, since the search leaves it alone when no slot
            // is free.
            CheckNeedPlank();
            if (index < 0) {
                needShow = false; // every slot is full: the button goes at the next contact check
                return;
            }
            if (!plankTemplate || !player) return;
            const Quat halfTurn(0, 0, 1, 0); // w, x, y, z: half a turn about the vertical axis
            plank = &world().instantiate(*plankTemplate, player->transform().position(), halfTurn);
            // The plank carries its slot and place numbers so that DestroyPlank() can later find
            // the slot to free.
            if (auto* manager = plank->getComponent<PlankManager>()) {
                manager->indexPlank = index;
                manager->indexPlace = placeIndex;
            }
            GameObject* slot = plankPlaces[static_cast<size_t>(index)].plankPlace;
            transformPlankPlace = slot ? &slot->transform() : nullptr;
            placing = true;
            needShow = true;
            if (gameManager && gameManager->isTutorial && gameManager->tutorialStage == 3)
                gameManager->NextTutorialStage();
            return;
        }
        if (!plank || !transformPlankPlace) {
            // The plank broke (or vanished) on its way: the place is free to nail again.
            plank = nullptr;
            transformPlankPlace = nullptr;
            placing = false;
            index = -1;
            return;
        }
        Transform& t = plank->transform();
        const float k = std::min(1.0f, kGlideRate * world().clock().deltaTime());
        t.setPosition(glm::mix(t.position(), transformPlankPlace->position(), k));
        t.setRotation(glm::slerp(t.rotation(), transformPlankPlace->rotation(), k));
        // The glide slows down as it nears the slot and would hardly ever end by itself, so the
        // last 0.1 is jumped.
        if (glm::distance(t.position(), transformPlankPlace->position()) < kSettleDistance) {
            if (smokeTemplate) world().instantiate(*smokeTemplate, t.position(), t.rotation());
            t.setPosition(transformPlankPlace->position());
            t.setRotation(transformPlankPlace->rotation());
            if (auto* collider = plank->getComponentInChildren<MeshCollider>(true)) collider->setEnabled(true);
            // Both marks are needed: the plank's own makes it a target for CheckPlankForDamage(),
            // the slot's makes CheckNeedPlank() pass on to the next one. If the button stays held,
            // the next frame starts another plank.
            if (auto* manager = plank->getComponent<PlankManager>()) manager->onPlace = true;
            plankPlaces[static_cast<size_t>(index)].onPlace = true;
            plank = nullptr;
            transformPlankPlace = nullptr;
            placing = false;
            index = -1;
        }
        return;
    }
    // Reached when the button is released or no longer offered, or when the player has left the
    // volume.
    if (placing) {
        // Let go too early: the unfinished plank vanishes and the slot stays free.
        if (plank) world().destroy(*plank);
        plank = nullptr;
        transformPlankPlace = nullptr;
        placing = false;
        needShow = true;
        index = -1;
    }
}

void PlankPlace::CheckNeedPlank() {
    for (size_t i = 0; i < plankPlaces.size(); ++i)
        if (!plankPlaces[i].onPlace) {
            index = static_cast<int32_t>(i);
            return;
        }
}

void PlankPlace::CheckPlank() {
    hasPlank = false;
    // Counted afresh from the slots, because DestroyPlank() clears their marks without touching
    // hasPlank.
    for (const PlankPlaces& slot : plankPlaces) hasPlank = hasPlank || slot.onPlace;
}

PlankManager* PlankPlace::CheckPlankForDamage() {
    // Planks without a place also carry -1 and would otherwise match a place that has no number.
    if (placeIndex < 0) return nullptr;
    for (PlankManager* p : world().findObjectsOfType<PlankManager>())
        if (p->indexPlace == placeIndex && p->onPlace) return p;
    return nullptr;
}

void PlankPlace::ButtonVisible(bool isVisible) {
    // This is more than display: update() starts or continues a plank only while needPlacing is
    // true, even if there is no canvas to show.
    needPlacing = isVisible;
    if (nailButtonCanvas) {
        nailButtonCanvas->alpha = isVisible ? 1.0f : 0.0f;
        nailButtonCanvas->interactable = isVisible;
        nailButtonCanvas->blocksRaycasts = isVisible;
    }
    buttonVisiblity = isVisible;
}

} // namespace zf
