#pragma once
#include <string>

#include "platform/audio/ReverbProperties.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A space that rings (a hall, a cellar, a flashbang's daze) around its object: a listener within
/// minDistance hears the full reverb, fading out to none at maxDistance; switched on and off by
/// enabling the component. Heard through EFX where the device offers it; otherwise it is state
/// only (AudioSystem still tells which zone the listener is in).
class AudioReverbZone : public Component {
    ZF_COMPONENT(AudioReverbZone)
public:
    float minDistance = 10;   ///< metres of full reverb [Limit: >= 0]
    float maxDistance = 15;   ///< metres where it has faded out [Limit: >= minDistance]
    std::string preset = "room"; ///< a ReverbPreset name
    float decayTime = 0;      ///< seconds; 0 keeps the preset's [Limit: 0 or 0.1 to 20]

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// How much of this zone's reverb is heard at a point: 1 within minDistance, 0 beyond maxDistance.
    float mixAt(const Vec3& point) const;
    /// The preset with the decay applied; the generic reverb for an unknown preset (logged once).
    ReverbProperties properties() const;

private:
    /// Names a bad preset or bad distances once per zone (fields may be set after creation).
    void reportBadFields() const;
    mutable bool reported_ = false;
};

} // namespace zf
