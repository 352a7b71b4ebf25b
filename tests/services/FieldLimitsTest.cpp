// Declared limits of number fields: a scene value outside them is a load error naming the file,
// the object and the field, and the field keeps its default; a field that clamps takes the
// nearest limit with a warning; values at the limits load quietly.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "flow/GameplayManager.h"
#include "items/ItemData.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/services/SceneFile.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"
#include "zombies/EnemySpawner.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

using test::PrintTo;

/// Loads one object named "Thing" with one component and returns the scene.
std::unique_ptr<Scene> loadThing(TestWorld& tw, const std::string& component) {
    // The component's JSON is pasted in unchanged, so it must be one complete object. The text is
    // parsed from memory; "limits.json" serves only as the file name that the error lines begin
    // with. The caller owns the returned scene and has to keep it for as long as it reads the
    // object.
    const std::string text =
        R"({"objects": [{"name": "Thing", "components": [)" + component + "]}]}";
    return SceneFile::parseScene(tw.world(), "Limits", text, "limits.json");
}

// One scene value that the loader must refuse, with the error expected for it and a way to read
// the field back. The reader is a plain function pointer, so the lambdas in the table cannot
// capture anything. Whole-number fields are converted to float so that a single type serves all
// the cases.
struct OutOfRange {
    const char* name;
    const char* component; ///< the component's JSON with one value outside its field's limits
    const char* fragment;  ///< what the error line names after the file
    /// The field's value after the load: still its default.
    float (*valueAfter)(GameObject&);
    float defaultValue;
};

