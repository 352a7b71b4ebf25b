// The tabbed shop panel of the game scene's hub played through its buttons on a 1280 x 720
// screen: the HUD's shop button shows it, a magazine and a weapon are bought through it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "items/ItemData.h"
#include "items/newShopMessage.h"
#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiInput.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace zf::test {
namespace {

constexpr Vec2 kScreen{1280, 720};
constexpr const char* kPanel = "Canvas/NewMainView/ShopView/ShopPanel";
constexpr int32_t kPistol = 1, kHeavyPistol = 2, kMoney = 5000;

class GameSceneShopPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }

    /// A store past the tutorial with waves fought starts in the hub.
    void startInTheHub() {
        Preferences& prefs = tw->preferences();
        prefs.setInt("NeedTutorial", 0);
        prefs.setInt("CurrentWave", 2);
        prefs.setInt("PlayerMoney", kMoney);
        ASSERT_TRUE(tw->loadSceneNow("GameScene"));
        ASSERT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        gm = tw->findObjectOfType<GameplayManager>();
        ASSERT_NE(gm, nullptr);
        tw.frames(5);
        ASSERT_EQ(gm->currentLevel, 0);
        tw->system<UiInput>().setScreenSize(kScreen);
    }

    /// Taps the middle of an object of the interface; false when the tap reached no widget there.
    bool tap(const std::string& path) {
        GameObject* object = tw->find(path);
        if (!object) return false;
        CanvasLayout layout(tw.world(), kScreen);
        const CanvasLayout::Node* node = layout.find(object);
        if (!node) return false;
        const UiRect& r = node->screenRect;
        const bool taken = tw->system<UiInput>().tap(0, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        tw.frames(1);
        return taken;
    }

    std::optional<int32_t> stored(const std::string& key) {
        Preferences second(tw->preferences().file());
        if (!second.hasKey(key)) return std::nullopt;
        return second.getInt(key);
    }
    int32_t shownId() const { return panel->weaponItem ? panel->weaponItem->item->itemID : -1; }

    TestWorld tw;
    LogCapture log;
    GameplayManager* gm = nullptr;
    newShopMessage* panel = nullptr;
};

TEST_F(GameSceneShopPanelTest, APlayerBuysAMagazineAndAWeaponThroughThePanel) {
    ASSERT_NO_FATAL_FAILURE(startInTheHub());
    auto* hands = tw->findObjectOfType<FP_SwitchWeapon>(true);
    ASSERT_NE(hands, nullptr);
    ASSERT_EQ(tw->find(kPanel), nullptr) << "the shop view is closed at the start";

    ASSERT_TRUE(tap("Canvas/NewMainView/ShopButton"));
    ASSERT_NE(tw->find(kPanel), nullptr) << "the HUD's shop button shows the panel";
    panel = tw->find(kPanel)->getComponent<newShopMessage>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->currentType, 1);
    ASSERT_EQ(shownId(), kPistol) << "built on first showing, at the first item of tab 1";

    // One more magazine for the pistol the player starts with.
    ASSERT_NE(panel->weapon, nullptr);
    const ArmControllerScript& pistol = *panel->weapon;
    const int32_t pack = pistol.currentAmmoInPack;
    const int32_t magazinePrice = panel->weaponItem->item->priceUnit;
    ASSERT_GT(magazinePrice, 0);
    ASSERT_TRUE(tap(std::string(kPanel) + "/Supply"));
    EXPECT_EQ(pistol.currentAmmoInPack, pack + pistol.maxAmmoInMag);
    EXPECT_EQ(gm->playerMoney, kMoney - magazinePrice);
    EXPECT_EQ(stored("PlayerMoney"), kMoney - magazinePrice);
    EXPECT_EQ(panel->weaponBullMaxText->text, std::to_string(pistol.currentAmmoInPack));

    // The next item of the tab, the heavy pistol: bought, saved, selected, in hand.
    ASSERT_TRUE(tap(std::string(kPanel) + "/Next"));
    ASSERT_EQ(shownId(), kHeavyPistol);
    ASSERT_TRUE(tw->find(std::string(kPanel) + "/Buy"));
    const int32_t gunPrice = panel->weaponItem->item->priceItem;
    ASSERT_GT(gunPrice, 0);
    ASSERT_TRUE(tap(std::string(kPanel) + "/Buy"));
    EXPECT_EQ(gm->playerMoney, kMoney - magazinePrice - gunPrice);
    EXPECT_EQ(stored("PlayerMoney"), kMoney - magazinePrice - gunPrice);
    EXPECT_EQ(stored("WeaponID2"), 1);
    EXPECT_EQ(stored("useID1"), kHeavyPistol);
    EXPECT_EQ(hands->currentGun, kHeavyPistol);
    EXPECT_EQ(tw->find(std::string(kPanel) + "/Buy"), nullptr);
    EXPECT_NE(tw->find(std::string(kPanel) + "/InUse"), nullptr);

    // A tab button: the items, the highlight moved under it.
    ASSERT_TRUE(tap(std::string(kPanel) + "/Tabs/Tab_6"));
    EXPECT_EQ(shownId(), PlayerInventory::kMedicBagId);
    for (const std::string& e : log.errors()) ADD_FAILURE() << e;
}

} // namespace
} // namespace zf::test
