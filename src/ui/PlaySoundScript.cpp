#include "ui/PlaySoundScript.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace zf {

ZF_REGISTER_STATE_BEHAVIOUR(PlaySoundScript);

void PlaySoundScript::declareFields(FieldVisitor& f) { f.field("soundClip", soundClip); }

void PlaySoundScript::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (soundClip.empty()) return;
    World& w = animator.world();
    // Without a main camera (a scene of only interface) the sound plays where the listener sits.
    const Camera* camera = Camera::main(w);
    const Vec3 at = camera ? camera->transform().position() : Vec3{0, 0, 0};
    w.system<AudioSystem>().playClipAt(soundClip, at);
}

} // namespace zf
