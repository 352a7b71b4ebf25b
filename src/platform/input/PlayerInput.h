#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/input/InputState.h"

namespace zf {

/// The input component of the first-person kit: the scene has one. Each frame it takes the
/// state of the controls from its source (the window's devices, or a test script) and answers
/// the game's queries: shoot and jump held, reload released this frame, the zoom toggle, the
/// look and drag vectors.
class PlayerInput : public Component {
    ZF_COMPONENT(PlayerInput)
public:
    using Source = std::function<InputState()>;

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;

    /// Where the controls come from; without a source every control is at rest.
    void setSource(Source source) { source_ = std::move(source); }
    /// Changes each frame's look before anyone reads it (the pad's aim assist); nullptr: none.
    using LookFilter = std::function<Vec2(Vec2 look, bool padLook)>;
    void setLookFilter(LookFilter filter) { lookFilter_ = std::move(filter); }
    /// Takes a frame's state now. The input system does this from the source at the start of
    /// every frame; tests may feed states directly instead (a fed frame skips the source).
    void feed(const InputState& state);
    /// Reads the source unless a state was fed this frame already.
    void poll();

    bool shootHeld() const { return now_.shootHeld; }
    bool jumpHeld() const { return now_.jumpHeld; }
    bool runHeld() const { return now_.runHeld; }
    bool nailHeld() const { return now_.nailHeld; }
    /// True only in the frame after the reload control was let go.
    bool reloadReleased() const { return reloadReleased_; }
    /// True only in the frame in which the quick-use key of slot (1..6) went down.
    bool slotKeyPressed(int32_t slot) const;
    bool zoomToggle() const { return zoom_; }
    void setZoomToggle(bool on) { zoom_ = on; }
    Vec2 move() const { return now_.move; }
    Vec2 look() const { return now_.look; }
    Vec2 shootDrag() const { return now_.shootDrag; }
    const InputState& state() const { return now_; }

private:
    Source source_;
    LookFilter lookFilter_;
    InputState now_;
    bool reloadReleased_ = false;
    uint8_t slotsPressed_ = 0;
    bool zoom_ = false;
    int64_t fedFrame_ = -1;
};

} // namespace zf
