// The desktop controls: keys, mouse buttons and pad buttons onto the player's controls.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include <SDL_keyboard.h>
#include <SDL_mouse.h>

#include "platform/input/KeyBindings.h"
#include "support/CaseNames.h"

namespace zf {
namespace {

using test::PrintTo;

// Looks up default bindings through a parameterised suite, then tests the table as a whole:
// uniqueness, remapping, and the number and name forms used for storage. The lookup tests read the
// shared KeyBindings::defaults(), while the remapping test changes a KeyBindings of its own, so
// the tests can run in any order. Lookups return an optional Control, and an input that nothing
// uses gives std::nullopt.
struct KeyCase {
    SDL_Scancode key;
    Control control;
};
// GoogleTest finds this overload by argument type and uses it to describe a failing case. The
// casts print the enum values as numbers.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "scancode " << static_cast<int>(c.key) << " to control " << static_cast<int>(c.control);
}

class KeyBindingsTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBindingsTest, KeyHoldsItsControl) {
    EXPECT_EQ(KeyBindings::defaults().forKey(GetParam().key), GetParam().control) << SDL_GetScancodeName(GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyBindingsTest,
                         ::testing::Values(KeyCase{SDL_SCANCODE_W, Control::Forward},
                                           KeyCase{SDL_SCANCODE_A, Control::Left},
                                           KeyCase{SDL_SCANCODE_S, Control::Back},
                                           KeyCase{SDL_SCANCODE_D, Control::Right},
                                           KeyCase{SDL_SCANCODE_R, Control::Reload},
                                           KeyCase{SDL_SCANCODE_SPACE, Control::Jump},
                                           KeyCase{SDL_SCANCODE_LSHIFT, Control::Run},
                                           KeyCase{SDL_SCANCODE_E, Control::Nail},
                                           KeyCase{SDL_SCANCODE_1, Control::Slot1},
                                           KeyCase{SDL_SCANCODE_6, Control::Slot6}),
                         [](const auto& caseInfo) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, so "Left Shift" becomes "LeftShift". Names must stay unique
                             // and non-empty: a key whose SDL name is pure punctuation would be
                             // left with no name at all.
                             std::string name = SDL_GetScancodeName(caseInfo.param.key);
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

TEST(KeyBindingsTableTest, MouseButtonsShootAndAim) {
    EXPECT_EQ(KeyBindings::defaults().forMouseButton(SDL_BUTTON_LEFT), Control::Shoot);
    EXPECT_EQ(KeyBindings::defaults().forMouseButton(SDL_BUTTON_RIGHT), Control::Aim);
    // The middle button and Q must be free by default. The remapping test also relies on the
    // middle button being unowned when it assigns it.
    EXPECT_EQ(KeyBindings::defaults().forMouseButton(SDL_BUTTON_MIDDLE), std::nullopt);
    EXPECT_EQ(KeyBindings::defaults().forKey(SDL_SCANCODE_Q), std::nullopt);
}

TEST(KeyBindingsTableTest, EveryControlHasAKeyOrButtonAndNoInputHoldsTwo) {
    const KeyBindings& b = KeyBindings::defaults();
    // One set holds the encoded numbers of keys, mouse buttons and pad buttons together, so it
    // also catches two different kinds of input that encode to the same number.
    std::set<int32_t> inputs;
    for (size_t c = 0; c < kControlCount; ++c) {
        const Control control = static_cast<Control>(c);
        // A control may leave its other slots empty, but the primary one must be filled, or a
        // player without a pad could not reach it.
        EXPECT_TRUE(b.binding(control, KeyBindings::Slot::Primary).bound()) << controlName(control);
        for (size_t s = 0; s < KeyBindings::kSlotCount; ++s) {
            const InputBinding input = b.binding(control, static_cast<KeyBindings::Slot>(s));
            if (!input.bound()) continue;
            EXPECT_TRUE(inputs.insert(input.encoded()).second) << input.displayName() << " is bound twice";
            // Checks the reverse direction: the input found in a control's slot must lead back to
            // that same control.
            EXPECT_EQ(b.controlFor(input), control);
        }
    }
}

TEST(KeyBindingsRemapTest, AnInputTakenFromAnotherControlSwapsTheirInputs) {
    KeyBindings b;
    // Jump takes R (reload's): reload gets Space back.
    EXPECT_TRUE(b.assign(Control::Jump, KeyBindings::Slot::Primary, InputBinding::key(SDL_SCANCODE_R)));
    EXPECT_EQ(b.forKey(SDL_SCANCODE_R), Control::Jump);
    EXPECT_EQ(b.forKey(SDL_SCANCODE_SPACE), Control::Reload);
    // A fresh key leaves the old one free.
    EXPECT_TRUE(b.assign(Control::Forward, KeyBindings::Slot::Primary, InputBinding::key(SDL_SCANCODE_K)));
    EXPECT_EQ(b.forKey(SDL_SCANCODE_K), Control::Forward);
    EXPECT_EQ(b.forKey(SDL_SCANCODE_W), std::nullopt);
    // Up is Forward's input in another slot. Assigning K to the primary slot replaced W alone and
    // must leave this one in place.
    EXPECT_EQ(b.forKey(SDL_SCANCODE_UP), Control::Forward);
    // Mouse buttons go on keyboard slots; pad buttons only on the pad slot.
    EXPECT_TRUE(b.assign(Control::Nail, KeyBindings::Slot::Secondary, InputBinding::mouse(SDL_BUTTON_MIDDLE)));
    EXPECT_EQ(b.forMouseButton(SDL_BUTTON_MIDDLE), Control::Nail);
    // A refused assign returns false. Here the kind of input does not suit the slot: a pad button
    // on a keyboard slot, then a key on the pad slot.
    EXPECT_FALSE(b.assign(Control::Nail, KeyBindings::Slot::Primary, InputBinding::pad(SDL_CONTROLLER_BUTTON_B)));
    EXPECT_FALSE(b.assign(Control::Nail, KeyBindings::Slot::Pad, InputBinding::key(SDL_SCANCODE_Q)));
    EXPECT_TRUE(b.assign(Control::Shoot, KeyBindings::Slot::Pad, InputBinding::pad(SDL_CONTROLLER_BUTTON_A)));
    EXPECT_EQ(b.forPadButton(SDL_CONTROLLER_BUTTON_A), Control::Shoot);
    // The swap works on the pad slot too: Shoot took A from Jump, so Jump received the right
    // trigger that Shoot had held.
    EXPECT_EQ(b.forPadButton(InputBinding::kRightTrigger), Control::Jump);
    // Must undo replaced keys as well as swapped pad buttons: W returns to Forward, K is free
    // again and A goes back to Jump.
    b.resetToDefaults();
    EXPECT_EQ(b.forKey(SDL_SCANCODE_W), Control::Forward);
    EXPECT_EQ(b.forKey(SDL_SCANCODE_K), std::nullopt);
    EXPECT_EQ(b.forPadButton(SDL_CONTROLLER_BUTTON_A), Control::Jump);
}

TEST(KeyBindingsRemapTest, StoredNumbersNameTheirInputsOrNothing) {
    // The empty InputBinding{} belongs in this list because it must decode to an unbound input,
    // not to std::nullopt, which is kept for numbers that make no sense.
    for (const InputBinding input : {InputBinding::key(SDL_SCANCODE_Z), InputBinding::mouse(SDL_BUTTON_X2),
                                     InputBinding::pad(InputBinding::kLeftTrigger), InputBinding{}})
        EXPECT_EQ(InputBinding::decoded(input.encoded()), input) << input.displayName();
    // Several of these sit just outside a valid range: 1000 + SDL_NUM_SCANCODES is one past the
    // last scancode, and the 3000 entry is one past the right trigger. A decoder that checked only
    // the thousands would accept them.
    for (int32_t damaged : {-1, 1000, 1000 + SDL_NUM_SCANCODES, 2000, 2006, 3000 + InputBinding::kRightTrigger + 1,
                            4001, 999})
        EXPECT_EQ(InputBinding::decoded(damaged), std::nullopt) << damaged;
}

TEST(KeyBindingsTableTest, ControlNamesGoBothWays) {
    for (size_t c = 0; c < kControlCount; ++c) {
        const Control control = static_cast<Control>(c);
        // Also proves the names distinct: if two controls shared a name, controlNamed could return
        // just one of them and the other would fail here.
        EXPECT_EQ(controlNamed(controlName(control)), control);
    }
    EXPECT_EQ(controlNamed("fire"), std::nullopt);
}

} // namespace
} // namespace zf
