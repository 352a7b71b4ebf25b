#include "ui/MusicScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "ui/PersistentSingle.h"

namespace zf {

ZF_REGISTER_COMPONENT(MusicScript);
ZF_REGISTER_MESSAGE(MusicScript, StopMusic);

bool MusicScript::_isInitialized = false;

void MusicScript::declareFields(FieldVisitor& f) { f.field("music", music); }

void MusicScript::awake() {
    if (!keepFirstOfRun(*this, _isInitialized)) return;
    if (!music) music = gameObject().getComponent<AudioSource>();
}

void MusicScript::start() {
    // A copy that removes itself never starts its source: not even for the one frame it has left.
    if (gameObject().destroyRequested()) return;
    if (music && !music->isPlaying()) music->play();
}

void MusicScript::StopMusic() {
    _isInitialized = false;
    world().destroy(gameObject());
}

} // namespace zf
