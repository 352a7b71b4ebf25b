// Scene changes: loads at the end of the frame, background loads, objects that survive, bad scenes.
#include <fstream>

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Log.h"
#include "platform/services/TextResources.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

class SceneChangeTest : public ::testing::Test {
protected:
    // The resource root and the scene journal are static, so the old root is kept for TearDown
    // before it is replaced. The scene files must be on disk before Yard is loaded from them.
    void SetUp() override {
        previousRoot = TextResources::root();
        TextResources::setRoot(assets.path());
        CoreProbe::sceneJournal = &journal;
        write("scenes/Yard.json", R"({"objects": [
            {"name": "YardRoot", "components": [{"type": "CoreProbe", "label": "yard"}]}]})");
        write("scenes/Menu.json", R"({"objects": [
            {"name": "MenuRoot", "components": [{"type": "CoreProbe", "label": "menu"}],
             "children": [{"name": "Hidden", "active": false,
                           "components": [{"type": "CoreProbe", "label": "hidden"}]}]}]})");
        // Broken ends in the middle of its JSON and cannot be parsed; NoObjects parses but has no
        // "objects" list. BadSceneTest needs both kinds.
        write("scenes/Broken.json", R"({"objects": [ {"name": "Half")");
        write("scenes/NoObjects.json", R"({"things": []})");
        ASSERT_TRUE(tw->loadSceneNow("Yard"));
        ASSERT_NE(tw->find("YardRoot"), nullptr);
        yard = tw->find("YardRoot")->getComponent<CoreProbe>();
        // With the per-frame entries off, the journal holds only life-cycle steps, unless a test
        // turns a flag back on.
        quiet(*yard);
        // This frame lets the yard probe start, so that its first steps are in the journal before
        // it is cleared and do not show up in a test's expected lines.
        tw.frames(1);
        journal.clear();
    }
    // Runs before the members are destroyed, so the static pointer is cleared while the journal
    // still exists.
    void TearDown() override {
        CoreProbe::sceneJournal = nullptr;
        TextResources::setRoot(previousRoot);
    }
    void write(const std::string& rel, const std::string& text) {
        const auto p = assets.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    static void quiet(CoreProbe& p) { p.logFixed = p.logLate = p.logUpdate = false; }

    TempDir assets;
    Journal journal; // outlives the world: its objects journal while they are torn down
    TestWorld tw;
    std::filesystem::path previousRoot;
    CoreProbe* yard = nullptr;
};

TEST_F(SceneChangeTest, LoadTakesEffectAtTheEndOfTheFrame) {
    World& w = tw.world();
    yard->logLate = true;
    // The load is asked for in the middle of a frame. The yard's lateUpdate must still follow,
    // which is why its entry is turned on above.
    yard->onUpdate = [&w](CoreProbe&) { w.loadScene("Menu"); };
    w.step(1 / 60.0f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"yard.lateUpdate", "yard.onDisable", "yard.onDestroy",
                                                       "menu.awake", "menu.onEnable"}))
        << "the old scene finishes its frame; the new one wakes at the end of it";
    EXPECT_EQ(w.activeScene().name(), "Menu");
    EXPECT_EQ(w.find("YardRoot"), nullptr);
    ASSERT_NE(w.find("MenuRoot"), nullptr);
    // find() passes over inactive objects, so the hidden child has to be looked up with the
    // variant that includes them. Its probe does not wake either: no "hidden" entry is among the
    // expected lines.
    EXPECT_EQ(w.find("MenuRoot/Hidden"), nullptr);
    EXPECT_NE(w.findIncludingInactive("Hidden"), nullptr);
    journal.clear();
    w.step(1 / 60.0f);
    // The menu probe was not quieted, so its update and lateUpdate are journalled. Its start
    // waited for this frame, although it woke at the end of the one before.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu.start", "menu.update", "menu.lateUpdate"}));
}

