#pragma once
#include "platform/core/Component.h"

namespace zf {

class AudioSource;

/// The music under the title screen and the game: its object survives scene changes. Only the
/// first music object of a run plays; one that comes later with a scene removes itself, so
/// the music never plays twice. Once stopped, the next scene's music object takes over.
class MusicScript : public Component {
    ZF_COMPONENT(MusicScript)
public:
    /// The looping source on the same object; started by the kept music object.
    AudioSource* music = nullptr;
    /// Set while a music object is kept for the run.
    static bool _isInitialized;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    /// Removes the music object (bound to a control; no code calls it).
    void StopMusic();

    static void ResetForTests() { _isInitialized = false; }
};

} // namespace zf
