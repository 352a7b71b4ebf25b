// The shop of the game scene's hub played through its buttons, as a player taps them on a
// 1280 x 720 screen: the HUD's shop button opens the list, a magazine and a weapon are bought,
// and the back button closes it again.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "items/GUIItemCollector.h"
#include "items/ItemData.h"
#include "items/WeaponShop.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/FirstPersonController.h"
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

// Plays the list shop by looking up widgets by scene path, computing where each one is drawn and
// sending a pointer tap to that point, so a step fails when no widget takes the tap. The store is
// filled before the scene loads. The test then opens the list, buys a magazine, buys a weapon and
// closes the list, and each step builds on the money and rows the previous one left. Purchases are
// checked in the live objects and again in the preferences file. Layout and input share one screen
// size, which keeps computed and tapped points in agreement.
constexpr Vec2 kScreen{1280, 720};
constexpr const char* kList = "Canvas/NewMainView/ShopView/WeaponShopList";
constexpr int32_t kPistol = 1, kSubmachineGun = 9;

class GameSceneShopTest : public ::testing::Test {
protected:
    // These settings and the error count are static, so they outlive the fixture. Resetting the
    // settings both before and after keeps one test's balance from leaking into the next.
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
    void startInTheHub(int32_t money) {
        Preferences& prefs = tw->preferences();
        prefs.setInt("NeedTutorial", 0);
        prefs.setInt("CurrentWave", 2);
        prefs.setInt("PlayerMoney", money);
        ASSERT_TRUE(tw->loadSceneNow("GameScene"));
        ASSERT_EQ(SceneFile::errorCount(), 0);
        gm = tw->findObjectOfType<GameplayManager>();
        ASSERT_NE(gm, nullptr);
        tw.frames(5);
        ASSERT_EQ(gm->currentLevel, 0);
        tw->system<UiInput>().setScreenSize(kScreen);
    }

