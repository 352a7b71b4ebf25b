#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class AudioSource;

/// A spent casing thrown out of the weapon with a random spin and push; it rattles on every
/// bump and removes itself after a while.
class CasingScript : public Component {
    ZF_COMPONENT(CasingScript)
public:
    /// A sawn-off shell: also kicked back toward the player.
    bool SawnOffShotgunCasing = false;
    /// Least sideways push at ejection. [Unit: N]
    float minimumXForce = 0;
    /// Most sideways push at ejection. [Unit: N]
    float maximumXForce = 0;
    /// Least upward push at ejection. [Unit: N]
    float minimumYForce = 0;
    /// Most upward push at ejection. [Unit: N]
    float maximumYForce = 0;
    /// Least torque about each axis at ejection. [Unit: N m]
    float minimumRotation = 0;
    /// Most torque about each axis at ejection. [Unit: N m]
    float maximumRotation = 0;
    /// Life of the casing before it removes itself. [Unit: s] [Limit: >= 0]
    float despawnTime = 0;
    /// Rattles, one picked at random at every bump.
    std::vector<std::string> casingSounds;
    /// Plays the rattles.
    AudioSource* audioSource = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void onCollisionEnter(const Collision& collision) override;
};

} // namespace zf
