#pragma once

namespace zf {

class World;
class Scene;
class GameObject;

/// An engine service stepped by the frame loop (physics, navigation, animation, rendering).
/// Systems are made on first use through World::system<T>() and live as long as the World.
class System {
public:
    virtual ~System() = default;
    /// Lower runs first within each step.
    virtual int order() const { return 0; }
    /// At the start of every frame, before anything else (input is polled here).
    virtual void beginFrame() {}
    /// After the components' physics steps, once per fixed step.
    virtual void fixedStep() {}
    /// After the components' frame steps.
    virtual void afterUpdate() {}
    /// After the components' late steps (rendering).
    virtual void lateStep() {}
    /// Around the reading of a picture from the scene (World::beginPicture, endPicture): poses
    /// laid on for the eye only go on before and come off after, so nothing else ever sees them.
    virtual void beforePicture() {}
    virtual void afterPicture() {}
    /// After a scene became live (its objects awake).
    virtual void onSceneLoaded(Scene&) {}
    /// Before a scene's objects are removed.
    virtual void onSceneUnloading(Scene&) {}
};

} // namespace zf
