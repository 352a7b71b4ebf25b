// The player's settings and key bindings: saved in the preference store, read back at the next
// start, a damaged stored value logged with its default kept; remapping captures through the
// devices and the input scripts.
#include <gtest/gtest.h>

#include <memory>

#include <SDL_mouse.h>

#include "platform/app/StandardServices.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/InputScript.h"
#include "platform/input/PlayerSettings.h"
#include "platform/services/Preferences.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

using Value = PlayerSettings::Value;
using Slot = KeyBindings::Slot;

/// A run of the game on one save folder: a new world each time, as a restart makes.
std::unique_ptr<World> startOn(const test::TempDir& dir) {
    // Two worlds made on the same folder share nothing but what was stored in it.
    return std::make_unique<World>(WorldOptions{}, standardServices(dir.path()));
}

// The fields not set here stay zero, among them the repeat count, so a key down reads as a fresh
// press.
SDL_Event keyEvent(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    return e;
}

TEST(PlayerSettingsTest, ValuesAndBindingsSurviveARestart) {
    Log::setConsoleEnabled(false);
    // Declared outside the block so that the folder outlives both worlds.
    test::TempDir dir;
    {
        // The block destroys the first world before the second opens the same folder. What is read
        // afterwards must therefore come from the store and not from memory.
        auto world = startOn(dir);
        PlayerSettings& s = world->system<PlayerSettings>();
        EXPECT_EQ(s.get(Value::AimAssist), 0) << "aim assist is off until the player turns it on";
        EXPECT_EQ(s.get(Value::HeadBob), 1);
        s.set(Value::FieldOfView, 90);
        s.set(Value::InvertLook, 1);
        s.set(Value::MusicVolume, 30);
        s.set(Value::MasterVolume, 250); // held to its limit
        // R belongs to Reload by default. Giving it to Jump makes the two trade keys, so Reload is
        // expected on Space after the restart.
        ASSERT_TRUE(s.assign(Control::Jump, Slot::Primary, InputBinding::key(SDL_SCANCODE_R)));
        ASSERT_TRUE(s.assign(Control::Shoot, Slot::Pad, InputBinding::pad(SDL_CONTROLLER_BUTTON_B)));
    }
    auto world = startOn(dir);
    const PlayerSettings& s = world->system<PlayerSettings>();
    EXPECT_EQ(s.get(Value::FieldOfView), 90);
    EXPECT_EQ(s.get(Value::InvertLook), 1);
    EXPECT_EQ(s.get(Value::MusicVolume), 30);
    // The limit, not the 250 that was asked for, is what comes back.
    EXPECT_EQ(s.get(Value::MasterVolume), 100);
    EXPECT_EQ(s.bindings().forKey(SDL_SCANCODE_R), Control::Jump);
    EXPECT_EQ(s.bindings().forKey(SDL_SCANCODE_SPACE), Control::Reload);
    EXPECT_EQ(s.bindings().forPadButton(SDL_CONTROLLER_BUTTON_B), Control::Shoot);
}

struct DamagedCase {
    const char* key;
    int32_t value;
};

TEST(PlayerSettingsTest, DamagedStoredValuesAreLoggedAndKeepTheirDefaults) {
    Log::setConsoleEnabled(false);
    // A key is stored as 1000 plus its scancode, so the first row lies one past the last valid
    // key. The other rows break a different rule: a negative number, a device that does not fit
    // the slot, or a value outside its range.
    const DamagedCase cases[] = {
        {"Binding.forward.primary", 1000 + SDL_NUM_SCANCODES}, // no such key
        {"Binding.jump.primary", -7},
        {"Binding.reload.pad", 1000 + SDL_SCANCODE_Q},          // a key on the pad slot
        {"Binding.nail.primary", 9999},
        {"FieldOfView", 500},
        {"LookSensitivityX", -3},
    };
    test::TempDir dir;
    {
        // Written directly, since the settings themselves would hold a value to its limits. The
        // block closes the store before the world opens it.
        Preferences store(dir.path() / "preferences.db");
        for (const DamagedCase& c : cases) store.setInt(c.key, c.value);
        // A sound one beside them is read.
        store.setInt("Binding.run.primary", InputBinding::key(SDL_SCANCODE_Q).encoded());
    }
    // Has to exist before the world starts and the settings are first asked for, or errors logged
    // while loading would be missed.
    LogCapture log;
    auto world = startOn(dir);
    const PlayerSettings& s = world->system<PlayerSettings>();
    // The quotes are part of the search, so a key cannot match as a piece of a longer one.
    for (const DamagedCase& c : cases) EXPECT_TRUE(log.containsError(std::string("\"") + c.key + "\"")) << c.key;
    const KeyBindings& b = s.bindings();
    EXPECT_EQ(b.forKey(SDL_SCANCODE_W), Control::Forward);
    EXPECT_EQ(b.forKey(SDL_SCANCODE_SPACE), Control::Jump);
    EXPECT_EQ(b.forPadButton(SDL_CONTROLLER_BUTTON_X), Control::Reload);
    EXPECT_EQ(b.forKey(SDL_SCANCODE_E), Control::Nail);
    EXPECT_EQ(b.forKey(SDL_SCANCODE_Q), Control::Run);
    // Run moved to Q through the sound entry, which leaves its default key without a control.
    EXPECT_EQ(b.forKey(SDL_SCANCODE_LSHIFT), std::nullopt);
    EXPECT_EQ(s.get(Value::FieldOfView), PlayerSettings::info(Value::FieldOfView).defaultValue);
    EXPECT_EQ(s.get(Value::LookSensitivityX), 100);
}

