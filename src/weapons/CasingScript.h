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
    bool SawnOffShotgunCasing = false;
    float minimumXForce = 0;
    float maximumXForce = 0;
    float minimumYForce = 0;
    float maximumYForce = 0;
    float minimumRotation = 0;
    float maximumRotation = 0;
    float despawnTime = 0;
    std::vector<std::string> casingSounds;
    AudioSource* audioSource = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void onCollisionEnter(const Collision& collision) override;
};

} // namespace zf
