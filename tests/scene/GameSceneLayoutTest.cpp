// What a player sees of the game scene's interface on a 1280 x 720 screen, laid out and drawn
// without a window: no text is drawn over another, the frame-rate overlay's corner is free of the
// HUD, the crosshair hides under panels, and 3-D texts behind a wall are not drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderList.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "support/LayoutChecks.h"
#include "support/TestWorld.h"
#include "ui/GUIManager.h"

namespace zf::test {
namespace {

constexpr Vec2 kScreen{1280, 720};

class GameSceneLayoutTest : public ::testing::Test {
protected:
    // No scene is loaded here; each test calls startInTheHub() itself.
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        // Switched on before the first build, since the tests read back the texts that the
        // renderer drew.
        renderer.setKeepDrawnTexts(true);
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }

    /// The hub of a game with waves behind it, the warehouse locked and money to buy it.
    void startInTheHub() {
        Preferences& prefs = tw->preferences();
        prefs.setInt("NeedTutorial", 0);
        prefs.setInt("CurrentWave", 2);
        // Enough for the test that buys the warehouse; all three values must be stored before the
        // scene loads.
        prefs.setInt("PlayerMoney", 100000);
        // A failed ASSERT leaves only this helper and not the test that called it, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(tw->loadSceneNow("GameScene"));
        ASSERT_EQ(SceneFile::errorCount(), 0);
        gm = tw->findObjectOfType<GameplayManager>();
        ASSERT_NE(gm, nullptr);
        tw.frames(5);
        ASSERT_EQ(gm->currentLevel, 0);
        tw->system<UiInput>().setScreenSize(kScreen);
    }

    bool tap(const std::string& path) {
        const bool taken = tw.tapMiddle(path, kScreen);
        tw.frames(1);
        return taken;
    }

    // Lays out and draws the interface again on each call, so the list shows the world as it
    // stands now. The reference is to the renderer's own list and not to a copy.
    const std::vector<UiRenderer::DrawnText>& drawn() {
        renderer.build(tw.world(), kScreen.x, kScreen.y);
        return renderer.drawnTexts();
    }

    /// Every pair of texts drawn over each other, described.
    std::vector<std::string> overlappingTexts() { return test::overlappingTexts(drawn()); }

    // Matches the whole text, capitals included, and gives the first hit or null when no such text
    // was drawn.
    const UiRenderer::DrawnText* text(const std::string& words) {
        for (const UiRenderer::DrawnText& t : drawn())
            if (t.text == words) return &t;
        return nullptr;
    }

