#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class AudioSource;

/// An impact effect where a shot or swing struck: an optional bullet hole of random size and a
/// sound, removed after a while.
class ImpactScript : public Component {
    ZF_COMPONENT(ImpactScript)
public:
    /// Life of the effect object. [Unit: s] [Limit: >= 0]
    float despawnTimer = 10;
    /// Impact sounds, one played at random on creation; may be empty.
    std::vector<std::string> impactSounds;
    /// Plays the impact sound.
    AudioSource* audioSource = nullptr;
    /// The effect has a bullet-hole decal.
    bool usesBulletHole = false;
    /// The decal, scaled at random.
    GameObject* bulletHoleSprite = nullptr;
    /// Smallest decal scale. [Unit: m] [Limit: >= 0]
    float bulletHoleMinSize = 0.01f;
    /// Largest decal scale. [Unit: m] [Limit: >= 0]
    float bulletHoleMaxSize = 0.025f;
    /// The decal scale drawn for this effect. [Unit: m]
    float randomSize = 0;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
};

} // namespace zf
