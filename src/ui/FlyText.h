#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zf {

class Label;
class OpacityGroup;

/// A flying text: a copy of a template label that fades in, waits, then glides toward the label
/// of the object named objectName while fading out, and removes itself after three seconds.
/// Flying into "TutorialMessage" hands its text over to the tutorial label.
class FlyText : public Component {
    ZF_COMPONENT(FlyText)
public:
    /// Name of the object whose label the text flies to.
    std::string objectName;
    /// Fade the text in; when false, delta is held at 3 every frame.
    bool needAlpha = true;
    /// The gliding phase is running.
    bool textFly = false;
    /// The fade-in phase is running.
    bool textAppears = false;
    /// Rate of the fade-in and of the glide. [Unit: 1/s] [Limit: >= 0]
    float delta = 4;
    /// The target object, found by objectName on start.
    GameObject* flyToText = nullptr;
    /// The target's label.
    Label* tutorialMessage = nullptr;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;

    Routine TextFly();

private:
    OpacityGroup* group_ = nullptr;
    Label* label_ = nullptr;
};

} // namespace zf