    TestWorld tw;
    LogCapture log;
    FontAtlas atlas;
    // Built from the atlas, so the atlas has to be declared above it.
    UiRenderer renderer{atlas};
    GameplayManager* gm = nullptr;
};

TEST_F(GameSceneLayoutTest, NoTextOfTheHubIsDrawnOverAnotherBeforeAndAfterAnAreaIsBoughtNorWithTheShopOpen) {
    ASSERT_NO_FATAL_FAILURE(startInTheHub());
    // Compared with an empty list instead of asking for empty(), so a failure prints the pairs
    // that overlap.
    EXPECT_EQ(overlappingTexts(), std::vector<std::string>{}) << "the hub";

    // The warehouse bought through the level list: its row says OPEN where it said LOCKED.
    ASSERT_TRUE(tap("Canvas/NewMainView/LevelList/LevelButton_2"));
    tw.frames(30);
    GUIManager* gui = tw->findObjectOfType<GUIManager>();
    ASSERT_NE(gui, nullptr);
    // The confirmation is clicked on the button object itself, without going through the position
    // of a tap.
    ASSERT_TRUE(gui->yesButton->click());
    tw.seconds(1);
    // Index 2 is the warehouse, the same number as in LevelButton_2.
    ASSERT_TRUE(gm->levels[2].isOpen);
    EXPECT_EQ(overlappingTexts(), std::vector<std::string>{}) << "the hub with the warehouse bought";

    for (const char* view : {"Canvas/NewMainView/ShopButton", "Canvas/NewMainView/SettingsButton"}) {
        ASSERT_TRUE(tap(view)) << view;
        tw.seconds(0.5);
        const UiRenderer::DrawnText* statistics = text("STATISTICS");
        ASSERT_NE(statistics, nullptr);
        // The views' titles as the table writes them (the scene's own capitals are replaced).
        for (const std::string& title : {MultiLanguages::SHOP(), MultiLanguages::SETTINGS()})
            for (const UiRenderer::DrawnText& t : drawn())
                if (t.text == title && t.box.y < kScreen.y * 0.3f) {
                    EXPECT_FALSE(overlap(t.box, statistics->box)) << describe(t) << " over " << describe(*statistics);
                }
        // Each view is closed by its own button, so the next round starts from the plain hub. The
        // name is made a std::string because comparing two char pointers would compare addresses.
        ASSERT_TRUE(tap(std::string(view) == "Canvas/NewMainView/ShopButton" ? "Canvas/NewMainView/ShopView/ShopClose"
                                                                            : "Canvas/NewMainView/SetView/SettingsPanel/SettingsClose"));
        tw.seconds(0.5);
    }
}

TEST_F(GameSceneLayoutTest, TheFrameRateOverlayCoversNeitherTheAmmunitionNorAButton) {
    ASSERT_NO_FATAL_FAILURE(startInTheHub());
    // One drawing serves the whole comparison: fps points into this list and is told from the
    // other texts by its address.
    const auto& texts = drawn();
    const UiRenderer::DrawnText* fps = nullptr;
    for (const UiRenderer::DrawnText& t : texts)
        if (t.text.ends_with(" fps")) fps = &t;
    ASSERT_NE(fps, nullptr) << "the frame-rate overlay is drawn";
    // Its widest reading ("1000 fps") takes more room than the one drawn.
    UiRect corner = fps->box;
    // Grows the box by half its width to the left and keeps the right edge: x 1200 with width 60
    // becomes x 1170 with width 90, still ending at 1260.
    corner.x -= corner.width * 0.5f;
    corner.width *= 1.5f;
    for (const UiRenderer::DrawnText& t : texts)
        if (&t != fps) {
            EXPECT_FALSE(overlap(t.box, corner)) << describe(t);
        }
    // Buttons are checked by their rectangles from the layout, since one without a caption would
    // not appear among the texts.
    CanvasLayout layout(tw.world(), kScreen);
    for (const CanvasLayout::Node& node : layout.nodes())
        if (node.object->getComponent<Button>() && node.object->activeInHierarchy()) {
            EXPECT_FALSE(overlap(node.screenRect, corner)) << node.object->path();
        }
}

TEST_F(GameSceneLayoutTest, TheAmmunitionReadsAsOneGroupAtEveryWindowSize) {
    ASSERT_NO_FATAL_FAILURE(startInTheHub());
    GUIManager* gui = tw->findObjectOfType<GUIManager>();
    ASSERT_NE(gui, nullptr);
    // A long magazine and a long reserve: the group must still fit the narrowest window.
    for (const auto& [mag, pack] : {std::pair{12, 36}, std::pair{8, 240}, std::pair{120, 999}}) {
        // The reserve goes first and the magazine second, the reverse of the order in the pairs
        // above.
        gui->ShowAmmo(pack, mag);
        const std::string magText = std::to_string(mag) + " /", packText = std::to_string(pack);
        // The shapes run from 4:3 at 800 x 600 to more than 21:9 at 2560 x 1080, so both narrow
        // and very wide windows are covered.
        for (const Vec2 window : {Vec2{800, 600}, Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2560, 1440},
                                  Vec2{2560, 1080}, Vec2{2400, 1080}}) {
            const std::string at = std::to_string(static_cast<int>(window.x)) + "x" +
                                   std::to_string(static_cast<int>(window.y)) + ", " + magText + " " + packText;
            // Built directly and not through drawn(), which is tied to the fixed screen size.
            renderer.build(tw.world(), window.x, window.y);
            const UiRenderer::DrawnText *inMag = nullptr, *inPack = nullptr;
            for (const UiRenderer::DrawnText& t : renderer.drawnTexts()) {
                // The read-out is drawn with a space after the slash, so a magazine of 12 is
                // looked for as "12 / ".
                if (t.text == magText + " ") inMag = &t;
                if (t.text == packText) inPack = &t;
            }
            ASSERT_TRUE(inMag && inPack) << at;
            // The reserve follows the slash after about one space: a gap, but not a column apart.
            const float gap = inPack->box.x - (inMag->box.x + inMag->box.width);
            EXPECT_GT(gap, inPack->box.height * 0.1f) << at << ": " << describe(*inMag) << " " << describe(*inPack);
            EXPECT_LT(gap, inPack->box.height * 0.7f) << at << ": " << describe(*inMag) << " " << describe(*inPack);
            // One line: the smaller reserve sits within the magazine's height.
            EXPECT_GE(inPack->box.y, inMag->box.y) << at;
            // One pixel of leeway at the lower edge allows for rounding in the text boxes.
            EXPECT_LE(inPack->box.y + inPack->box.height, inMag->box.y + inMag->box.height + 1) << at;
            EXPECT_LE(inPack->box.x + inPack->box.width, window.x) << at << ": the reserve is cut off";
            EXPECT_GT(inMag->box.x, window.x * 0.5f) << at << ": the read-out keeps to the right";
        }
    }
}