TEST_F(SceneChangeTest, SurvivorsOfALoadKeepRunning) {
    World& w = tw.world();
    GameObject& keeper = w.createObject("Keeper");
    GameObject& pocket = w.createObject("Pocket", &keeper.transform());
    auto& keeperProbe = pocket.addComponent<CoreProbe>(journal, "keeper");
    quiet(keeperProbe);
    // Called on the child on purpose: the root above it must move to the persistent scene too, or
    // the load would destroy the parent and the child with it.
    w.dontDestroyOnLoad(pocket); // takes the whole hierarchy along
    EXPECT_EQ(keeper.scene(), &w.persistentScene());
    EXPECT_EQ(pocket.scene(), &w.persistentScene());
    w.step(1 / 60.0f);
    w.loadScene("Menu");
    w.step(1 / 60.0f);
    EXPECT_EQ(w.activeScene().name(), "Menu");
    EXPECT_EQ(w.find("Keeper/Pocket"), &pocket);
    EXPECT_FALSE(journal.has("keeper.onDestroy"));
    // The counter goes up even though the probe's journal entries are off, so it shows that the
    // survivor is still updated after the change.
    const int before = keeperProbe.updates;
    w.step(1 / 60.0f);
    EXPECT_EQ(keeperProbe.updates, before + 1);
}

TEST_F(SceneChangeTest, BackgroundLoadIsDoneAfterTheNextFrame) {
    World& w = tw.world();
    // Asked for between two frames, the load is finished by the next step; until then the handle
    // reports that it is not done.
    auto load = w.loadSceneAsync("Menu");
    EXPECT_FALSE(load->isDone);
    w.step(1 / 60.0f);
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_NE(w.find("MenuRoot"), nullptr);

    // Asked for inside a frame: not done at the end of that frame, done after the next one.
    std::shared_ptr<SceneLoad> second;
    // This pointer is good until the second load replaces the Menu scene, and is not used after
    // that.
    auto* menu = w.find("MenuRoot")->getComponent<CoreProbe>();
    menu->onUpdate = [&](CoreProbe&) {
        // The guard keeps the later frame from asking for another load, which would replace the
        // handle being watched.
        if (!second) second = w.loadSceneAsync("Yard");
    };
    w.step(1 / 60.0f);
    ASSERT_TRUE(second);
    // The frame that asked for the load has ended, yet the old scene still stands. An ordinary
    // loadScene() would have changed the scene by now.
    EXPECT_FALSE(second->isDone);
    EXPECT_NE(w.find("MenuRoot"), nullptr);
    w.step(1 / 60.0f);
    EXPECT_TRUE(second->isDone);
    EXPECT_NE(w.find("YardRoot"), nullptr);
    EXPECT_EQ(w.find("MenuRoot"), nullptr);
}

// Runs the same checks once for each bad scene name, starting from the fixture's running Yard.
class BadSceneTest : public SceneChangeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadSceneTest, CurrentSceneStaysAndTheErrorIsLogged) {
    World& w = tw.world();
    const std::string name = GetParam();
    {
        LogCapture log;
        w.loadScene(name);
        // loadScene() only notes the request, so the error can be expected no earlier than the end
        // of this frame.
        w.step(1 / 60.0f);
        EXPECT_TRUE(log.containsError(name)) << "the error names the scene";
        EXPECT_EQ(w.activeScene().name(), "Yard");
        EXPECT_NE(w.find("YardRoot"), nullptr);
        EXPECT_FALSE(journal.has("yard.onDestroy"));
    }
    {
        LogCapture log;
        auto load = w.loadSceneAsync(name);
        tw.frames(2);
        // A failed load counts as done as well, so code waiting on isDone does not wait for ever;
        // failed tells the two outcomes apart.
        EXPECT_TRUE(load->isDone);
        EXPECT_TRUE(load->failed);
        EXPECT_FALSE(log.errors().empty());
        EXPECT_NE(w.find("YardRoot"), nullptr);
    }
    EXPECT_FALSE(w.loadSceneNow(name));
    EXPECT_NE(w.find("YardRoot"), nullptr);
    // The probe pointer from SetUp can still be used here because none of the three failed loads
    // replaced the Yard scene.
    const int before = yard->updates;
    tw.frames(1);
    EXPECT_EQ(yard->updates, before + 1) << "the current scene keeps running";
}

// The four names stand for a file that does not exist, JSON that cannot be parsed, JSON without an
// object list, and a name that steps out of the scenes folder.
INSTANTIATE_TEST_SUITE_P(Scenes, BadSceneTest, ::testing::Values("Missing", "Broken", "NoObjects", "../Yard"),
                         test::CaseName());

} // namespace
} // namespace zf::test
