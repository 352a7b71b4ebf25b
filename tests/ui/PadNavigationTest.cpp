// The interface with the pad alone: the focus moves between the shown widgets by direction, A
// presses, B closes a list or presses the view's way back; widgets under a panel are out of reach.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiInput.h"
#include "ui/UiCanvasScene.h"

namespace zf {
namespace {

// A new scene, screen and click record are built for each test, so focus and presses do not carry
// over. The screen is 1920x1080, the size at which the widget positions below are canvas units one
// to one.
struct PadNavigationTest : ::testing::Test {
    PadNavigationTest() {
        ui.setScreenSize({1920, 1080});
        // A two-by-two grid of buttons (screen y down: "top" rows have the larger canvas y) and
        // a list under them.
        for (auto [name, at] : {std::pair{"TopLeft", Vec2(-300, 200)}, {"TopRight", Vec2(300, 200)},
                                {"BottomLeft", Vec2(-300, 0)}, {"BottomRight", Vec2(300, 0)}}) {
            Button& b = scene.add(name, at, {200, 80}).addComponent<Button>();
            // The listener keeps its own string copy of the name, so the record of presses
            // compares by text and not by pointer.
            b.addListener([this, n = std::string(name)] { clicked.push_back(n); });
        }
        list = &scene.add("List", {-300, -200}, {200, 60}).addComponent<Dropdown>();
        list->setOptions({"a", "b", "c"});
        Button& close = scene.add("Close", {300, -200}, {200, 60}).addComponent<Button>();
        // This flag, not the name, is what makes back() press this button once no list is open.
        close.cancel = true;
        close.addListener([this] { clicked.push_back("Close"); });
    }
    std::string focusName() const { return ui.focused() ? ui.focused()->name : ""; }

    test::UiCanvasScene scene;
    // Bound from the scene in its initialiser, so scene has to stay declared above it.
    UiInput& ui = scene.world().system<UiInput>();
    Dropdown* list = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(PadNavigationTest, TheFocusMovesByDirectionAndAPresses) {
    EXPECT_TRUE(ui.moveFocus({0, 1}));
    EXPECT_EQ(focusName(), "TopLeft") << "the first move takes the widget highest up";
    ui.moveFocus({1, 0});
    EXPECT_EQ(focusName(), "TopRight");
    // Directions use screen y, so {0, 1} means down: from canvas y 200 to y 0 in the same column.
    ui.moveFocus({0, 1});
    EXPECT_EQ(focusName(), "BottomRight");
    EXPECT_FALSE(ui.moveFocus({1, 0})) << "nothing further right";
    EXPECT_EQ(focusName(), "BottomRight");
    EXPECT_TRUE(ui.pressFocused());
    ui.moveFocus({-1, 0});
    ui.moveFocus({0, 1});
    EXPECT_EQ(focusName(), "List");
    EXPECT_EQ(clicked, std::vector<std::string>{"BottomRight"});
}

TEST_F(PadNavigationTest, AnOpenListStepsThroughItsOptionsAndBClosesIt) {
    ui.moveFocus({0, 1});
    ui.moveFocus({0, 1});
    ui.moveFocus({0, 1});
    ASSERT_EQ(focusName(), "List");
    ASSERT_TRUE(ui.pressFocused());
    ASSERT_TRUE(list->isExpanded());
    // The focus stays on the list while it is open; the moves change only the option index, which
    // runs from 0 to 2.
    ui.moveFocus({0, 1});
    ui.moveFocus({0, 1});
    ui.moveFocus({0, 1}); // held at the last option
    EXPECT_EQ(ui.focusedOption(), 2);
    EXPECT_TRUE(ui.pressFocused());
    EXPECT_EQ(list->value, 2);
    EXPECT_FALSE(list->isExpanded());
    ASSERT_TRUE(ui.pressFocused());
    EXPECT_TRUE(ui.back());
    EXPECT_FALSE(list->isExpanded());
    EXPECT_EQ(list->value, 2) << "B closes without choosing";
    // Closing the list used up the first back(), so the cancel button was not pressed along with
    // it.
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(ui.back()) << "with no list open, B presses the way back";
    EXPECT_EQ(clicked, std::vector<std::string>{"Close"});
}

TEST_F(PadNavigationTest, WidgetsUnderAPanelAreOutOfReach) {
    // The panel spans the full 1920x1080 canvas and therefore covers the four grid buttons, the
    // list and Close.
    GameObject& panel = scene.add("Panel", {0, 0}, {1920, 1080});
    panel.addComponent<Image>();
    // As a child of the panel this button lies above the panel's image and stays reachable.
    Button& onTop = scene.add("OnTop", {0, 0}, {200, 80}, &panel).addComponent<Button>();
    onTop.addListener([this] { clicked.push_back("OnTop"); });
    EXPECT_TRUE(ui.moveFocus({0, 1}));
    EXPECT_EQ(focusName(), "OnTop");
    EXPECT_FALSE(ui.moveFocus({0, 1})) << "the grid is under the panel";
    EXPECT_FALSE(ui.back()) << "the covered close button is out of reach too";
    EXPECT_TRUE(ui.pressFocused());
    EXPECT_EQ(clicked, std::vector<std::string>{"OnTop"});
    panel.setActive(false);
    // Only the parent was switched off, and no move came in between: focused() itself has to
    // notice that the widget is no longer shown.
    EXPECT_EQ(ui.focused(), nullptr) << "a hidden focus is no focus";
}

} // namespace
} // namespace zf
