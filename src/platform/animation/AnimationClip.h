#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/MessageRegistry.h"

namespace zf {

struct PositionKey {
    float time = 0;   ///< seconds from the start of the clip
    Vec3 value{0, 0, 0};
};

struct RotationKey {
    float time = 0;   ///< seconds from the start of the clip
    Quat value{1, 0, 0, 0};
    // The slerp towards the next key, worked out once by addRotation instead of every frame.
    bool nearlySameAsNext = false; ///< interpolated linearly, as slerp does for tiny angles
    float angleToNext = 0;
    float sinAngleToNext = 0;
};

/// The key frames of one bone: its local position and local rotation, each optional. Keys stay
/// sorted by time; between keys positions are interpolated linearly and rotations by slerp, and
/// outside the keys the first or last key holds.
struct BoneCurve {
    /// Path of the bone below the animator's object ("Hips/Spine/Head"); "" is the object itself.
    std::string bone;
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;

    BoneCurve& addPosition(float time, const Vec3& value);
    BoneCurve& addRotation(float time, const Quat& value);
    /// A rotation key given as Euler degrees (z, then x, then y).
    BoneCurve& addEuler(float time, const Vec3& degrees) { return addRotation(time, quatFromEuler(degrees)); }

    Vec3 positionAt(float time) const;
    Quat rotationAt(float time) const;
};

/// A key-frame event: when the playhead passes `time`, the animator calls the operation `function`
/// on the components of its object through MessageRegistry, with the optional argument.
struct AnimationEvent {
    float time = 0;   ///< seconds from the start of the clip
    std::string function;
    MessageArgument argument;
};

/// A key-framed clip: curves for some bones and key-frame events. Built once (from a file or in
/// code) and then shared read-only by every controller state and animator that plays it.
class AnimationClip {
public:
    /// length in seconds [Limit: > 0; anything else means 1 s, so a single-pose clip still has a
    /// duration that exit times can refer to].
    AnimationClip(std::string name, float length, bool loop);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    /// The curve of a bone, made on first use.
    BoneCurve& curve(const std::string& bone);
    /// Adds an event in time order; the time is clamped to the clip (0..length).
    AnimationEvent& addEvent(float time, std::string function);

    const std::vector<BoneCurve>& curves() const { return curves_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    std::string name_;
    float length_;
    bool loop_;
    std::vector<BoneCurve> curves_;
    std::vector<AnimationEvent> events_;
};

} // namespace zf
