/*
 * Builds a scene with one canvas and hangs rectangles under it, for tests that need widgets at
 * known places.
 */
#include "UiCanvasScene.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace zf::test {

UiCanvasScene::UiCanvasScene() {
    tw->createScene("UiTest");
    canvasObject_ = &tw->createObject("Canvas");
    canvas_ = &canvasObject_->addComponent<Canvas>();
}

GameObject& UiCanvasScene::add(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent) {
    // The object gets its parent at creation, so siblings stand in the order of the calls.
    GameObject& object = tw->createObject(name, &(parent ? *parent : *canvasObject_).transform());
    auto& rect = object.addComponent<RectTransform>();
    rect.anchoredPosition = centre;
    rect.sizeDelta = size;
    return object;
}

} // namespace zf::test
