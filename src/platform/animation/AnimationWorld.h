#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/System.h"

namespace zf {

class Animator;
class World;

/// Steps every enabled Animator once per frame, after the components' frame steps, by the game
/// frame time (0 while the game is paused). Animators join when enabled and leave when disabled.
class AnimationWorld : public System {
public:
    explicit AnimationWorld(World& world) : world_(world) {}

    void afterUpdate() override;

    void add(Animator& animator);
    void remove(Animator& animator);
    size_t animatorCount() const;

private:
    World& world_;
    std::vector<Animator*> animators_;
    bool stepping_ = false;
    bool hasGaps_ = false; ///< removals during a step leave nullptr until the step ends
};

} // namespace zf
