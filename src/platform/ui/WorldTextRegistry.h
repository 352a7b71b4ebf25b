#pragma once
#include <vector>

#include "platform/core/System.h"

namespace zf {

class TextMesh;
class World;

/// The enabled 3-D texts of a world, kept as they are enabled and disabled, so that drawing
/// them never searches the scene.
class WorldTextRegistry : public System {
public:
    explicit WorldTextRegistry(World&) {}
    void add(TextMesh& text);
    void remove(TextMesh& text);
    const std::vector<TextMesh*>& texts() const { return texts_; }

private:
    std::vector<TextMesh*> texts_;
};

} // namespace zf
