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

struct KeyCase {
    SDL_Scancode key;
    Control control;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "scancode " << static_cast<int>(c.key) << " to control " << static_cast<int>(c.control);
}

class KeyBindingsTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBindingsTest, KeyHoldsItsControl) {
    EXPECT_EQ(KeyBindings::forKey(GetParam().key), GetParam().control) << SDL_GetScancodeName(GetParam().key);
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
                             std::string name = SDL_GetScancodeName(caseInfo.param.key);
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

TEST(KeyBindingsTableTest, MouseButtonsShootAndAim) {
    EXPECT_EQ(KeyBindings::forMouseButton(SDL_BUTTON_LEFT), Control::Shoot);
    EXPECT_EQ(KeyBindings::forMouseButton(SDL_BUTTON_RIGHT), Control::Aim);
    EXPECT_EQ(KeyBindings::forMouseButton(SDL_BUTTON_MIDDLE), std::nullopt);
    EXPECT_EQ(KeyBindings::forKey(SDL_SCANCODE_Q), std::nullopt);
}

TEST(KeyBindingsTableTest, EveryControlHasAKeyOrButtonAndNoKeyHoldsTwo) {
    std::set<Control> reachable;
    std::set<SDL_Scancode> keys;
    for (const auto& k : KeyBindings::keys()) {
        EXPECT_TRUE(keys.insert(k.scancode).second) << SDL_GetScancodeName(k.scancode) << " is bound twice";
        reachable.insert(k.control);
    }
    for (const auto& m : KeyBindings::mouseButtons()) reachable.insert(m.control);
    for (size_t c = 0; c < kControlCount; ++c)
        EXPECT_TRUE(reachable.count(static_cast<Control>(c))) << controlName(static_cast<Control>(c));
}

TEST(KeyBindingsTableTest, ControlNamesGoBothWays) {
    for (size_t c = 0; c < kControlCount; ++c) {
        const Control control = static_cast<Control>(c);
        EXPECT_EQ(controlNamed(controlName(control)), control);
    }
    EXPECT_EQ(controlNamed("fire"), std::nullopt);
}

} // namespace
} // namespace zf
