#pragma once
#include <vector>

#include "platform/core/System.h"

namespace zf {

class Camera;
class World;

/// The enabled cameras of a world, kept as they are enabled and disabled, so that visibility
/// tests (every zombie, every frame) never search the scene.
class CameraRegistry : public System {
public:
    explicit CameraRegistry(World&) {}
    void add(Camera& camera);
    void remove(Camera& camera);
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    std::vector<Camera*> cameras_;
};

} // namespace zf
