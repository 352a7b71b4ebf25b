#pragma once
#include "platform/core/Component.h"
#include "platform/input/FootstepSettings.h"

namespace zf {

class AudioSource;
class FirstPersonController;

/// The player's footsteps, on the player object: a random clip of the list every stride covered
/// on the ground, and a landing sound. Nothing sounds while standing or in the air.
class Footsteps : public Component {
    ZF_COMPONENT(Footsteps)
public:
    FootstepSettings settings;
    AudioSource* audioSource = nullptr; ///< the own object's source when not set

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void lateUpdate() override;

private:
    void playStep();

    FirstPersonController* controller_ = nullptr;
    float distance_ = 0; // metres covered since the last step
    float airTime_ = 0;
    int lastClip_ = -1;
};

} // namespace zf
