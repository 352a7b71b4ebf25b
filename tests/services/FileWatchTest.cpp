// The designer's file watch: a changed scene file is used at the scene's next load and a changed
// template with it; a broken edit of either is reported and the last clean version is used; with
// the watch off nothing is remembered.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/services/FileWatch.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Label.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

// Points the static asset root at a temporary folder for one test and switches the watch on. Both
// settings outlive a test object, so SetUp keeps the old root and TearDown undoes both; otherwise
// the next test would read from this one's folder.
class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = TextResources::root();
        TextResources::setRoot(assets.path());
        fs::create_directories(assets.path() / "scenes");
        fs::create_directories(assets.path() / "templates");
        // The watch is on for each test by default; a test that needs it off calls
        // FileWatch::reset() first.
        FileWatch::setEnabled(true);
    }
    void TearDown() override {
        FileWatch::reset();
        TextResources::setRoot(previousRoot_);
    }
    /// Writes an asset file with a modification time `later` seconds on, however fast the test runs.
    void write(const std::string& relative, const std::string& text, int later) {
        const fs::path file = assets.path() / relative;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the time is set. Closing it later could overwrite that time.
        std::ofstream(file, std::ios::trunc) << text;
        // Two writes of one test can fall within the same clock tick, so the time is set by hand
        // instead of waiting between writes.
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(later));
    }
    // The text is pasted into the JSON unescaped, so it must hold no quotes or backslashes. The
    // Lamp object carries no text here; what loadYard() reads for it comes from
    // templates/Lamp.json.
    static std::string sceneWithSign(const std::string& text) {
        return R"({"objects": [{"name": "Sign", "components": [{"type": "Label", "text": ")" + text +
               R"("}]}, {"template": "Lamp", "name": "Lamp"}]})";
    }
    static std::string lamp(const std::string& text) {
        return R"({"name": "Lamp", "components": [{"type": "Label", "text": ")" + text + R"("}]})";
    }
    /// Loads the scene "Yard" and answers the texts of its sign and its lamp.
    std::pair<std::string, std::string> loadYard() {
        std::unique_ptr<Scene> scene = SceneFile::loadScene(tw.world(), "Yard");
        // A failed load gives a pair that no test expects, so the comparison fails with a readable
        // text instead of a null access.
        if (!scene) return {"(no scene)", ""};
        // Returns a copy of the text, because the scene is destroyed when loadYard() ends. A
        // missing object or Label reads as "(none)".
        auto text = [&scene](const char* path) {
            GameObject* o = scene->findByPath(path);
            return o && o->getComponent<Label>() ? o->getComponent<Label>()->text : std::string("(none)");
        };
        return {text("Sign"), text("Lamp")};
    }

    TempDir assets;
    TestWorld tw;
    LogCapture log;
    fs::path previousRoot_;
};

TEST_F(FileWatchTest, ASceneAndItsTemplateAreReadAgainAtTheNextLoad) {
    write("scenes/Yard.json", sceneWithSign("one"), 0);
    write("templates/Lamp.json", lamp("dim"), 0);
    EXPECT_EQ(loadYard(), std::make_pair(std::string("one"), std::string("dim")));

    write("scenes/Yard.json", sceneWithSign("two"), 5);
    write("templates/Lamp.json", lamp("bright"), 5);
    EXPECT_EQ(loadYard(), std::make_pair(std::string("two"), std::string("bright")));
    // The world's own template was replaced too, not just the copy placed in the scene.
    EXPECT_EQ(tw->findTemplate("Lamp")->getComponent<Label>()->text, "bright");
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(FileWatchTest, ABrokenEditKeepsTheLastCleanVersion) {
    write("scenes/Yard.json", sceneWithSign("one"), 0);
    write("templates/Lamp.json", lamp("dim"), 0);
    EXPECT_EQ(loadYard(), std::make_pair(std::string("one"), std::string("dim")));

    struct Broken {
        const char* name;
        std::string scene;
        std::string lamp;
    };
    // Grows by 5 with each round, so each version is newer than the one before: the broken edits
    // are written at 5 and 10, the mended one at 15.
    int later = 5;
    // The first pair does not parse at all; the second is valid JSON with a wrongly typed field
    // and an unknown component type. Both must count as broken.
    for (const Broken& c :
         {Broken{"not JSON", R"({"objects": [)", R"({"name": )"},
          Broken{"a bad field",
                 R"({"objects": [{"name": "Sign", "components": [{"type": "Label", "fontSize": "big"}]}]})",
                 R"({"name": "Lamp", "components": [{"type": "NoSuchComponent"}]})"}}) {
        SCOPED_TRACE(c.name);
        // Without this the errors of the first round would satisfy the checks of the second.
        log.clear();
        write("scenes/Yard.json", c.scene, later);
        write("templates/Lamp.json", c.lamp, later);
        later += 5;
        // In the second round the version just before was broken as well, so the fallback must
        // reach back to the last clean one, not to the previous one.
        EXPECT_EQ(loadYard(), std::make_pair(std::string("one"), std::string("dim")));
        EXPECT_TRUE(log.containsError("scenes/Yard.json")) << "the loader's own error";
        EXPECT_TRUE(log.containsError("its last version that loaded cleanly is used"));
        EXPECT_TRUE(log.containsError("the template stays as it was"));
    }
    // Mended: the new version is used.
    write("scenes/Yard.json", sceneWithSign("three"), later);
    write("templates/Lamp.json", lamp("warm"), later);
    EXPECT_EQ(loadYard(), std::make_pair(std::string("three"), std::string("warm")));
}

TEST_F(FileWatchTest, WithTheWatchOffTemplatesAreReadOnce) {
    FileWatch::reset();
    write("scenes/Yard.json", sceneWithSign("one"), 0);
    write("templates/Lamp.json", lamp("dim"), 0);
    EXPECT_EQ(loadYard().second, "dim");
    write("templates/Lamp.json", lamp("bright"), 5);
    // The file on disk is newer and longer, yet the template read at the first load is still used.
    EXPECT_EQ(loadYard().second, "dim");
    EXPECT_FALSE(FileWatch::changed(assets.path() / "templates/Lamp.json"));
}

TEST_F(FileWatchTest, ChangesAreTimeOrSizeAndAFileThatComesOrGoes) {
    const fs::path file = assets.path() / "notes.txt";
    // The file does not exist yet, so what is remembered is its absence; that is why its creation
    // counts as a change below.
    EXPECT_FALSE(FileWatch::changed(file)) << "the first look only remembers";
    write("notes.txt", "a", 0);
    EXPECT_TRUE(FileWatch::changed(file)) << "it appeared";
    // Asking also updates what is remembered, so one change is reported once and a second look
    // without a write is quiet.
    EXPECT_FALSE(FileWatch::changed(file));
    write("notes.txt", "bb", 7);
    EXPECT_TRUE(FileWatch::changed(file));
    fs::remove(file);
    EXPECT_TRUE(FileWatch::changed(file)) << "it vanished";
}

} // namespace
} // namespace zf::test
