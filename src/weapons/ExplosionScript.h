#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class AudioSource;

/// An explosion effect: a short light flash, one of its sounds, and gone after despawnTime.
/// It starts over each time it is switched on, so it serves from an object pool (where it goes
/// back instead of being removed) as well as copied from a template.
class ExplosionScript : public Component {
    ZF_COMPONENT(ExplosionScript)
public:
    /// Life of the effect object. [Unit: s] [Limit: >= 0]
    float despawnTime = 10;
    /// How long the flash light stays on. [Unit: s] [Limit: >= 0]
    float lightDuration = 0.02f;
    GameObject* lightFlash = nullptr; ///< optional: on for lightDuration
    /// Blasts, one played at random on creation.
    std::vector<std::string> explosionSounds;
    /// Plays the blast.
    AudioSource* audioSource = nullptr;

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;

private:
    Routine DespawnTimer();
    Routine LightFlash();
    void playSound();
    bool reported_ = false;
};

} // namespace zf
