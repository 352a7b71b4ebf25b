// The touch screen's controls: the virtual joystick, the look pad and the control buttons,
// several fingers at once.
#include <gtest/gtest.h>

#include "platform/input/TouchControls.h"

namespace zf::test {
namespace {

TEST(TouchControlsTest, WidgetsMapToTheirZones) {
    struct Case {
        const char* name;
        std::optional<TouchControls::Zone> zone;
        std::optional<Control> control;
    };
    using Z = TouchControls::Zone;
    for (const Case& c : {Case{"Joystick", Z::Joystick, {}}, Case{"LookPad", Z::LookPad, {}},
                          Case{"ShootButton", Z::Button, Control::Shoot}, Case{"ZoomButton", Z::Button, Control::Aim},
                          Case{"ReloadButton", Z::Button, Control::Reload}, Case{"JumpButton", Z::Button, Control::Jump},
                          Case{"NailButton", Z::Button, Control::Nail}, Case{"PauseButton", std::nullopt, {}}}) {
        std::optional<Control> control;
        EXPECT_EQ(TouchControls::zoneOf(c.name, control), c.zone) << c.name;
        EXPECT_EQ(control, c.control) << c.name;
    }
}

TEST(TouchControlsTest, JoystickLookAndButtonsWithThreeFingers) {
    TouchControls touch;
    touch.joystickRadius = 100;
    touch.lookDegreesPerPixel = 0.5f;
    touch.down(1, TouchControls::Zone::Joystick, std::nullopt, {200, 800});
    touch.down(2, TouchControls::Zone::LookPad, std::nullopt, {1200, 500});
    touch.down(3, TouchControls::Zone::Button, Control::Shoot, {1700, 800});
    touch.move(1, {200, 750}); // half a push up: forward
    touch.move(2, {1220, 490}); // right and up
    InputState state;
    touch.apply(state);
    EXPECT_NEAR(state.move.x, 0, 1e-6);
    EXPECT_NEAR(state.move.y, 0.5f, 1e-6);
    EXPECT_NEAR(state.look.x, 10, 1e-5);
    EXPECT_NEAR(state.look.y, 5, 1e-5) << "sliding up looks up";
    EXPECT_TRUE(state.shootHeld);

    // The look movement is used up; the joystick and the button stay while held.
    touch.move(1, {600, 800}); // far to the right: capped at a full push
    InputState next;
    touch.apply(next);
    EXPECT_EQ(next.look, Vec2(0, 0));
    EXPECT_NEAR(glm::length(next.move), 1, 1e-5);
    EXPECT_TRUE(next.shootHeld);

    touch.up(1);
    touch.up(3);
    EXPECT_FALSE(touch.owns(1));
    EXPECT_TRUE(touch.owns(2));
    InputState released;
    touch.apply(released);
    EXPECT_EQ(released.move, Vec2(0, 0));
    EXPECT_FALSE(released.shootHeld);
    touch.move(7, {0, 0}); // a finger the controls never had: nothing happens
    InputState untouched;
    touch.apply(untouched);
    EXPECT_EQ(untouched.look, Vec2(0, 0));
}

} // namespace
} // namespace zf::test
