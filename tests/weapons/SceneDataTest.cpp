// A weapon as a level sets it up: every settings record read from a scene file by its
// scene names.
#include "WeaponFixture.h"

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/services/SceneFile.h"

namespace zf::test {
namespace {

// The scene uses names such as "meleeSettings" for the record MeleeSettings. The text goes through
// the scene parser, and the fields are then compared with the objects found by path, which covers
// plain values, lists, references and defaults together.
TEST(WeaponSceneData, SettingsRecordsAreReadByTheirSceneNames) {
    TestWorld tw;
    LogCapture log;
    // The count belongs to SceneFile itself and not to this scene, so errors from an earlier parse
    // would otherwise be counted here.
    SceneFile::resetErrorCount();
    // Spawn is listed after the component that refers to it, so a path has to resolve even when
    // its target comes later in the text.
    const auto objects = nlohmann::json::parse(R"([
      {"name": "Pistol", "active": false, "components": [
        {"type": "AudioSource"},
        {"type": "ArmControllerScript", "damage": 25, "maxAmmoInMag": 12,
         "meleeSettings": {"hitDistance": 1.5},
         "shootSettings": {"automaticFire": true, "fireRate": 750, "pellets": 8, "projectile": "Pistol/Spawn"},
         "reloadSettings": {"usesInsert": true, "bulletInMag": ["Pistol/Spawn"]},
         "impactTags": {"dirtImpactTag": "Wall"},
         "components": {"useMuzzleflash": true, "muzzleflashSideSprites": ["a", "b"], "weaponTrail": "Pistol/Spawn"},
         "templates": {"woodImpactTemplate": "Pistol/Spawn"},
         "spawnpoints": {"bulletSpawnPoint": "Pistol/Spawn", "casingSpawnPoints": ["Pistol/Spawn", "Pistol"]},
         "audioClips": {"mainAudioSource": "Pistol", "shootSound": ["bang"], "reloadSound": "clack"}}],
       "children": [{"name": "Spawn"}]}
    ])");
    auto scene = SceneFile::parseScene(tw.world(), "Range", nlohmann::json{{"objects", objects}}.dump(), "range.json");
    ASSERT_NE(scene, nullptr);
    // The first logged error is added to the failure message, so a bad field can be found without
    // running the test again.
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    GameObject* pistol = scene->findByPath("Pistol");
    GameObject* spawn = scene->findByPath("Pistol/Spawn");
    ASSERT_NE(pistol, nullptr);
    auto* arm = pistol->getComponent<ArmControllerScript>();
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->damage, 25);
    EXPECT_EQ(arm->maxAmmoInMag, 12);
    EXPECT_FLOAT_EQ(arm->MeleeSettings.hitDistance, 1.5f);
    // The record was given with hitDistance alone. A partly filled record has to keep its other
    // defaults, here the radius of 2.
    EXPECT_FLOAT_EQ(arm->MeleeSettings.hitRadius, 2) << "defaults stay";
    EXPECT_TRUE(arm->ShootSettings.automaticFire);
    EXPECT_FLOAT_EQ(arm->ShootSettings.fireRate, 750);
    EXPECT_EQ(arm->ShootSettings.pellets, 8);
    EXPECT_FLOAT_EQ(arm->ShootSettings.accuracyAimed, 0.99f);
    // A path in the scene ends up as a pointer to the very object, so it is compared with the one
    // found by the same path.
    EXPECT_EQ(arm->ShootSettings.projectile, spawn);
    EXPECT_TRUE(arm->ReloadSettings.usesInsert);
    EXPECT_EQ(arm->ReloadSettings.bulletInMag, std::vector<GameObject*>{spawn});
    EXPECT_EQ(arm->ImpactTags.dirtImpactTag, "Wall");
    // One tag of this record was replaced in the scene and this one was not, so it keeps its
    // default.
    EXPECT_EQ(arm->ImpactTags.enemyImpactStaticTag, "Enemy (Static)");
    EXPECT_TRUE(arm->Components.useMuzzleflash);
    EXPECT_EQ(arm->Components.muzzleflashSideSprites, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(arm->Components.weaponTrail, spawn);
    EXPECT_EQ(arm->Templates.woodImpactTemplate, spawn);
    EXPECT_EQ(arm->Spawnpoints.bulletSpawnPoint, spawn);
    // The list keeps the order of the scene, and it may name the weapon itself.
    EXPECT_EQ(arm->Spawnpoints.casingSpawnPoints, (std::vector<GameObject*>{spawn, pistol}));
    // The same text "Pistol" gives a GameObject in the list above and an AudioSource here: the
    // type of the field decides what the path resolves to.
    EXPECT_EQ(arm->AudioClips.mainAudioSource, pistol->getComponent<AudioSource>());
    EXPECT_EQ(arm->AudioClips.shootSound, std::vector<std::string>{"bang"});
    EXPECT_EQ(arm->AudioClips.reloadSound, "clack");
}

} // namespace
} // namespace zf::test
