/*
 * Checks how a resource name without an extension becomes the text of a file under the asset root,
 * and what happens when it can't. Each test gets a new temporary folder with the root set to its
 * "assets" subfolder, writes files there and loads them by name. A missing resource gives nullopt
 * silently, while a refused name gives nullopt and a logged error. The root is static, so it is
 * saved before each test and restored afterwards.
 */
#include "platform/services/TextResources.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using zf::TextResources;

namespace {

class TextResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X's in place with the name it made.
        char pattern[] = "/tmp/zf-text-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // One level below dir, so a test can put a file outside the asset folder that is still
        // removed with the rest.
        root = dir / "assets";
        fs::create_directories(root);
        previousRoot = TextResources::root();
        TextResources::setRoot(root);
    }
    void TearDown() override {
        TextResources::setRoot(previousRoot);
        std::error_code ec;
        // With an error code remove_all doesn't throw, so a failed cleanup doesn't fail the test.
        fs::remove_all(dir, ec);
    }
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path dir, root, previousRoot;
    zf::LogCapture log;
};

TEST_F(TextResourcesTest, FindsTheFirstExtensionInOrder) {
    // The pairs fix the order between them: txt before json here, xml before txt below.
    write(root / "both.txt", "from txt");
    write(root / "both.json", "from json");
    write(root / "all.xml", "<from-xml/>");
    write(root / "all.txt", "from txt");
    write(root / "only.json", "{\"a\": 1}");
    write(root / "scenes" / "GameScene.json", "{}");
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    write(root / "binary.txt", std::string("a\0b\r\n", 5));

    EXPECT_EQ(TextResources::load("both"), "from txt");
    EXPECT_EQ(TextResources::load("all"), "<from-xml/>");
    EXPECT_EQ(TextResources::load("only"), "{\"a\": 1}");
    EXPECT_EQ(TextResources::load("scenes/GameScene"), "{}");
    EXPECT_EQ(TextResources::load("binary"), std::string("a\0b\r\n", 5)) << "bytes come back unchanged";
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TextResourcesTest, MissingResourceIsNulloptWithoutError) {
    write(root / "other.ini", "wrong extension");
    write(root / "folder.xml" / "x.txt", "a folder named like a resource");
    EXPECT_EQ(TextResources::load("absent"), std::nullopt);
    EXPECT_EQ(TextResources::load("other"), std::nullopt);
    EXPECT_EQ(TextResources::load("folder"), std::nullopt);
    EXPECT_TRUE(log.errors().empty()) << "the caller decides whether a missing resource is an error";
}

TEST_F(TextResourcesTest, NamesThatLeaveTheAssetFolderAreRefused) {
    write(dir / "secret.txt", "outside the assets");
    for (const std::string& name : {(dir / "secret").string(), std::string("../secret"),
                                   std::string("scenes/../../secret"), std::string("..")}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(TextResources::load(name), std::nullopt);
        EXPECT_TRUE(log.containsError("refused")) << "a refused name is logged";
    }
    log.clear();
    EXPECT_EQ(TextResources::load(""), std::nullopt);
    EXPECT_FALSE(log.errors().empty());
}

TEST_F(TextResourcesTest, DefaultRootPrefersTheEnvironment) {
    const char* saved = std::getenv("ZEDFENCE_ASSETS");
    // Copied, because setenv and unsetenv may invalidate the pointer getenv returned.
    const std::string savedValue = saved ? saved : "";

    setenv("ZEDFENCE_ASSETS", root.c_str(), 1);
    EXPECT_EQ(TextResources::defaultRoot(nullptr), root);

    // Without the variable and with no assets beside the test program: ./assets.
    unsetenv("ZEDFENCE_ASSETS");
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    // Assets beside the test program would be found first, so the fallback can be checked only
    // without them.
    if (!fs::exists(exeDir / "assets")) {
        EXPECT_EQ(TextResources::defaultRoot("/nowhere/zedfence"), dir / "assets");
    }
    // Leaves the temporary folder before TearDown deletes it.
    fs::current_path(cwd);

    if (saved) setenv("ZEDFENCE_ASSETS", savedValue.c_str(), 1);
}

} // namespace
