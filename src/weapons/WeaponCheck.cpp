/*
 * Turns a weapon's settings into a list of gaps, then into log lines and, for a serious gap, a
 * disabled weapon. Loading a scene sends each weapon component through check, which asks
 * problemsOf for the list; problemsOf itself changes nothing. Which parts are demanded follows
 * from the melee, grenade and projectile flags.
 */
#include "weapons/WeaponCheck.h"

#include "items/ItemData.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/CasingScript.h"

namespace zf {

std::vector<WeaponCheck::Problem> WeaponCheck::problemsOf(const ArmControllerScript& weapon) {
    std::vector<Problem> out;
    // Records a gap only when present is false. The third argument defaults to false, so just the
    // magazine and projectile tests, which pass true, can switch a weapon off.
    const auto need = [&out](bool present, std::string what, bool disables = false) {
        if (!present) out.push_back({std::move(what), disables});
    };
    const bool melee = weapon.MeleeSettings.isMeleeWeapon;
    const bool grenade = weapon.ShootSettings.grenade;
    const bool projectile = weapon.ShootSettings.projectileWeapon;
    const auto& parts = weapon.Components;
    GameObject& object = weapon.gameObject();

    need(object.getComponent<Animator>() != nullptr, "has no Animator: the arms cannot animate");
    need(object.getComponent<ItemData>() != nullptr, "has no ItemData: its ammunition is neither sized nor saved");
    if (melee)
        need(weapon.maxAmmoInMag >= 1, "maxAmmoInMag is below 1: a melee weapon needs 1 to attack at all", true);
    else
        need(weapon.maxAmmoInMag >= 1, "maxAmmoInMag is below 1: it never fires", true);
    // Muzzle parts are asked of plain guns only, while the light flash below is asked of
    // projectile weapons too.
    if (!melee && !grenade && !projectile) {
        need(parts.sideMuzzle != nullptr, "has no components.sideMuzzle");
        need(parts.topMuzzle != nullptr, "has no components.topMuzzle");
        need(parts.frontMuzzle != nullptr, "has no components.frontMuzzle");
    }
    if (!melee && !grenade) need(parts.lightFlash != nullptr, "has no components.lightFlash");
    if (melee) need(parts.weaponTrail != nullptr, "has no components.weaponTrail");
    if (grenade || projectile) {
        // With both flags set, the message says grenade.
        const char* kind = grenade ? "grenade" : "projectile weapon";
        need(weapon.ShootSettings.projectile != nullptr,
             std::string("has no shootSettings.projectile: the ") + kind + " has nothing to release", true);
        need(weapon.ShootSettings.currentProjectile != nullptr,
             std::string("has no shootSettings.currentProjectile: the ") + kind + " shows nothing in hand");
    }
    need(!weapon.AudioClips.shootSound.empty(), "has no audioClips.shootSound clips");
    // A weapon without a casing template is accepted. The sounds are looked at only once the
    // script is found, which avoids a null access and a second message for the same cause.
    if (GameObject* casing = weapon.Templates.casingTemplate) {
        const auto* script = casing->getComponent<CasingScript>();
        need(script != nullptr, "templates.casingTemplate \"" + casing->name + "\" has no CasingScript");
        if (script)
            need(!script->casingSounds.empty(),
                 "templates.casingTemplate \"" + casing->name + "\" has no casingSounds");
    }
    return out;
}

bool WeaponCheck::check(ArmControllerScript& weapon, const std::string& file) {
    bool usable = true;
    for (const Problem& p : problemsOf(weapon)) {
        Log::error(file + ": object \"" + weapon.gameObject().path() + "\": weapon " + p.what);
        // One disabling gap makes the result false for good, but the loop goes on so that the
        // remaining gaps are logged too.
        usable = usable && !p.disables;
    }
    if (!usable) {
        weapon.setEnabled(false);
        Log::error(file + ": object \"" + weapon.gameObject().path() + "\": weapon switched off");
    }
    return usable;
}

void WeaponCheck::onSceneLoaded(Scene& scene) {
    const std::string file = "scenes/" + scene.name() + ".json";
    // An object may carry several weapon components; each is checked by itself.
    for (const auto& object : scene.objects())
        for (ArmControllerScript* weapon : object->getComponents<ArmControllerScript>()) check(*weapon, file);
}

} // namespace zf
