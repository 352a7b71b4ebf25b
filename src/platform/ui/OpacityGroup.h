#pragma once
#include "platform/core/Component.h"

namespace zf {

/// Sets the opacity of an interface subtree and whether it takes touches and is interactable.
/// Nested groups multiply their opacity and combine their flags, unless ignoreParentGroups.
class OpacityGroup : public Component {
    ZF_COMPONENT(OpacityGroup)
public:
    float alpha = 1; ///< 0 to 1; use setAlpha for changes that may overshoot
    bool blocksRaycasts = true;
    bool interactable = true;
    bool ignoreParentGroups = false;

    void declareFields(FieldVisitor& f) override;
    /// Sets the opacity, kept within 0 to 1 (fades add and subtract frame by frame).
    void setAlpha(float value);

    /// Opacity, input and interactable flags as they act on an object, through every group above.
    static float effectiveAlpha(GameObject& object);
    static bool effectiveInteractable(GameObject& object);
    static bool effectiveBlocksRaycasts(GameObject& object);
};

} // namespace zf
