/*
 * Builds the objects a GUIManager works with and wires them into its fields by hand, in place of a
 * loaded scene file. The constructor makes the player and the game manager first, then the
 * GUIManager, then the panels, and last the texts and buttons that hang under those panels.
 * Everything lives in the caller's TestWorld, which has to outlive this object, since only
 * pointers and a reference to it are held. The query methods read the world's current state and
 * change nothing.
 */
#include "PanelScene.h"

#include "flow/GameplayManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/input/FirstPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "ui/GUIManager.h"

namespace zf::test {

PanelScene::PanelScene(TestWorld& t) : tw(t) {
    kit = &tw->createObject("Player").addComponent<FirstPersonController>();
    GameObject& manager = tw->createObject("GameplayManager");
    // Switched off before the component is added, so the GameplayManager never sits on an active
    // object here.
    manager.setActive(false);
    game = &manager.addComponent<GameplayManager>();
    game->levels.resize(4);
    // Starts at 2, so entries 0 and 1 keep their default cost and only 2 and 3 get the price.
    for (size_t area = 2; area < game->levels.size(); ++area) game->levels[area].levelCost = kAreaPrice;
    game->playerMoney = kMoney;

    gui = &tw->createObject("GUI").addComponent<GUIManager>();
    gui->gameManager = game;
    for (const char* name : {"Joystick", "ZoomButton", "ReloadButton"})
        gui->playerControls.push_back(&tw->createObject(name).addComponent<OpacityGroup>());
    // addPanel() also appends to gui->panels, so gui must be set before this, and the call order
    // is the order in that list.
    gui->gameMenu = addPanel("GameMenu");
    gui->modalWindow = addPanel("ModalWindow");
    gui->messageWindow = addPanel("MessageWindow");
    gui->levelShopWindow = addPanel("LevelShopWindow");
    gui->rateWindow = addPanel("RateWindow");
    auto label = [&](const char* name, Animator* panel) {
        return &tw->createObject(name, &panel->transform()).addComponent<Label>();
    };
    gui->modalWindowText = label("ModalText", gui->modalWindow);
    gui->messageWindowText = label("MessageText", gui->messageWindow);
    gui->levelShopWindowText = label("LevelShopText", gui->levelShopWindow);
    gui->yesButton = &tw->createObject("Yes", &gui->levelShopWindow->transform()).addComponent<Button>();
    gui->buttonRate = &tw->createObject("Rate", &gui->rateWindow->transform()).addComponent<Button>();
    for (int i = 1; i <= 5; ++i) {
        GameObject& star = tw->createObject("Star" + std::to_string(i), &gui->rateWindow->transform());
        // The fill starts hidden, so a star reads as empty until something activates its child.
        tw->createObject("Fill", &star.transform()).setActive(false);
        stars.push_back(&star.addComponent<Button>());
    }
    gui->starButton = stars;
}

Animator* PanelScene::addPanel(const char* name) {
    GameObject& panel = tw->createObject(name);
    auto& animator = panel.addComponent<Animator>();
    animator.setController(AnimatorController::load("Panel"));
    panel.setActive(false);
    gui->panels.push_back(&panel);
    return &animator;
}

std::string PanelScene::state(const Animator& panel) { return panel.GetCurrentAnimatorStateInfo(0).name; }

// The joystick stands for the three touch controls; the other two are not looked at.
bool PanelScene::controlsShown() const { return active("Joystick"); }

// The lookup passes over inactive objects, so a hidden object and a name that does not exist both
// give false.
bool PanelScene::active(const char* name) const { return tw->find(name) != nullptr; }

float PanelScene::timeScale() const { return tw->clock().timeScale(); }

} // namespace zf::test
