#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRect.h"

namespace zf {

class Canvas;
class GameObject;
class World;

/// The interface of one frame: every active object under every active canvas with its
/// rectangle, back to front — canvases by sortOrder (then creation), within a canvas parents
/// before children and earlier siblings before later ones. The renderer draws in this order;
/// hit tests walk it from the front. Holds plain pointers: use it within the frame it was made.
class CanvasLayout {
public:
    struct Node {
        GameObject* object = nullptr;
        Canvas* canvas = nullptr;
        UiRect rect;       ///< canvas units
        UiRect screenRect; ///< screen pixels, x, y the top-left corner
        Vec2 scale{1, 1};  ///< the local scales from the canvas down to here (text sizes follow y)
        bool hasRectTransform = false;
    };

    CanvasLayout(World& world, Vec2 screenSize);

    const std::vector<Node>& nodes() const { return nodes_; }
    Vec2 screenSize() const { return screenSize_; }
    /// The node of an object, nullptr when it is not in this frame's interface.
    const Node* find(const GameObject* object) const;

private:
    void addSubtree(GameObject& object, Canvas& canvas, const RectTransform::Placement& parent);

    Vec2 screenSize_;
    std::vector<Node> nodes_;
};

} // namespace zf
