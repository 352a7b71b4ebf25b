#pragma once
#include <string>

#include "platform/core/Math.h"
#include "support/TestWorld.h"

namespace zf {
class Canvas;
class GameObject;
}

namespace zf::test {

/// An empty scene with one canvas (the 1920x1080 reference, matching width and height halfway)
/// for the interface toolkit's tests.
class UiCanvasScene {
public:
    UiCanvasScene();

    World& world() { return tw.world(); }
    GameObject& canvasObject() { return *canvasObject_; }
    Canvas& canvas() { return *canvas_; }

    /// An object with a rectangle of `size` centred on `centre` of its parent (the canvas by default).
    GameObject& add(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr);

    TestWorld tw;

private:
    GameObject* canvasObject_ = nullptr;
    Canvas* canvas_ = nullptr;
};

} // namespace zf::test
