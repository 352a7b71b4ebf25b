// The interface font: every code point of every language's texts is in the atlas when Noto
// Sans CJK is installed, only those beyond ASCII, and a missing font falls back to Latin.
#include <fstream>

#include <gtest/gtest.h>

#include "localisation/MultiLanguages.h"
#include "platform/core/Log.h"
#include "platform/ui/FontAtlas.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// Every text of the game in every language, and the languages' own names.
std::vector<std::string> allGameTexts() {
    // SetLanguage changes the language for the whole process, so the current one is kept here and
    // put back after the loop; otherwise later tests would run in the last language.
    const std::string language = MultiLanguages::Language;
    std::vector<std::string> texts = MultiLanguages::GetLanguages();
    for (int32_t i = 0; i < MultiLanguages::LanguageCount; ++i) {
        MultiLanguages::SetLanguage(i);
        for (std::string_view key : MultiLanguages::Keys()) texts.push_back(MultiLanguages::Text(key));
    }
    MultiLanguages::Language = language;
    return texts;
}

// With the system search off, the result depends on the given path and not on the fonts installed.
// faceIndex chooses a face in a file that holds several.
FontAtlas::Settings fontFileOnly(std::string path, int faceIndex = 0) {
    FontAtlas::Settings settings;
    settings.searchSystemFonts = false;
    settings.fontPath = std::move(path);
    settings.fontIndex = faceIndex;
    return settings;
}

std::string describe(const std::u32string& codePoints) {
    std::string out;
    for (char32_t c : codePoints) out += "U+" + std::to_string(static_cast<uint32_t>(c)) + " ";
    return out;
}

// Skips its tests where no system font is found. The log capture is a member, so it is already
// listening when a test makes its atlas.
class FontAtlasCjkTest : public ::testing::Test {
protected:
    void SetUp() override {
        int face = 0;
        // The call also writes the face index into its argument; only the path is kept here, so a
        // test that needs the index asks again.
        systemFont = FontAtlas::findSystemFont(face);
        if (systemFont.empty())
            GTEST_SKIP() << "Noto Sans CJK is not installed (Debian: fonts-noto-cjk, which scripts/setup installs); "
                            "the atlas cannot hold Chinese, Japanese or Korean without it";
    }
    std::string systemFont;
    LogCapture log;
};

TEST_F(FontAtlasCjkTest, HoldsEveryCodePointOfEveryLanguagesTexts) {
    FontAtlas atlas;
    const std::vector<std::string> texts = allGameTexts();
    // Adding texts only collects code points; build() bakes them, so the checks for missing glyphs
    // come after it.
    atlas.addTexts(texts);
    atlas.build();
    // Matching the system font's path shows that the atlas did not fall back to the built-in font.
    EXPECT_EQ(atlas.fontFile(), systemFont);
    EXPECT_TRUE(log.errors().empty());
    for (const std::string& text : texts)
        EXPECT_TRUE(atlas.missingGlyphs(text).empty()) << text << ": " << describe(atlas.missingGlyphs(text));
    EXPECT_TRUE(atlas.missingGlyphs("Wave: 12 $350 ?!").empty()) << "ASCII is always there";
}

TEST_F(FontAtlasCjkTest, HoldsOnlyTheCodePointsOfItsTexts) {
    FontAtlas atlas;
    atlas.addText("开始游戏");
    atlas.build();
    EXPECT_TRUE(atlas.missingGlyphs("游戏").empty());
    // The answer lists just the missing code points: of the two asked for, the second came with
    // the first text and is left out.
    EXPECT_EQ(atlas.missingGlyphs("龍游"), U"龍") << "a character of no text stays out";
    // Read before the second build, which must raise it.
    int generation = atlas.generation();
    atlas.addText("龍");
    EXPECT_TRUE(atlas.needsBuild());
    atlas.build();
    EXPECT_GT(atlas.generation(), generation) << "new texts bake a new atlas";
    EXPECT_TRUE(atlas.missingGlyphs("龍").empty());
    // Both characters were in the first text, so the set of code points does not grow. This also
    // shows that the second build kept the earlier ones.
    atlas.addText("游戏");
    EXPECT_FALSE(atlas.needsBuild()) << "no new code points, no new bake";
}

TEST_F(FontAtlasCjkTest, TheFontPathSettingServesWhereFontconfigIsNotAsked) {
    int face = 0;
    // Asked again for the face index, because the path alone would select face 0 of the file.
    FontAtlas::findSystemFont(face);
    FontAtlas atlas{fontFileOnly(systemFont, face)};
    atlas.addText("게임을 시작하다");
    atlas.build();
    EXPECT_EQ(atlas.fontFile(), systemFont);
    EXPECT_TRUE(atlas.missingGlyphs("게임을 시작하다").empty());
}

// Runs three ways of having no usable font through the same steps, with the system search off so
// that an installed font cannot rescue them.
TEST(FontAtlasTest, WithoutAUsableFontTheBuiltInOneDrawsLatinAndOneErrorSaysWhy) {
    TempDir dir;
    const std::string notAFont = (dir.path() / "notes.ttf").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before an
    // atlas opens it.
    std::ofstream(notAFont) << "not a font";
    const struct {
        const char* what;
        std::string fontPath;
    } cases[] = {
        {"no font path", ""},
        {"a path to nothing", (dir.path() / "missing.otf").string()},
        {"a file that is not a font", notAFont},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one error belongs to this case alone.
        LogCapture log;
        FontAtlas atlas{fontFileOnly(c.fontPath)};
        atlas.addText("开始游戏");
        atlas.build();
        // The Cyrillic text brings new code points and a second build. The error count must still
        // be one, so the failure is reported once for the atlas and not once for each build.
        atlas.addText("Русский");
        atlas.build();
        EXPECT_EQ(log.errors().size(), 1u) << c.what;
        EXPECT_TRUE(atlas.fontFile().empty()) << c.what;
        // A null font ends the whole test here, remaining cases included, before the glyph checks.
        ASSERT_NE(atlas.font(), nullptr) << c.what;
        // The line break in this text must not count as a missing glyph.
        EXPECT_TRUE(atlas.missingGlyphs("Start game: 3\n").empty()) << c.what;
        EXPECT_EQ(atlas.missingGlyphs("开始"), U"开始") << c.what;
    }
}

} // namespace
} // namespace zf::test
