#pragma once
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace zf {
class Animator;
class Button;
class FirstPersonController;
class GUIManager;
class GameplayManager;
}

namespace zf::test {

/// A game scene's interface made in code: the player's kit, three touch controls, the five panels
/// (inactive, each with an Animator playing assets/animations/Panel.json) with their texts and
/// buttons, five rate stars with a "Fill" child each, and a game manager on an object that stays
/// inactive (its progress keys are all the interface touches). The manager has the hub and three
/// areas, of which 2 and 3 are locked at kAreaPrice, and kMoney.
class PanelScene {
public:
    static constexpr int kAreaPrice = 100;
    static constexpr int kMoney = 1000;

    explicit PanelScene(TestWorld& tw);

    /// The panel's state on its first layer, "" when it plays nothing.
    static std::string state(const Animator& panel);
    bool controlsShown() const;
    bool active(const char* name) const;
    float timeScale() const;

    TestWorld& tw;
    FirstPersonController* kit = nullptr;
    GameplayManager* game = nullptr;
    GUIManager* gui = nullptr;
    std::vector<Button*> stars;

private:
    Animator* addPanel(const char* name);
};

} // namespace zf::test
