// Weapons that a level leaves without what their kind needs: found when the scene loads, named
// by scene file and object path, and switched off only when they cannot work at all.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/SceneFile.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/CasingScript.h"
#include "weapons/WeaponCheck.h"

namespace zf::test {
namespace {

using nlohmann::json;

// One row of the table: a stock weapon template, the fields that spoil it and the outcome expected
// from the check.
struct BrokenWeapon {
    const char* what;
    const char* weaponTemplate;
    json controllerFields; ///< set on the copy's ArmControllerScript
    const char* reported;  ///< fragment of the error line; "" for a weapon with nothing missing
    bool switchedOff;
};

// Each row is loaded as a scene of its own through loadRange(), while the log collects what the
// check says about it.
class WeaponCheckTest : public ::testing::Test {
protected:
    /// Loads a scene "Range" holding the weapon (inactive, as a weapon not in hand) under "Rig".
    ArmControllerScript* loadRange(const BrokenWeapon& row) {
        json copy = {{"template", row.weaponTemplate}, {"name", "Gun"}, {"active", false}};
        json fields = row.controllerFields;
        // Only the fields named in the row replace those of the template. Blanking
        // components.sideMuzzle, for instance, has to leave the other parts in place, or the row
        // would report more than one fault.
        fields["type"] = "ArmControllerScript";
        // The explicit json::array keeps the braces from being read as an object or as a plain
        // copy. This "components" is the object's component list; the key of that name inside a
        // row is a group of fields in the script.
        copy["components"] = json::array({fields});
        const json objects = json::array({{{"name", "Rig"}, {"children", json::array({copy})}}});
        auto scene = SceneFile::parseScene(tw.world(), "Range", json{{"objects", objects}}.dump(), "range.json");
        if (!scene) return nullptr;
        tw->replaceScenes(std::move(scene));
        // The weapon belongs to the loaded scene, so use the returned pointer before the next load
        // replaces that scene.
        GameObject* gun = tw->activeScene().findByPath("Rig/Gun");
        return gun ? gun->getComponent<ArmControllerScript>() : nullptr;
    }

    std::string firstError() const { return log.errors().empty() ? "(none)" : log.errors().front(); }

    // Declared before the world, so it is built first and destroyed last and also catches what the
    // world logs while it is set up or torn down.
    LogCapture log;
    TestWorld tw;
};

TEST_F(WeaponCheckTest, WhatAWeaponLacksIsReportedAtLoadAndOnlyUselessWeaponsAreSwitchedOff) {
    // Both casings live in the template scene, because the rows that refer to them as
    // "@SilentCasing" and "@BareCasing" come last, after many scene loads.
    GameObject& silentCasing = tw->createStaged(tw->templateScene(), "SilentCasing");
    silentCasing.addComponent<CasingScript>();
    tw->addTemplate("SilentCasing", silentCasing);
    GameObject& bareCasing = tw->createStaged(tw->templateScene(), "BareCasing");
    tw->addTemplate("BareCasing", bareCasing);

    // An empty string clears a reference. Rows that lose an effect or a sound expect a report and
    // a working weapon; rows without a magazine or without a projectile to launch expect the
    // weapon to be switched off.
    const BrokenWeapon rows[] = {
        {"a complete pistol", "Weapon_Pistol", json::object(), "", false},
        {"a complete grenade", "Weapon_Grenade", json::object(), "", false},
        {"a complete knife", "Weapon_Knife", json::object(), "", false},
        {"no side flash", "Weapon_Pistol", {{"components", {{"sideMuzzle", ""}}}}, "components.sideMuzzle", false},
        {"no top flash", "Weapon_PumpShotgun", {{"components", {{"topMuzzle", ""}}}}, "components.topMuzzle", false},
        {"no front flash", "Weapon_SMG", {{"components", {{"frontMuzzle", ""}}}}, "components.frontMuzzle", false},
        {"no light", "Weapon_RocketLauncher", {{"components", {{"lightFlash", ""}}}}, "components.lightFlash", false},
        {"no trail", "Weapon_Knife", {{"components", {{"weaponTrail", ""}}}}, "components.weaponTrail", false},
        {"a knife with no magazine", "Weapon_Knife", {{"maxAmmoInMag", 0}}, "a melee weapon needs 1", true},
        {"a rifle with no magazine", "Weapon_AssaultRifle", {{"maxAmmoInMag", 0}}, "it never fires", true},
        {"a grenade with nothing to throw", "Weapon_Grenade", {{"shootSettings", {{"projectile", ""}}}},
         "shootSettings.projectile", true},
        {"a launcher with nothing to fire", "Weapon_RocketLauncher", {{"shootSettings", {{"projectile", ""}}}},
         "shootSettings.projectile", true},
        {"a launcher with nothing in the tube", "Weapon_RocketLauncher",
         {{"shootSettings", {{"currentProjectile", ""}}}}, "shootSettings.currentProjectile", false},
        {"no shot sounds", "Weapon_SawnOffShotgun", {{"audioClips", {{"shootSound", json::array()}}}},
         "audioClips.shootSound", false},
        {"a casing that makes no sound", "Weapon_Pistol", {{"templates", {{"casingTemplate", "@SilentCasing"}}}},
         "\"SilentCasing\" has no casingSounds", false},
        {"a casing that is not one", "Weapon_Pistol", {{"templates", {{"casingTemplate", "@BareCasing"}}}},
         "\"BareCasing\" has no CasingScript", false},
    };
    for (const BrokenWeapon& row : rows) {
        SCOPED_TRACE(row.what);
        // Log and error count carry over from row to row, so both are emptied before the load that
        // is to be judged.
        log.clear();
        SceneFile::resetErrorCount();
        ArmControllerScript* weapon = loadRange(row);
        ASSERT_NE(weapon, nullptr);
        // A missing part is reported in the log only and does not count as a scene file error.
        EXPECT_EQ(SceneFile::errorCount(), 0) << "the scene itself is well formed";
        if (*row.reported == '\0') {
            EXPECT_TRUE(log.errors().empty()) << firstError();
        } else {
            // Switching a weapon off adds a second error line. The first line is the one that must
            // name the fault.
            ASSERT_EQ(log.errors().size(), row.switchedOff ? 2u : 1u) << firstError();
            const std::string& line = log.errors().front();
            // The path is made from the scene name "Range", not from the "range.json" passed to
            // parseScene().
            EXPECT_NE(line.find("scenes/Range.json: object \"Rig/Gun\": weapon"), std::string::npos) << line;
            EXPECT_NE(line.find(row.reported), std::string::npos) << line;
        }
        EXPECT_EQ(weapon->enabled(), !row.switchedOff);
    }
}

} // namespace
} // namespace zf::test
