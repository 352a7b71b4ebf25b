#pragma once
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace zf {

class ArmControllerScript;

/// Looks over every weapon of a scene when the scene is loaded (inactive weapons too, which have
/// not run their creation step yet): what its kind needs from the level designer must be there.
/// Each gap is logged naming the scene file and the weapon's object path; a weapon that cannot
/// work at all (nothing to fire, nothing to throw) is switched off, the others play without the
/// missing piece.
class WeaponCheck : public System {
public:
    explicit WeaponCheck(World&) {}

    struct Problem {
        std::string what;       ///< names the missing field by its scene name
        bool disables = false;  ///< the weapon cannot work without it
    };

    /// What the weapon lacks for its kind; empty when it has everything.
    static std::vector<Problem> problemsOf(const ArmControllerScript& weapon);
    /// Logs the weapon's problems as coming from file; switches it off when it cannot work.
    /// True when the weapon stays usable.
    static bool check(ArmControllerScript& weapon, const std::string& file);

    void onSceneLoaded(Scene& scene) override;
};

} // namespace zf
