// Every template with a label, copied into a Chinese run: its fixed labels show Chinese (the
// shop rows through Translate as the lists build them, the door signs through their variants).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "localisation/Translate.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMesh.h"
#include "support/GameProcess.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

// Two ASCII letters side by side count as a word: "x5" passes, "HP 5" does not. The cast matters
// because isalpha is undefined for negative values, which the bytes of UTF-8 Chinese can be where
// char is signed.
bool hasLatinWord(const std::string& text) {
    // Written as i + 1 < size because size() - 1 would wrap around on an empty text.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i])) && std::isalpha(static_cast<unsigned char>(text[i + 1])))
            return true;
    return false;
}

// Walks depth first, parent before children; an object carrying both components adds two entries
// under the same path.
void collectTexts(GameObject& object, std::vector<std::pair<std::string, std::string>>& out) {
    if (auto* label = object.getComponent<Label>()) out.emplace_back(object.path(), label->text);
    if (auto* mesh = object.getComponent<TextMesh>()) out.emplace_back(object.path(), mesh->text);
    for (Transform* child : object.transform().children()) collectTexts(child->gameObject(), out);
}

struct TemplateLabelsTest : ::testing::Test {
    void SetUp() override {
        Log::setConsoleEnabled(false);
        LanguageManager::ResetForTests();
        Translate::ResetForTests();
        // Has to be set before the test loads its scene, which expects MultiLanguages::Language to
        // be "cn" one frame later.
        LanguageManager::runLanguage = "cn";
    }
    // These statics outlive the fixture, so without this a later test in the same process could
    // start out in Chinese.
    void TearDown() override {
        LanguageManager::ResetForTests();
        Translate::ResetForTests();
        MultiLanguages::Language = "en";
    }
    test::TestWorld tw;
};

TEST_F(TemplateLabelsTest, EveryTemplatesFixedLabelsShowChineseInAChineseRun) {
    tw->replaceScenes(SceneFile::parseScene(tw.world(), "Test", R"({ "objects": [
        { "name": "LanguageManager", "components": [ { "type": "LanguageManager" } ] },
        { "name": "Translate", "components": [ { "type": "Translate" } ] },
        { "name": "Canvas" } ] })",
                                            "test scene"));
    tw.frames(1);
    Translate* translate = tw->findObjectOfType<Translate>(true);
    ASSERT_NE(translate, nullptr);
    ASSERT_EQ(MultiLanguages::Language, "cn");

    int templatesWithText = 0;
    for (const auto& entry : fs::directory_iterator(TextResources::root() / "templates")) {
        const std::string file = test::readFile(entry.path());
        // A cheap search of the raw file for the quoted type names, sparing templates without text
        // the copying.
        if (file.find("\"Label\"") == std::string::npos && file.find("\"TextMesh\"") == std::string::npos) continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        GameObject* pattern = tw->findTemplate(name);
        ASSERT_NE(pattern, nullptr);
        GameObject& copy = tw->instantiate(*pattern, &tw->find("Canvas")->transform());
        translate->TranslateShopRow(copy); // as a shop list does with each new row
        translate->TranslateAll();         // as a scene load does with the screens it brings
        ++templatesWithText;
        std::vector<std::pair<std::string, std::string>> texts;
        // Read only after both translation passes, since either may supply a label's final text.
        collectTexts(copy, texts);
        // EXPECT rather than ASSERT, so one run lists every untranslated label. The exemption
        // needs the whole text to match: "ZEDFENCE 2" would fail.
        for (const auto& [path, text] : texts)
            EXPECT_TRUE(!hasLatinWord(text) || text == "ZEDFENCE") << path << " shows \"" << text << "\"";
    }
    // Keeps the test from passing emptily when the loop finds few or no templates with text.
    EXPECT_GE(templatesWithText, 5);
}

} // namespace
} // namespace zf