    /// Taps the middle of an object of the interface; false when the tap reached no widget there.
    bool tap(GameObject& object) {
        // The layout is computed anew for each tap, so it follows whatever earlier taps opened,
        // closed or moved. A rectangle at x 100 with width 40 is tapped at x 120.
        CanvasLayout layout(tw.world(), kScreen);
        const CanvasLayout::Node* node = layout.find(&object);
        if (!node) return false;
        const UiRect& r = node->screenRect;
        const bool taken = tw->system<UiInput>().tap(0, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        tw.frames(1);
        return taken;
    }
    bool tap(const std::string& path) {
        GameObject* o = tw->find(path);
        return o && tap(*o);
    }

    /// The row of an item in one of the two lists ("ForSale" or "Owned"); null when not listed.
    GUIItemCollector* row(const char* list, int32_t id) {
        GameObject* content = tw->find(std::string(kList) + "/" + list + "/Content");
        if (!content) return nullptr;
        // A row that is switched off or already marked for destruction can still be a child of the
        // content object, so both are skipped. Otherwise a sold item's old row could pass for a
        // listed one.
        for (Transform* t : content->transform().children()) {
            GameObject& o = t->gameObject();
            auto* r = o.getComponent<GUIItemCollector>();
            if (o.activeSelf() && !o.destroyRequested() && r && r->_item && r->_item->item->itemID == id) return r;
        }
        return nullptr;
    }

    // Opens a second store on the same file, so the value comes from what was saved and not from
    // the running game's memory. An absent key gives nullopt, which keeps it distinct from a
    // stored 0.
    std::optional<int32_t> stored(const std::string& key) {
        Preferences second(tw->preferences().file());
        if (!second.hasKey(key)) return std::nullopt;
        return second.getInt(key);
    }

    TestWorld tw;
    LogCapture log;
    GameplayManager* gm = nullptr;
};

TEST_F(GameSceneShopTest, APlayerWithMoneyOpensTheShopBuysAMagazineAndAWeaponAndLeaves) {
    // A failed ASSERT inside the helper returns from the helper alone; this wrapper ends the test
    // too, before gm could be used as null.
    ASSERT_NO_FATAL_FAILURE(startInTheHub(5000));
    auto* shop = tw->findObjectOfType<WeaponShop>();
    auto* kit = tw->findObjectOfType<FirstPersonController>(true);
    auto* hands = tw->findObjectOfType<FP_SwitchWeapon>(true);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(kit, nullptr);
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(tw->find(kList), nullptr) << "the list is closed at the start";

    ASSERT_TRUE(tap("Canvas/NewMainView/ShopButton"));
    tw.seconds(0.5);
    ASSERT_NE(tw->find(kList), nullptr) << "the HUD's shop button opens the list";
    EXPECT_TRUE(shop->isShoping);
    EXPECT_FALSE(kit->controlEnabled);
    EXPECT_EQ(tw->clock().timeScale(), 1) << "shopping does not pause the game";

    // One more magazine for the pistol in hand.
    GUIItemCollector* pistol = row("Owned", kPistol);
    ASSERT_NE(pistol, nullptr);
    // Held by reference, so the check after the tap reads the changed ammunition, while the pack
    // and magazine sizes are copied beforehand as the starting point.
    const ArmControllerScript& pistolArms = *pistol->weapon;
    const int32_t pack = pistolArms.currentAmmoInPack, magazine = pistolArms.maxAmmoInMag;
    const int32_t magazinePrice = pistol->_item->item->priceUnit;
    ASSERT_GT(magazinePrice, 0);
    ASSERT_TRUE(tap(*pistol->_oneUnit));
    EXPECT_EQ(pistolArms.currentAmmoInPack, pack + magazine);
    EXPECT_EQ(gm->playerMoney, 5000 - magazinePrice);
    EXPECT_EQ(stored("PlayerMoney"), 5000 - magazinePrice);
    EXPECT_EQ(stored("CurrentAmmoInPack1"), pack + magazine);

    // The submachine gun: paid, saved, in hand, and moved over to the player's list.
    GUIItemCollector* gun = row("ForSale", kSubmachineGun);
    ASSERT_NE(gun, nullptr);
    const int32_t gunPrice = gun->_item->item->priceItem;
    ASSERT_GT(gunPrice, 0);
    ASSERT_LE(gunPrice, gm->playerMoney);
    ASSERT_TRUE(tap(*gun->_price));
    EXPECT_EQ(gm->playerMoney, 5000 - magazinePrice - gunPrice);
    EXPECT_EQ(stored("PlayerMoney"), 5000 - magazinePrice - gunPrice);
    EXPECT_EQ(stored("WeaponID9"), 1);
    EXPECT_EQ(hands->currentGun, kSubmachineGun);
    tw.seconds(0.2);
    EXPECT_EQ(row("ForSale", kSubmachineGun), nullptr);
    ASSERT_NE(row("Owned", kSubmachineGun), nullptr);
    tw.seconds(0.1);
    // The row is looked up again because the gun has changed lists; the earlier pointer belongs to
    // its row in the sale list.
    const GUIItemCollector& bought = *row("Owned", kSubmachineGun);
    EXPECT_EQ(bought._ammo->text, std::to_string(bought.weapon->currentAmmoInMag) + " / " +
                                      std::to_string(bought.weapon->currentAmmoInPack));

    ASSERT_TRUE(tap("Canvas/NewMainView/ShopView/ShopClose"));
    tw.seconds(1);
    EXPECT_FALSE(shop->isShoping);
    EXPECT_EQ(tw->find("Canvas/NewMainView/ShopView"), nullptr);
    EXPECT_FALSE(tw->findIncludingInactive("WeaponShopList")->activeSelf());
    EXPECT_TRUE(kit->controlEnabled);
    EXPECT_TRUE(tw->findIncludingInactive("Joystick")->activeSelf()) << "the touch controls are back";
    for (const std::string& e : log.errors()) ADD_FAILURE() << e;
}

} // namespace
} // namespace zf::test