TEST_F(GameSceneLayoutTest, TheQuickUseSlotsIconsKeepToTheirOwnSlot) {
    ASSERT_NO_FATAL_FAILURE(startInTheHub());
    CanvasLayout layout(tw.world(), kScreen);
    std::vector<const CanvasLayout::Node*> slots;
    for (int i = 1; i <= 6; ++i) {
        const CanvasLayout::Node* node = layout.find(tw->find("Canvas/ItemsShortcuts/Slot" + std::to_string(i)));
        ASSERT_NE(node, nullptr) << i;
        slots.push_back(node);
    }
    // Compares each slot with the next one; the message adds one because the slots' names count
    // from 1.
    for (size_t i = 0; i + 1 < slots.size(); ++i)
        EXPECT_FALSE(overlap(slots[i]->screenRect, slots[i + 1]->screenRect)) << "slots " << i + 1 << " and " << i + 2;
}

TEST_F(GameSceneLayoutTest, TheCrosshairHidesWhileAPanelCoversTheView) {
    ASSERT_NO_FATAL_FAILURE(startInTheHub());
    RenderList list;
    // Builds the list anew at each call, with the screen's shape of 1280 / 720, so the answer
    // follows the panels as they open and close.
    auto crosshair = [&] {
        list.build(tw.world(), kScreen.x / kScreen.y);
        return list.crosshair();
    };
    // Proves that the crosshair is there to begin with; otherwise the checks for its absence would
    // pass without meaning anything.
    EXPECT_TRUE(crosshair());
    ASSERT_TRUE(tap("Canvas/NewMainView/ShopButton"));
    EXPECT_FALSE(crosshair()) << "the shop is open";
    ASSERT_TRUE(tap("Canvas/NewMainView/ShopView/ShopClose"));
    // The panel gets a second to go away before the crosshair is expected back.
    tw.seconds(1);
    EXPECT_TRUE(crosshair()) << "the shop is closed";
    GUIManager* gui = tw->findObjectOfType<GUIManager>();
    gui->OpenMenu();
    tw.frames(1);
    EXPECT_FALSE(crosshair()) << "the pause menu";
}

TEST_F(GameSceneLayoutTest, TheHubsAreaNamesBehindAWallAreNotDrawn) {
    ASSERT_NO_FATAL_FAILURE(startInTheHub());
    GameObject* player = tw->findWithTag("Player");
    Camera* camera = Camera::main(tw.world());
    ASSERT_TRUE(player && camera);
    const TextMesh* name = nullptr;
    for (TextMesh* t : tw->findObjectsOfType<TextMesh>())
        if (t->text == "HALL") name = t;
    ASSERT_NE(name, nullptr);
    // The eye is placed and the interface drawn at once: no frame runs the player's controls.
    auto lookAtTheName = [&](Vec3 from) {
        player->transform().setPosition(from);
        const Vec3 to = name->transform().position() - from;
        // Turns the player about the vertical axis only. The angle is measured from +z towards +x,
        // so a name at an offset of (1, 0, 1) needs 45 degrees.
        player->transform().setRotation(quatFromEuler({0, glm::degrees(std::atan2(to.x, to.z)), 0}));
        const Vec3 eye = camera->transform().position(), ahead = name->transform().position() - eye;
        // A cosine above 0.8 puts the name within about 37 degrees of the view's centre. Without
        // this, a camera looking elsewhere would also leave the name undrawn and the wall would
        // seem to hide it.
        EXPECT_GT(glm::dot(camera->transform().forward(), glm::normalize(ahead)), 0.8f) << "the name is ahead";
        return text("HALL") != nullptr;
    };
    // This view has to draw the name, which shows that the missing name in the next one comes from
    // the wall.
    EXPECT_TRUE(lookAtTheName({0, 0.95f, 0})) << "from the middle of the hub, through its open door";
    EXPECT_FALSE(lookAtTheName({-4, 0.95f, -7.6f})) << "from behind the hub's south wall, through the wall";
}

} // namespace
} // namespace zf::test
