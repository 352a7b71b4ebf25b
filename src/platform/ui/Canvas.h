#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace zf {

/// The root of an interface tree. Its children are laid out in a reference space of
/// referenceResolution canvas units that scales with the window: the scale blends the width
/// ratio and the height ratio (geometrically) by matchWidthOrHeight, so a HUD laid out for a
/// phone in landscape keeps its proportions and stays readable on a desktop or a tall phone.
/// With `expand` the scale is the smaller ratio instead: the whole reference rectangle fits in
/// any window shape (4:3, 21:9, a 20:9 phone) and the extra room goes to the sides or the top
/// and bottom, so nothing laid out within it is ever cut off.
///
/// Canvas units: the centre of the window at 0,0, x right, y up. Screen pixels: the top-left
/// corner at 0,0, y down (what the window and ImGui use).
class Canvas : public Component {
    ZF_COMPONENT(Canvas)
public:
    Vec2 referenceResolution{1920, 1080}; ///< canvas units [Limit: > 0]
    float matchWidthOrHeight = 0.5f;      ///< 0 follows the width, 1 the height [Limit: 0..1]
    bool expand = false;                  ///< the reference rectangle always fits whole (matchWidthOrHeight unused)
    int32_t sortOrder = 0;                ///< canvases with a higher order draw over and take touches first

    void declareFields(FieldVisitor& f) override;

    /// Screen pixels per canvas unit for a window of that size (1 for an empty window).
    float scaleFactor(Vec2 screenSize) const;
    /// The whole window in canvas units, centred on 0,0.
    UiRect canvasRect(Vec2 screenSize) const;

    /// Conversions between canvas units and screen pixels for a window of that size.
    Vec2 toScreen(Vec2 canvasPoint, Vec2 screenSize) const;
    Vec2 toCanvas(Vec2 screenPoint, Vec2 screenSize) const;
    /// A canvas rectangle in screen pixels: x, y its top-left corner.
    UiRect toScreen(const UiRect& canvasRect, Vec2 screenSize) const;
};

} // namespace zf
