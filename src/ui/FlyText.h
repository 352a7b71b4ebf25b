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
    std::string objectName;
    bool needAlpha = true;
    bool textFly = false;
    bool textAppears = false;
    float delta = 4;
    GameObject* flyToText = nullptr;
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
