/*
 * Overwrites saved progress keys while the scene is waking, so that code reading them later starts
 * from the chosen area and wave.
 */
#include "flow/SandboxSetup.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"

namespace zf {

ZF_REGISTER_COMPONENT(SandboxSetup);

void SandboxSetup::declareFields(FieldVisitor& f) {
    f.field("skipTutorial", skipTutorial);
    f.field("startLevel", startLevel, FieldLimits::atLeast(0));
    f.field("startWave", startWave);
}

void SandboxSetup::awake() {
    Preferences& p = world().preferences();
    if (skipTutorial) p.setInt("NeedTutorial", 0);
    p.setInt("CurrentLevel", startLevel);
    // The area is always written but the wave only from 0 up: 0 sets the first value, -1 leaves
    // the save alone.
    if (startWave >= 0) p.setInt("CurrentWave", startWave);
    Log::info("sandbox: area " + std::to_string(startLevel) + (skipTutorial ? ", no tutorial" : ""));
}

} // namespace zf