class OutOfRangeTest : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(OutOfRangeTest, IsALoadErrorNamingFileObjectAndFieldAndKeepsTheDefault) {
    const OutOfRange& c = GetParam();
    TestWorld tw;
    LogCapture log;
    SceneFile::resetErrorCount();
    auto scene = loadThing(tw, c.component);
    // A refused value does not fail the load: the scene and its object still exist, and only the
    // field is left alone.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 1);
    // The text before the fragment ends inside the quoted object name, and each fragment begins
    // with the component type and closes the quote. For SpawnLevelZero the two join to:
    // limits.json: object "Thing [EnemySpawner]": field "spawnLevel": 0 is outside. Several
    // fragments stop there, so part of the line is enough to match.
    EXPECT_TRUE(log.containsError(std::string("limits.json: object \"Thing [") + c.fragment))
        << (log.errors().empty() ? "no error" : log.errors().front());
    GameObject* thing = scene->findByPath("Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_FLOAT_EQ(c.valueAfter(*thing), c.defaultValue);
}

// Nested fields are named by their path, and list entries count from 0, so levels[1] is the second
// area; it stays in the list with its default price while the valid first entry causes no error.
// ShortcutSlotSeven ends with 0, although the allowed values run from 1 to 6: the limits apply to
// values given in the scene, and a default may lie outside them.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, OutOfRangeTest,
    ::testing::Values(
        OutOfRange{"NegativeFindRadius", R"({"type": "SmartZombieAI", "findRadius": -1})",
                   "SmartZombieAI]\": field \"findRadius\": -1 is outside the allowed values (at least 0)",
                   [](GameObject& o) { return o.getComponent<SmartZombieAI>()->findRadius; }, 10},
        OutOfRange{"UnknownZombieKind", R"({"type": "SmartZombieAI", "zombieType": 13})",
                   "SmartZombieAI]\": field \"zombieType\": 13 is outside the allowed values (from 0 to 12)",
                   [](GameObject& o) { return float(o.getComponent<SmartZombieAI>()->zombieType); }, 0},
        OutOfRange{"SpawnLevelAboveThree", R"({"type": "EnemySpawner", "spawnLevel": 4})",
                   "EnemySpawner]\": field \"spawnLevel\": 4 is outside",
                   [](GameObject& o) { return float(o.getComponent<EnemySpawner>()->spawnLevel); }, 1},
        OutOfRange{"SpawnLevelZero", R"({"type": "EnemySpawner", "spawnLevel": 0})",
                   "EnemySpawner]\": field \"spawnLevel\": 0 is outside",
                   [](GameObject& o) { return float(o.getComponent<EnemySpawner>()->spawnLevel); }, 1},
        OutOfRange{"NegativeFireRateInARecord",
                   R"({"type": "ArmControllerScript", "shootSettings": {"fireRate": -600}})",
                   "ArmControllerScript]\": field \"shootSettings.fireRate\": -600 is outside",
                   [](GameObject& o) { return o.getComponent<ArmControllerScript>()->ShootSettings.fireRate; }, 0},
        OutOfRange{"NegativeAreaPriceInAList",
                   R"({"type": "GameplayManager", "levels": [{"levelCost": 100}, {"levelCost": -5}]})",
                   "GameplayManager]\": field \"levels[1].levelCost\": -5 is outside",
                   [](GameObject& o) { return float(o.getComponent<GameplayManager>()->levels.at(1).levelCost); }, 0},
        OutOfRange{"ShortcutSlotSeven", R"({"type": "ItemData", "availableShortcut": 7})",
                   "ItemData]\": field \"availableShortcut\": 7 is outside the allowed values (from 1 to 6)",
                   [](GameObject& o) { return float(o.getComponent<ItemData>()->availableShortcut); }, 0},
        OutOfRange{"NegativeFriction", R"({"type": "BoxCollider", "friction": -0.5})",
                   "BoxCollider]\": field \"friction\": -0.5 is outside the allowed values (at least 0)",
                   [](GameObject& o) { return o.getComponent<Collider>()->friction; }, Collider::kDefaultFriction},
        OutOfRange{"RestitutionAboveOne", R"({"type": "SphereCollider", "restitution": 1.5})",
                   "SphereCollider]\": field \"restitution\": 1.5 is outside the allowed values (from 0 to 1)",
                   [](GameObject& o) { return o.getComponent<Collider>()->restitution; }, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FieldLimits, ValuesAtTheLimitsLoadWithoutAnError) {
    TestWorld tw;
    LogCapture log;
    SceneFile::resetErrorCount();
    // Each value sits exactly on a limit, such as 12 for a kind that may be 0 to 12 and 3 for the
    // highest spawn level, so a comparison that left out the limit itself would fail here.
    auto scene = SceneFile::parseScene(tw.world(), "Limits", R"({"objects": [
        {"name": "Zombie", "components": [{"type": "SmartZombieAI", "findRadius": 0, "zombieType": 12}]},
        {"name": "Spawn", "components": [{"type": "EnemySpawner", "spawnLevel": 3, "timeSpawn": 0}]},
        {"name": "Gun", "components": [{"type": "ArmControllerScript", "shootSettings": {"accuracyMin": 0, "accuracyAimed": 1}}]}
    ]})", "limits.json");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    // Clamping warnings are found in this same list although they do not raise the error count. An
    // empty list therefore also shows that the accuracies 0 and 1 were taken as they are and not
    // clamped.
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(scene->findByPath("Zombie")->getComponent<SmartZombieAI>()->zombieType, 12);
    EXPECT_EQ(scene->findByPath("Spawn")->getComponent<EnemySpawner>()->spawnLevel, 3);
    EXPECT_FLOAT_EQ(scene->findByPath("Gun")->getComponent<ArmControllerScript>()->ShootSettings.accuracyAimed, 1);
}

TEST(FieldLimits, AClampingFieldTakesTheNearestLimitWithAWarning) {
    TestWorld tw;
    LogCapture log;
    SceneFile::resetErrorCount();
    // Goes past both ends at once: 1.5 is lowered to 1 and -0.25 is raised to 0. Fields that do
    // not clamp would have kept their defaults and counted as errors.
    auto scene = loadThing(tw, R"({"type": "ArmControllerScript", "shootSettings": {"accuracyAimed": 1.5, "accuracyMin": -0.25}})");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << "a clamped value is no load error";
    const auto& shoot = scene->findByPath("Thing")->getComponent<ArmControllerScript>()->ShootSettings;
    EXPECT_FLOAT_EQ(shoot.accuracyAimed, 1);
    EXPECT_FLOAT_EQ(shoot.accuracyMin, 0);
    // The warning names the value that is used in the end as well as the refused one, so whoever
    // wrote the scene can see what the game runs with.
    EXPECT_TRUE(log.containsError("warning: field \"shootSettings.accuracyAimed\": 1.5 is outside the allowed values "
                                  "(from 0 to 1); 1 is used"))
        << (log.errors().empty() ? "no warning" : log.errors().front());
    EXPECT_TRUE(log.containsError("field \"shootSettings.accuracyMin\": -0.25 is outside"));
}

} // namespace
} // namespace zf::test
