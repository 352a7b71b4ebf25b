// The Arena's interface: every object the game looks up by name is there, and the pause button
// opens the pause menu, which pauses once open and gives the controls back when closed.
#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplaySettings.h"
#include "platform/core/Log.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "support/ArenaFixture.h"
#include "ui/GUIManager.h"

namespace zf::test {
namespace {

class ArenaHudTest : public ArenaFixture {};

TEST_F(ArenaHudTest, EveryNamedObjectIsThere) {
    for (const char* name : {"Canvas", "AddPosition", "MessagePosition", "TutorialMessage", "RedScreen", "DirtScreen",
                             "BlackScreen", "ArrowMedic", "NailButton", "ZoomButton", "ReloadButton", "ItemsCamera",
                             // the panels' texts that the language choice writes
                             "PauseText", "ResumeText", "MainMenuText", "RestartText", "RecoveryText", "YesText",
                             "NoText", "RateText", "RateYesText", "LaterText", "SkipText", "Header"})
        EXPECT_NE(tw->findIncludingInactive(name), nullptr) << name;
}

TEST_F(ArenaHudTest, TheRateWindowsStarsLightUpToThePressedOne) {
    auto* gui = tw->findObjectOfType<GUIManager>();
    ASSERT_NE(gui, nullptr);
    gui->OpenRateWindow();
    tw->findIncludingInactive("Star2")->getComponent<Button>()->click();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tw->findIncludingInactive("Star" + std::to_string(i) + "Lit")->activeSelf(), i <= 2) << i;
    EXPECT_TRUE(tw->findIncludingInactive("RateYesButton")->getComponent<Button>()->interactable);
}

TEST_F(ArenaHudTest, ThePauseButtonOpensThePauseMenu) {
    GameObject* pause = tw->find("PauseButton");
    GameObject* menu = tw->findIncludingInactive("GameMenu");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(menu, nullptr);
    pause->getComponent<Button>()->click();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(tw->find("ShootButton"), nullptr) << "the controls hide at once";
    tw.frames(60);
    EXPECT_FLOAT_EQ(tw->clock().timeScale(), 0) << "paused once open";

    tw->find("ResumeButton")->getComponent<Button>()->click();
    EXPECT_FLOAT_EQ(tw->clock().timeScale(), 1);
    tw.frames(60);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_NE(tw->find("ShootButton"), nullptr) << "the controls are back";
}

} // namespace
} // namespace zf::test
