/*
 * Steps the registered animators once a frame, while the handlers they run may add to or remove
 * from the same list.
 */
#include "platform/animation/AnimationWorld.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace zf {

void AnimationWorld::afterUpdate() {
    const float deltaTime = world_.clock().deltaTime();
    stepping_ = true;
    // Index loop: events may enable animators (appended, stepped next frame) or disable them.
    for (size_t i = 0, n = animators_.size(); i < n; ++i)
        if (Animator* a = animators_[i]) a->advance(deltaTime);
    stepping_ = false;
    if (hasGaps_) {
        std::erase(animators_, nullptr);
        hasGaps_ = false;
    }
}

// A second add is ignored, or the animator would advance twice a frame.
void AnimationWorld::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationWorld::remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    // Erasing now would shift later animators down, so the running loop would skip one and index
    // past the end.
    if (stepping_) {
        *it = nullptr;
        hasGaps_ = true;
    } else {
        animators_.erase(it);
    }
}

size_t AnimationWorld::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

} // namespace zf
