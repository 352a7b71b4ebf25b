#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace zf {

/// The rectangle of an interface object, laid out in its parent's rectangle (canvas units).
/// anchorMin and anchorMax mark points of the parent as fractions of its size (0,0 its
/// lower-left corner, 1,1 its upper-right); equal anchors pin the object to one point, apart
/// anchors stretch it with the parent. sizeDelta is the size beyond the anchors' span,
/// anchoredPosition moves the pivot from its anchored place, and pivot is the point of the
/// object (as a fraction of its own size) that sits there.
///
/// Objects under a canvas without this component keep the older placement: a rectangle of
/// kLegacySize centred on their local position from the centre of the parent's rectangle, and
/// their children lay out in the parent's rectangle moved by that position.
class RectTransform : public Component {
    ZF_COMPONENT(RectTransform)
public:
    static constexpr Vec2 kLegacySize{200, 100};

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void declareFields(FieldVisitor& f) override;

    /// This rectangle inside a parent rectangle.
    UiRect rectIn(const UiRect& parentRect) const;

    /// Where an object sits: its rectangle on the canvas, and the layout space of its children.
    /// Layout is done unscaled; an object's local scale (x and y) then shrinks or grows it and
    /// everything under it about its pivot (the centre message pops in that way).
    struct Placement {
        UiRect rect;      ///< canvas units, scaled
        UiRect childArea; ///< the area its children lay out in, in its own layout space
        Vec2 scale{1, 1}; ///< layout space to canvas units: canvas = offset + scale * layout
        Vec2 offset{0, 0};
    };
    /// The placement of a canvas's own object: the whole canvas.
    static Placement canvasPlacement(const UiRect& canvasRect);
    /// One step down the tree: the placement of object (with or without this component) under
    /// its parent's.
    static Placement place(GameObject& object, const Placement& parent);
    /// The rectangle of an object in canvas units, through the parent chain up to the nearest
    /// canvas, for a window of that size. An object under no canvas gets an empty rectangle.
    static UiRect canvasRectOf(GameObject& object, Vec2 screenSize);
};

} // namespace zf
