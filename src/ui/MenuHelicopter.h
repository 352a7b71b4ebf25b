#pragma once
#include "platform/core/Component.h"

namespace zf {

/// The helicopter over the title screen's diorama: its rotors spin while it flies toward the
/// object named "HelicopterPoint", slowing as it closes in; within 5 m of it the helicopter is
/// removed (it flies off out of view).
class MenuHelicopter : public Component {
    ZF_COMPONENT(MenuHelicopter)
public:
    /// The main rotor, its descendant named "Rotor_Main" (turns about its local vertical axis).
    GameObject* rotorMain = nullptr;
    /// The tail rotor, its descendant named "Rotor_Tail" (turns about its local x axis).
    GameObject* rotorTail = nullptr;
    /// Where it flies to: the object named "HelicopterPoint".
    GameObject* point = nullptr;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;
};

} // namespace zf
