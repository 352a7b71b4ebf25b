// The recipe table: bad recipes are named and left out, names without a recipe borrow a family's
// sound (said once), and a name that fits nothing is an error once and plays silently.
#include <gtest/gtest.h>

#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/ClipRecipeTable.h"
#include "platform/core/Log.h"
#include "support/CaseNames.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Feeds small JSON texts to ClipRecipeTable::parse and names to ClipBank, then checks both the
// result and what was logged. Parsing tests build tables of their own. Name lookups go through the
// shared ClipBank::game(), which reports each name once, so a name whose message is counted must
// not have been resolved earlier in the same process. LogCapture has to exist before the call
// whose messages are checked.
struct BadRecipe {
    const char* what;
    const char* recipe;
    const char* error;
};

class BadRecipeTest : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipeTest, IsNamedAndLeftOutWhileTheRestLoads) {
    LogCapture log;
    // Places the recipe under test beside a valid one, giving {"clips": {"good": ..., "bad":
    // ...}}. The good clip shows that one bad entry does not cost the table its other clips.
    const std::string json = std::string(R"({"clips": {"good": {"layers": [{}]}, "bad": )") + GetParam().recipe + "}}";
    const ClipRecipeTable table = ClipRecipeTable::parse(json, "test.json");
    EXPECT_NE(table.find("good"), nullptr);
    EXPECT_EQ(table.find("bad"), nullptr);
    EXPECT_EQ(table.errorCount(), 1);
    // ASSERT because the lines below call front(), which needs at least one error.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("test.json: clip \"bad\"")) << log.errors().front();
    EXPECT_TRUE(log.containsError(GetParam().error)) << log.errors().front();
}

// A layer written as {} is valid and takes defaults, so each row has a single mistake. Layers are
// counted from 1 in messages: in TextForANumber the first layer is fine and the error names layer
// 2.
INSTANTIATE_TEST_SUITE_P(Recipes, BadRecipeTest, ::testing::Values(
    BadRecipe{"NoLayers", R"({"length": 1})", "no \"layers\""},
    BadRecipe{"UnknownSource", R"({"layers": [{"source": "kazoo"}]})", "layer 1: \"source\" is \"kazoo\""},
    BadRecipe{"NegativeLength", R"({"length": -2, "layers": [{}]})", "\"length\" is -2"},
    BadRecipe{"TextForANumber", R"({"layers": [{}, {"decay": "long"}]})", "layer 2: \"decay\" must be a number"},
    BadRecipe{"Typo", R"({"layers": [{"lowpas": 300}]})", "unknown key \"lowpas\""},
    BadRecipe{"BadLoop", R"({"loop": "forever", "layers": [{}]})", "\"loop\" is \"forever\""},
    BadRecipe{"RepeatWithoutLength", R"({"layers": [{"repeat": 3}]})", "need a \"length\""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.what); });

TEST(RecipeTableTest, ATableThatIsNotJsonGivesNoClipsAndOneErrorSayingWhy) {
    struct Row {
        std::string text;
        const char* why;
    };
    // Four ways to fail as a whole: broken syntax, a number too large for a double, nesting 100000
    // deep and a valid document of the wrong type. The deep one must be refused by a limit, since
    // a parser that recursed without one could exhaust the stack.
    const Row rows[] = {
        {"{ not json", "line 1, column 4"},
        {R"({"clips": {"shot": {"length": 1e999, "layers": [{}]}}})", "number overflow parsing '1e999'"},
        {R"({"clips": {"shot": )" + std::string(100000, '[') + std::string(100000, ']') + "}}", "nest deeper than"},
        {"[1]", "not a JSON object"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        LogCapture log;
        const ClipRecipeTable table = ClipRecipeTable::parse(row.text, "broken.json");
        EXPECT_TRUE(table.recipes().empty());
        // The whole document counts as one error, however many clips it might have held.
        EXPECT_EQ(table.errorCount(), 1);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.containsError("broken.json")) << log.errors().front();
        EXPECT_TRUE(log.containsError(row.why)) << log.errors().front();
    }
}

TEST(RecipeTableTest, AFamilyNeedsAClipThatExists) {
    LogCapture log;
    const ClipRecipeTable table = ClipRecipeTable::parse(
        R"({"clips": {"bang": {"layers": [{}]}}, "families": [{"words": ["shot"], "clip": "nope"}, {"words": ["Boom"], "clip": "bang"}]})",
        "f.json");
    // Families are counted from 1, like layers. This one is left out of the table, which is why
    // pistol_shot finds no family at the end even though "shot" was one of its words.
    EXPECT_TRUE(log.containsError("family 1: its clip \"nope\" has no recipe"));
    ASSERT_NE(table.familyOf("BIG_BOOM_2"), nullptr) << "words match in any case";
    EXPECT_EQ(table.familyOf("BIG_BOOM_2")->clip, "bang");
    EXPECT_EQ(table.familyOf("pistol_shot"), nullptr);
}

