/*
 * Builds bone curves and clip events in time order and samples the curves at a given time. Each
 * insertion goes through a binary search, and adding a rotation also refreshes the slerp data held
 * in the keys, so sampling finds its segment by one more binary search and blends two neighbouring
 * keys. Sampling trusts that order, so changing a key's time or rotation directly would leave the
 * search or the stored angles wrong.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace zf {
namespace {

// Keys with equal times keep the order in which they were added, so two keys at one time make a
// jump: the earlier one ends the segment before it and the later one starts the next.
template <class Key>
auto insertSorted(std::vector<Key>& keys, float time) {
    auto at = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return keys.insert(at, Key{time, {}});
}

/// Index of the last key at or before time (keys not empty, time inside them).
template <class Key>
size_t segmentStart(const std::vector<Key>& keys, float time) {
    // With keys at 0, 1 and 2, a time of 1 finds the key at 2 and steps back to index 1. The time
    // must lie before the last key, because callers also read the key after the result.
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(after - keys.begin()) - 1;
}

template <class Key>
float segmentFraction(const Key& a, const Key& b, float time) {
    const float span = b.time - a.time;
    return span > 0 ? (time - a.time) / span : 0.0f;
}

} // namespace

BoneCurve& BoneCurve::addPosition(float time, const Vec3& value) {
    insertSorted(position, time)->value = value;
    return *this;
}

BoneCurve& BoneCurve::addRotation(float time, const Quat& value) {
    insertSorted(rotation, time)->value = glm::normalize(value);
    // q and -q are the same rotation: keep neighbours in one hemisphere so slerp takes the short way.
    for (size_t i = 1; i < rotation.size(); ++i)
        if (glm::dot(rotation[i - 1].value, rotation[i].value) < 0) rotation[i].value = -rotation[i].value;
    // The whole list is worked out again, since an insertion gives the key before it a new
    // neighbour and a sign flip can run on through later keys.
    for (size_t i = 0; i + 1 < rotation.size(); ++i) {
        RotationKey& k = rotation[i];
        const float cosAngle = glm::dot(k.value, rotation[i + 1].value); // not below 0 after the flips
        // Rounding can push the cosine of equal rotations above 1, where acos gives NaN, and a
        // zero sine would be a division by zero in rotationAt.
        k.nearlySameAsNext = cosAngle > 1.0f - glm::epsilon<float>();
        k.angleToNext = k.nearlySameAsNext ? 0.0f : std::acos(cosAngle);
        k.sinAngleToNext = std::sin(k.angleToNext);
    }
    return *this;
}

Vec3 BoneCurve::positionAt(float time) const {
    if (position.empty()) return Vec3(0);
    if (time <= position.front().time) return position.front().value;
    if (time >= position.back().time) return position.back().value;
    // The returns above leave a time strictly between two keys, so key i + 1 exists.
    const size_t i = segmentStart(position, time);
    const auto& a = position[i];
    const auto& b = position[i + 1];
    return glm::mix(a.value, b.value, segmentFraction(a, b, time));
}

Quat BoneCurve::rotationAt(float time) const {
    if (rotation.empty()) return Quat(1, 0, 0, 0);
    if (time <= rotation.front().time) return rotation.front().value;
    if (time >= rotation.back().time) return rotation.back().value;
    const size_t i = segmentStart(rotation, time);
    const auto& a = rotation[i];
    const auto& b = rotation[i + 1];
    const float f = segmentFraction(a, b, time);
    // glm::slerp's own steps, with the angle and its sine taken from the key.
    if (a.nearlySameAsNext)
        return Quat(glm::mix(a.value.w, b.value.w, f), glm::mix(a.value.x, b.value.x, f),
                    glm::mix(a.value.y, b.value.y, f), glm::mix(a.value.z, b.value.z, f));
    return (std::sin((1.0f - f) * a.angleToNext) * a.value + std::sin(f * a.angleToNext) * b.value) /
           a.sinAngleToNext;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length > 0 && std::isfinite(length) ? length : 1.0f), loop_(loop) {}

// The reference holds only until another bone's curve is added, which may move the vector's
// elements.
BoneCurve& AnimationClip::curve(const std::string& bone) {
    for (auto& c : curves_)
        if (c.bone == bone) return c;
    curves_.push_back(BoneCurve{bone, {}, {}});
    return curves_.back();
}

// Events at the same time stay in adding order and fire in it. An event at 5 s in a 2 s clip lands
// at 2 s. The caller may fill in the argument through the returned reference, before the next
// addEvent.
AnimationEvent& AnimationClip::addEvent(float time, std::string function) {
    time = std::clamp(time, 0.0f, length_);
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    AnimationEvent event;
    event.time = time;
    event.function = std::move(function);
    return *events_.insert(at, std::move(event));
}

} // namespace zf
