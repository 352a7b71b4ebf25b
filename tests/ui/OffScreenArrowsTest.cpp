// The off-screen arrows: where a target's arrow sits and which way it points, for targets in
// view, beside, above, below and behind the camera; only active targets; colours by style.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/services/OffScreenIndicator.h"
#include "platform/ui/ImmediateGui.h"
#include "support/TestWorld.h"
#include "ui/OffScreenArrows.h"

namespace zf::test {
namespace {

constexpr Vec2 kScreen{1280, 720};
// Half the screen less the edge margin (0.07 of the height).
constexpr float kMargin = 0.07f * 720;

class OffScreenArrowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera stands at the origin looking along +z, 60 degrees high.
        GameObject& eye = tw->createObject("Eye");
        eye.tag = "MainCamera";
        eye.addComponent<Camera>();
        GameObject& service = tw->createObject("OffScreenIndicator");
        indicator = &service.addComponent<OffScreenIndicator>();
        arrows = &service.addComponent<OffScreenArrows>();
        arrows->heightAboveTarget = 0;
        target = &tw->createObject("Door");
        tw.frames(1);
    }
    /// The one arrow toward a target placed at `at`.
    OffScreenArrows::Arrow arrowToward(Vec3 at) {
        target->transform().setPosition(at);
        indicator->AddIndicator(&target->transform(), 1);
        const std::vector<OffScreenArrows::Arrow> drawn = arrows->arrows(kScreen);
        EXPECT_EQ(drawn.size(), 1u);
        return drawn.empty() ? OffScreenArrows::Arrow{} : drawn.front();
    }

    LogCapture log;
    TestWorld tw;
    OffScreenIndicator* indicator = nullptr;
    OffScreenArrows* arrows = nullptr;
    GameObject* target = nullptr;
};

struct Placement {
    const char* name;
    Vec3 target;
    bool inView;
    const char* glyph;
    Vec2 centre;
};

class ArrowPlacementTest : public OffScreenArrowsTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(ArrowPlacementTest, TheArrowSitsOnTheSideOfItsTargetAndPointsTheWay) {
    const Placement& c = GetParam();
    const OffScreenArrows::Arrow arrow = arrowToward(c.target);
    EXPECT_EQ(arrow.target, &target->transform());
    EXPECT_EQ(arrow.inView, c.inView);
    EXPECT_EQ(arrow.glyph, c.glyph);
    EXPECT_NEAR(arrow.centre.x, c.centre.x, 1.0f);
    EXPECT_NEAR(arrow.centre.y, c.centre.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ArrowPlacementTest,
    ::testing::Values(
        // In view: over the target itself.
        Placement{"Ahead", {0, 0, 10}, true, "▼", {640, 360}},
        Placement{"AheadAndALittleLeft", {-2, 0, 10}, true, "▼", {640 - 0.2f / (0.57735f * 16 / 9) * 640, 360}},
        // Out of view in front: on the edge, where the line from the middle toward it leaves.
        Placement{"FarRight", {10, 0, 1}, false, "→", {1280 - kMargin, 360}},
        Placement{"Below", {0, -20, 10}, false, "↓", {640, 720 - kMargin}},
        Placement{"UpAndRight", {20, 20, 10}, false, "↗", {640 + (360 - kMargin), kMargin}},
        // Behind: only the side it lies on, at half height.
        Placement{"BehindToTheLeft", {-5, 0, -5}, false, "←", {kMargin, 360}},
        Placement{"BehindToTheRight", {5, 1, -5}, false, "→", {1280 - kMargin, 360}},
        Placement{"StraightBehind", {0, 0, -5}, false, "→", {1280 - kMargin, 360}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(OffScreenArrowsTest, AnArrowInViewFloatsOverItsTarget) {
    arrows->heightAboveTarget = 1;
    const OffScreenArrows::Arrow arrow = arrowToward({0, 0, 10});
    EXPECT_TRUE(arrow.inView);
    // One metre up at ten metres: a tenth over tan 30 degrees of the half height above the middle.
    EXPECT_NEAR(arrow.centre.y, 360 - 0.1f / 0.57735f * 360, 1.0f);
}

TEST_F(OffScreenArrowsTest, OnlyActiveTargetsStillIndicatedAreDrawn) {
    GameObject& other = tw->createObject("ShopDoor");
    other.transform().setPosition({3, 0, 10});
    target->transform().setPosition({0, 0, 10});
    indicator->AddIndicator(&target->transform(), 1);
    indicator->AddIndicator(&other.transform(), 1);
    EXPECT_EQ(arrows->arrows(kScreen).size(), 2u);
    other.setActive(false);
    ASSERT_EQ(arrows->arrows(kScreen).size(), 1u) << "a door of an area that is switched off";
    EXPECT_EQ(arrows->arrows(kScreen)[0].target, &target->transform());
    indicator->RemoveIndicator(&target->transform());
    EXPECT_TRUE(arrows->arrows(kScreen).empty());
    other.setActive(true);
    EXPECT_EQ(arrows->arrows(kScreen).size(), 1u);
}

TEST_F(OffScreenArrowsTest, EachStyleHasItsColourAndLaterStylesTakeTheLast) {
    target->transform().setPosition({0, 0, 10});
    indicator->AddIndicator(&target->transform(), 1);
    EXPECT_EQ(arrows->arrows(kScreen)[0].color, Color::white()) << "no colours set";
    const Color yellow{1, 0.85f, 0.2f, 1}, red{1, 0, 0, 1};
    arrows->styleColors = {Color::white(), yellow};
    EXPECT_EQ(arrows->arrows(kScreen)[0].color, yellow);
    indicator->RemoveIndicator(&target->transform());
    indicator->AddIndicator(&target->transform(), 4);
    arrows->styleColors = {Color::white(), yellow, red};
    EXPECT_EQ(arrows->arrows(kScreen)[0].color, red);
}

TEST_F(OffScreenArrowsTest, TheInterfaceDrawsEachArrowAsATextCentredOnIt) {
    target->transform().setPosition({10, 0, 1});
    indicator->AddIndicator(&target->transform(), 1);
    const ImmediateGui gui = ImmediateGui::collect(tw.world(), kScreen);
    ASSERT_EQ(gui.texts().size(), 1u);
    const ImmediateGui::Text& text = gui.texts()[0];
    EXPECT_EQ(text.text, "→");
    EXPECT_EQ(text.anchor, ImmediateGui::Anchor::MiddleCenter);
    EXPECT_NEAR(text.fontSize, 0.09f * 720, 0.01f);
    EXPECT_NEAR(text.rect.center().x, 1280 - kMargin, 1.0f);
    EXPECT_NEAR(text.rect.center().y, 360, 1.0f);
    // Every glyph an arrow can show is in the list the font atlas is given.
    std::vector<std::string> shown;
    for (std::string_view g : OffScreenArrows::glyphs()) shown.emplace_back(g);
    EXPECT_NE(std::find(shown.begin(), shown.end(), text.text), shown.end());
}

TEST_F(OffScreenArrowsTest, WithoutAMainCameraNothingIsDrawn) {
    target->transform().setPosition({0, 0, 10});
    indicator->AddIndicator(&target->transform(), 1);
    tw->find("Eye")->tag = "Untagged";
    EXPECT_TRUE(arrows->arrows(kScreen).empty());
    EXPECT_TRUE(arrows->arrows({0, 0}).empty());
}

} // namespace
} // namespace zf::test