struct Borrowed {
    const char* name;
    const char* soundsLike;
};

class FamilyTest : public ::testing::TestWithParam<Borrowed> {};

TEST_P(FamilyTest, ANameWithoutARecipeBorrowsItsFamilysSound) {
    ClipBank& bank = ClipBank::game();
    // If the name had its own recipe, resolve would return that and the borrowing would go
    // untested. Adding a recipe for one of these names means removing its row.
    ASSERT_EQ(bank.find(GetParam().name), nullptr) << "the name has a recipe of its own";
    LogCapture log;
    const SynthClip* clip = bank.resolve(GetParam().name);
    ASSERT_NE(clip, nullptr);
    // The clip keeps its own name, not the one asked for, which shows whose sound was borrowed.
    EXPECT_EQ(clip->name, GetParam().soundsLike);
    // Comes after resolve, so the length is read once the borrowing has been settled. Sources
    // without a device depend on it for their timing.
    EXPECT_FLOAT_EQ(AudioClips::length(GetParam().name), clip->lengthSeconds()) << "timed like its family";
    // The same pointer, not an equal copy: asking again must not synthesize the sound a second
    // time.
    EXPECT_EQ(bank.resolve(GetParam().name), clip);
    EXPECT_EQ(log.lines().size(), 1u) << "said once";
    EXPECT_TRUE(log.errors().empty());
}

// Many names contain words that could suit several families, and these rows pin down which one
// wins. "sawnoff_shotgun_fire" is a shot, "shotgun_shell_drop" a casing and "reload_shotgun_shell"
// a reload; "dry_fire_click" is the empty click despite its "fire". Run them after changing the
// words or order of the families.
INSTANTIATE_TEST_SUITE_P(
    Names, FamilyTest,
    ::testing::Values(Borrowed{"ak47_shot", "rifle_shot"}, Borrowed{"Colt_Pistol_Fire", "pistol_shot"},
                      Borrowed{"sawnoff_shotgun_fire", "shotgun_shot"}, Borrowed{"rpg_launch", "rocket_launch"},
                      Borrowed{"grenade_explosion", "explosion"}, Borrowed{"flamethrower_loop", "flame_loop"},
                      Borrowed{"grenade_bounce_metal_2", "grenade_bounce_metal"},
                      Borrowed{"frag_bounce", "grenade_bounce_concrete"}, Borrowed{"smg_reload", "reload"},
                      Borrowed{"dry_fire_click", "empty_click"}, Borrowed{"shotgun_shell_drop", "shell_casing"},
                      Borrowed{"bullet_impact_wood", "impact_wood"}, Borrowed{"hit_flesh_3", "impact_flesh"},
                      Borrowed{"zombie_moan_9", "zombie_moan_1"}, Borrowed{"zombie_step_3", "zombie_step_1"},
                      Borrowed{"Footstep07", "Footstep01"}, Borrowed{"geiger_extreme", "geiger_medium"},
                      Borrowed{"flashbang_tinnitus", "flashbang_ring"}, Borrowed{"ammo_pickup", "pickup"},
                      Borrowed{"knife_swing", "whoosh"}, Borrowed{"game_theme", "menu_music"},
                      Borrowed{"marksman_shot_01", "sniper_shot"}, Borrowed{"grenade_wood_1", "grenade_bounce_wood"},
                      Borrowed{"casing_bounce_02", "casing"}, Borrowed{"reload_shotgun_shell", "reload"}),
    test::CaseName());

TEST(RecipeTableTest, ANameThatFitsNoFamilyIsAnErrorOnceAndSilent) {
    LogCapture log;
    EXPECT_EQ(ClipBank::game().resolve("xyzzy"), nullptr);
    // Asked twice on purpose: the second call must return null again without adding another error.
    EXPECT_EQ(ClipBank::game().resolve("xyzzy"), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("\"xyzzy\""));
    EXPECT_EQ(AudioClips::length("xyzzy"), 0.0f);
}

TEST(RecipeTableTest, ALengthTheGameSetItselfStaysWhateverIsSynthesized) {
    // A length given through add wins over the 2 s in the recipe below. The registry is reached
    // through static calls and may outlive this test, so the name should be one that no other test
    // or recipe uses.
    AudioClips::add("test_only_nail", 0.123f);
    ClipRecipeTable table = ClipRecipeTable::parse(R"({"clips": {"test_only_nail": {"length": 2, "layers": [{}]}}})", "n.json");
    ClipBank bank(std::move(table), true);
    EXPECT_FLOAT_EQ(AudioClips::length("test_only_nail"), 0.123f);
    // For a name with no length set beforehand, the synthesized one is taken; only an earlier add
    // blocks it.
    AudioClips::addSynthesized("fresh_clip", 0.5f);
    EXPECT_FLOAT_EQ(AudioClips::length("fresh_clip"), 0.5f);
}

} // namespace
} // namespace zf::test
