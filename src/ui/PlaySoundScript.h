#pragma once
#include <string>

#include "platform/animation/StateBehaviour.h"

namespace zf {

/// On a state of an animation controller: plays a sound once at the main camera when the state
/// is entered (a panel's whoosh as it opens).
class PlaySoundScript : public StateBehaviour {
    ZF_STATE_BEHAVIOUR(PlaySoundScript)
public:
    /// The clip played, a name from the sound recipes.
    std::string soundClip;

    void declareFields(FieldVisitor& f) override;
    void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

} // namespace zf
