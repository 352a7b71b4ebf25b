// Touch controls shown and hidden by the interface controller; the hold detector of a button.
#include <gtest/gtest.h>

#include "platform/core/MessageRegistry.h"
#include "platform/ui/OpacityGroup.h"
#include "support/TestWorld.h"
#include "ui/GUIManager.h"
#include "ui/HoldTap.h"

namespace zf::test {
namespace {

// Checks which interface objects GUIManager shows or hides, on a small set built by hand without
// animators, and the flag HoldTap keeps between press and release. HideGUI takes away the touch
// controls and, with its flag set, the item displays too; ShowGUI brings the controls back unless
// an entry of the panels list is active. Visibility is read by looking objects up by name, so the
// names given in SetUp must match those in the tests.
class GUIManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui = &tw->createObject("GUI").addComponent<GUIManager>();
        for (const char* name : {"Joystick", "ZoomButton", "ReloadButton"})
            gui->playerControls.push_back(&tw->createObject(name).addComponent<OpacityGroup>());
        gui->playerHUD = &tw->createObject("HUD");
        gui->itemsShortcuts = &tw->createObject("Shortcuts");
        gui->shop = &tw->createObject("Shop");
        panel = &tw->createObject("GameMenu");
        panel->setActive(false);
        // The empty entry is deliberate: going through the panels has to step over a slot with
        // nothing in it.
        gui->panels = {panel, nullptr};
    }
    // The lookup finds active objects only, so null means hidden; each name asked for was created
    // in SetUp.
    bool shown(const char* name) { return tw->find(name) != nullptr; }

    TestWorld tw;
    GUIManager* gui = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(GUIManagerTest, HideAndShowTheControls) {
    gui->HideGUI(false);
    EXPECT_FALSE(shown("Joystick") || shown("ZoomButton") || shown("ReloadButton"));
    EXPECT_TRUE(shown("HUD") && shown("Shortcuts") && shown("Shop")) << "items stay without the flag";

    gui->showButtons = false; // a weapon without zoom and reload
    gui->ShowGUI();
    EXPECT_TRUE(shown("Joystick"));
    EXPECT_FALSE(shown("ZoomButton") || shown("ReloadButton"));

    gui->HideGUI(true);
    EXPECT_FALSE(shown("HUD") || shown("Shortcuts") || shown("Shop") || shown("Joystick"));
}

TEST_F(GUIManagerTest, ControlsStayHiddenWhileAPanelIsOpen) {
    gui->HideGUI(false);
    panel->setActive(true);
    EXPECT_TRUE(gui->IsPanelOpened());
    // Refused while the panel is active; the same call works further down once the panel is
    // inactive.
    gui->ShowGUI();
    EXPECT_FALSE(shown("Joystick"));
    panel->setActive(false);
    EXPECT_FALSE(gui->IsPanelOpened());
    gui->ShowGUI();
    EXPECT_TRUE(shown("Joystick") && shown("ZoomButton") && shown("ReloadButton"));
}

TEST(HoldTapTest, HeldFromPressToRelease) {
    TestWorld tw;
    GameObject& button = tw->createObject("NailButton");
    HoldTap& hold = button.addComponent<HoldTap>();
    // No time passes between the messages: longTap follows the press itself, with no minimum
    // length of hold.
    MessageRegistry::send(button, "OnPointerDownButton");
    EXPECT_TRUE(hold.longTap);
    MessageRegistry::send(button, "OnPointerUpButton");
    EXPECT_FALSE(hold.longTap);
}

} // namespace
} // namespace zf::test
