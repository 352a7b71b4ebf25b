// The desktop's devices reduced to the player's controls, from the events the window hands on.
#include <gtest/gtest.h>

#include "platform/input/DeviceInput.h"

namespace zf {
namespace {

// SDL_Event is a union and its type says which member counts, so each helper here sets the type
// together with the fields that belong to it. Scancodes stand for key positions, so the keyboard
// layout does not matter.
SDL_Event key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    return e;
}

// The movement is relative, in SDL's screen direction, where a positive dy means down.
SDL_Event mouseMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event mouseButton(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    return e;
}

// Takes -1 to 1 and scales it to the 16-bit range SDL reports: -1 becomes -32767 and 0.5 becomes
// 16383. A value beyond 1 would not fit in Sint16.
SDL_Event padAxis(SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

TEST(DeviceInputTest, MovementKeysMakeTheJoystick) {
    DeviceInput input;
    input.handleEvent(key(SDL_SCANCODE_W, true));
    EXPECT_EQ(input.takeFrame(0.016f).move, Vec2(0, 1));
    input.handleEvent(key(SDL_SCANCODE_D, true));
    // W is still held from before, so forward and right combine to (1, 1), which is cut to length
    // 1, about 0.71 on each axis.
    const Vec2 diagonal = input.takeFrame(0.016f).move;
    EXPECT_NEAR(glm::length(diagonal), 1, 1e-5f) << "diagonals are no faster";
    EXPECT_GT(diagonal.x, 0);
    input.handleEvent(key(SDL_SCANCODE_W, false));
    // D was never released, so A now meets it and the two opposite keys add up to 0.
    input.handleEvent(key(SDL_SCANCODE_A, true));
    EXPECT_EQ(input.takeFrame(0.016f).move, Vec2(0, 0)) << "left and right cancel";
}

TEST(DeviceInputTest, ButtonsHoldTheirControlsUntilLetGo) {
    DeviceInput input;
    input.handleEvent(mouseButton(SDL_BUTTON_LEFT, true));
    input.handleEvent(key(SDL_SCANCODE_E, true));
    input.handleEvent(key(SDL_SCANCODE_LSHIFT, true));
    InputState s = input.takeFrame(0.016f);
    EXPECT_TRUE(s.shootHeld && s.nailHeld && s.runHeld);
    EXPECT_FALSE(s.aimHeld || s.jumpHeld || s.reloadHeld);
    // Taking a frame does not clear held buttons: no new event came in, yet shooting goes on until
    // the button-up event.
    EXPECT_TRUE(input.takeFrame(0.016f).shootHeld);
    input.handleEvent(mouseButton(SDL_BUTTON_LEFT, false));
    EXPECT_FALSE(input.takeFrame(0.016f).shootHeld);
}

TEST(DeviceInputTest, MouseMovementTurnsOnceAndUpIsPositive) {
    DeviceInput input;
    input.handleEvent(mouseMotion(10, -4));
    input.handleEvent(mouseMotion(10, 0));
    // Movements add up between frames: 10 + 10 across, and -4 + 0 turned round to 4 up. The result
    // is scaled by degrees per pixel and does not depend on the frame time, unlike the stick's.
    const Vec2 look = input.takeFrame(0.016f).look;
    EXPECT_NEAR(look.x, 20 * input.mouseDegreesPerPixel, 1e-5f);
    EXPECT_NEAR(look.y, 4 * input.mouseDegreesPerPixel, 1e-5f) << "the mouse moved up the screen";
    EXPECT_EQ(input.takeFrame(0.016f).look, Vec2(0, 0)) << "used up by the frame that took it";
}

TEST(DeviceInputTest, FreePointerDoesNotTurnTheView) {
    DeviceInput input;
    // With mouse look off, the pointer moves freely on the screen and its movement must not reach
    // the view.
    input.setMouseLook(false);
    input.handleEvent(mouseMotion(30, 30));
    EXPECT_EQ(input.takeFrame(0.016f).look, Vec2(0, 0));
}

TEST(DeviceInputTest, LosingTheFocusLetsGoOfEverything) {
    DeviceInput input;
    input.handleEvent(key(SDL_SCANCODE_W, true));
    input.handleEvent(mouseButton(SDL_BUTTON_RIGHT, true));
    // No key-up or button-up event is sent in this test, so the focus event alone has to clear W
    // and the right button. Otherwise the player would keep walking and aiming with nothing
    // pressed.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.handleEvent(focus);
    const InputState s = input.takeFrame(0.016f);
    EXPECT_EQ(s.move, Vec2(0, 0));
    EXPECT_FALSE(s.aimHeld);
}

TEST(DeviceInputTest, PadSticksMoveAndTurnTriggersShootAndAim) {
    DeviceInput input;
    input.handleEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -1));  // pushed away: forward
    input.handleEvent(padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1));
    input.handleEvent(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1));
    // A stick held over gives a rate, so the turn grows with the frame time: full deflection for
    // 0.5 s is half of stickDegreesPerSecond.
    const InputState s = input.takeFrame(0.5f);
    EXPECT_NEAR(s.move.y, 1, 1e-3f);
    EXPECT_NEAR(s.look.x, input.stickDegreesPerSecond * 0.5f, 0.1f) << "degrees per second times the frame";
    EXPECT_TRUE(s.shootHeld);
    EXPECT_FALSE(s.aimHeld);
}

TEST(DeviceInputTest, StickInsideTheDeadZoneIsCentred) {
    DeviceInput input;
    // Uses 0.9 of the zone's own size, so the test still holds when the setting is tuned. One axis
    // is pushed each way, since the zone must work on both sides of the centre, and the result
    // must be exactly 0, or the view would drift.
    input.handleEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTX, input.stickDeadZone * 0.9f));
    input.handleEvent(padAxis(SDL_CONTROLLER_AXIS_RIGHTY, -input.stickDeadZone * 0.9f));
    const InputState s = input.takeFrame(0.016f);
    EXPECT_EQ(s.move, Vec2(0, 0));
    EXPECT_EQ(s.look, Vec2(0, 0));
}

} // namespace
} // namespace zf