TEST(PlayerSettingsTest, AStoredInputThatRepeatsAnotherIsRefused) {
    Log::setConsoleEnabled(false);
    test::TempDir dir;
    {
        Preferences store(dir.path() / "preferences.db");
        store.setInt("Binding.forward.primary", InputBinding::key(SDL_SCANCODE_K).encoded());
        // The same key for a second control. Forward keeps K, while Back is refused it and stays
        // on its default S.
        store.setInt("Binding.back.primary", InputBinding::key(SDL_SCANCODE_K).encoded());
    }
    LogCapture log;
    auto world = startOn(dir);
    const KeyBindings& b = world->system<PlayerSettings>().bindings();
    EXPECT_TRUE(log.containsError("\"Binding.back.primary\""));
    EXPECT_EQ(b.forKey(SDL_SCANCODE_K), Control::Forward);
    EXPECT_EQ(b.forKey(SDL_SCANCODE_S), Control::Back);
}

TEST(PlayerSettingsTest, ACaptureTakesTheNextPressInsteadOfItsControl) {
    // Works without a world. The settings are declared first so that they outlive the devices,
    // which are given their address.
    PlayerSettings settings;
    DeviceInput devices;
    devices.setSettings(&settings);
    settings.captureNext(Control::Reload, Slot::Primary);
    devices.handleEvent(keyEvent(SDL_SCANCODE_T, true));
    EXPECT_FALSE(settings.capturing());
    EXPECT_EQ(settings.bindings().forKey(SDL_SCANCODE_T), Control::Reload);
    // The captured key replaces the slot's old one, so R is left without a control.
    EXPECT_EQ(settings.bindings().forKey(SDL_SCANCODE_R), std::nullopt);
    EXPECT_FALSE(devices.takeFrame(0.016f).reloadHeld) << "the captured press holds nothing";
    // The key has to go up and down again before it acts as Reload, because the first press was
    // spent on the capture.
    devices.handleEvent(keyEvent(SDL_SCANCODE_T, false));
    devices.handleEvent(keyEvent(SDL_SCANCODE_T, true));
    EXPECT_TRUE(devices.takeFrame(0.016f).reloadHeld);

    // A pad slot waits for a pad button: a key does not end its capture.
    settings.captureNext(Control::Jump, Slot::Pad);
    devices.handleEvent(keyEvent(SDL_SCANCODE_G, true));
    EXPECT_TRUE(settings.capturing());
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    devices.handleEvent(pad);
    EXPECT_EQ(settings.bindings().forPadButton(SDL_CONTROLLER_BUTTON_B), Control::Jump);
    // Drops both captured bindings, so Reload is back on R.
    settings.resetBindings();
    EXPECT_EQ(settings.bindings().forKey(SDL_SCANCODE_R), Control::Reload);
}

TEST(PlayerSettingsTest, LookSettingsScaleAndInvertTheDevicesLook) {
    PlayerSettings settings;
    settings.set(Value::LookSensitivityX, 200);
    settings.set(Value::LookSensitivityY, 50);
    settings.set(Value::InvertLook, 1);
    DeviceInput devices;
    devices.setSettings(&settings);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Sensitivity is a percentage: 200 doubles the 10 pixels sideways and 50 halves the 10 pixels
    // upwards.
    motion.motion.xrel = 10;
    motion.motion.yrel = -10; // up
    devices.handleEvent(motion);
    const Vec2 look = devices.takeFrame(0.016f).look;
    EXPECT_FLOAT_EQ(look.x, 10 * devices.mouseDegreesPerPixel * 2);
    // SDL counts y downwards, so moving up gives -10. Uninverted that would look up with a
    // positive value; with the inversion on, the result is negative.
    EXPECT_FLOAT_EQ(look.y, -10 * devices.mouseDegreesPerPixel * 0.5f);
}

TEST(PlayerSettingsTest, ScriptKeysGoThroughTheBindings) {
    PlayerSettings settings;
    ASSERT_TRUE(settings.assign(Control::Forward, Slot::Primary, InputBinding::key(SDL_SCANCODE_K)));
    std::string error;
    // Key names may contain a space, as Left Shift does, and the word after the name says whether
    // the key is held or released.
    auto script = InputScript::parse("frame 0 key K hold\nframe 1 key W\nframe 2 key K release\n"
                                     "frame 3 key Left Shift hold\nframe 5 key Space\n",
                                     error);
    ASSERT_TRUE(script) << error;
    script->setSettings(&settings);
    EXPECT_GT(script->next(0, 0).move.y, 0) << "K walks forward now";
    EXPECT_GT(script->next(1, 0).move.y, 0);
    EXPECT_EQ(script->next(2, 0).move.y, 0) << "W walks no more";
    EXPECT_TRUE(script->next(3, 0).runHeld);
    settings.captureNext(Control::Aim, Slot::Secondary);
    // Shift has been down since frame 3. A key already held is no new press, so the capture stays
    // open until Space arrives in frame 5.
    EXPECT_TRUE(script->next(4, 0).runHeld);
    const InputState pressed = script->next(5, 0);
    EXPECT_FALSE(pressed.jumpHeld) << "the capture took Space";
    EXPECT_EQ(settings.bindings().forKey(SDL_SCANCODE_SPACE), Control::Aim);

    // A missing name, an unknown name, and a hold with no key before it. The error must name the
    // line at fault, counted from 1.
    for (const char* bad : {"frame 0 key", "frame 0 key NoSuchKey", "frame 0 key hold"}) {
        EXPECT_FALSE(InputScript::parse(bad, error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

} // namespace
} // namespace zf
