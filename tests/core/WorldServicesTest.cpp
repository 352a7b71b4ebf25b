// What a World is given from outside: the source of its scenes and templates, and the store of
// the saved progress; and what it does without them.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// Scenes of one object each, named after the scene, and empty templates; counts the loads.
class MadeInCode final : public SceneSource {
public:
    // Null tells the world that the load failed. The counter goes up before that check, so failed
    // loads are counted too.
    std::unique_ptr<Scene> loadScene(World& world, const std::string& name) override {
        ++sceneLoads;
        if (name == "Missing") return nullptr;
        auto scene = std::make_unique<Scene>(name);
        // The object is put straight into the new scene, which is not the world's active one while
        // it is being loaded.
        world.createStaged(*scene, name + "Root");
        return scene;
    }
    GameObject* loadTemplate(World& world, const std::string& name) override {
        ++templateLoads;
        // The world's template scene owns the object; the returned pointer is only a reference to
        // it.
        return &world.createStaged(world.templateScene(), name);
    }
    int sceneLoads = 0;
    int templateLoads = 0;
};

/// Points the user's data folder at a folder of its own while it lives.
class UserDataFolder {
public:
    // The environment belongs to the whole process, so the old value is kept. The optional tells a
    // variable that was not set from one that was set to an empty text.
    UserDataFolder() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        ::setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    }
    // Runs before dir_ is destroyed, so the variable no longer points at the folder when the
    // folder goes.
    ~UserDataFolder() {
        if (previous_) ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    bool empty() const { return std::filesystem::is_empty(dir_.path()); }

private:
    TempDir dir_;
    std::optional<std::string> previous_;
};

TEST(WorldServices, ScenesAndTemplatesComeFromTheSourceItWasGiven) {
    WorldServices services;
    auto source = std::make_unique<MadeInCode>();
    // Taken before the source is moved away. Moving the unique_ptr does not move the object, so
    // the counters can be read as long as the world lives.
    MadeInCode& made = *source;
    services.scenes = std::move(source);
    World world({}, std::move(services));
    ASSERT_TRUE(world.loadSceneNow("Yard"));
    EXPECT_NE(world.find("YardRoot"), nullptr);
    EXPECT_FALSE(world.loadSceneNow("Missing"));
    EXPECT_NE(world.find("YardRoot"), nullptr) << "a failed load leaves the scene";
    GameObject* shell = world.findTemplate("Shell");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(world.findTemplate("Shell"), shell) << "a template is loaded once";
    // Yard and Missing make two scene loads; the second lookup of Shell was answered without
    // asking the source.
    EXPECT_EQ(made.sceneLoads, 2);
    EXPECT_EQ(made.templateLoads, 1);
}

TEST(WorldServices, WithoutASceneSourceEveryLoadFailsWithAnError) {
    LogCapture log;
    // No services are given, yet the world must still create scenes and objects made in code.
    World world;
    world.createScene("Here");
    world.createObject("Stays");
    EXPECT_FALSE(world.loadSceneNow("Yard"));
    EXPECT_TRUE(log.containsError("no scene source"));
    EXPECT_NE(world.find("Stays"), nullptr);
    EXPECT_EQ(world.findTemplate("Shell"), nullptr);
    EXPECT_TRUE(log.containsError("template \"Shell\""));
}

TEST(WorldServices, TheProgressGoesToTheStoreItWasGiven) {
    TempDir saves;
    WorldServices services;
    services.preferences = std::make_unique<Preferences>(saves.path() / "progress.db");
    // services is moved from below, so the address is noted first, to show that the world uses
    // this very store and not a copy.
    const Preferences* given = services.preferences.get();
    {
        // The world ends with this block and takes its store with it, so the value read afterwards
        // comes from the file and not from the memory of the first store.
        World world({}, std::move(services));
        EXPECT_EQ(&world.preferences(), given);
        world.preferences().setInt("PlayerMoney", 700);
    }
    EXPECT_EQ(Preferences(saves.path() / "progress.db").getInt("PlayerMoney"), 700);
}

TEST(WorldServices, WithoutAStoreTheProgressStaysInMemoryAndTheUsersFolderIsLeftAlone) {
    // Must come before the world, so that a data folder looked up while the world is made would be
    // this empty one.
    UserDataFolder user;
    World world;
    Preferences& prefs = world.preferences();
    prefs.setInt("PlayerMoney", 700);
    EXPECT_EQ(prefs.getInt("PlayerMoney"), 700);
    EXPECT_FALSE(prefs.persistent());
    // The folder is looked at after a value was set and read, so a store file made on first use
    // would be noticed as well.
    EXPECT_TRUE(user.empty());
}

} // namespace
} // namespace zf::test
