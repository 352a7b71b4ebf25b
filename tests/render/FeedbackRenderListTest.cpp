// What a frame shows of the player's feedback and the sun's shadows: the hit mark, the damage
// indicator's marks at the screen's edge, blob shadows or the shadow map by quality level, the
// muzzle light while it is lit.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/HitMarker.h"
#include "platform/render/HudOverlay.h"
#include "platform/render/PointLight.h"
#include "platform/render/RenderList.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/services/DamageIndicator.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

class FeedbackRenderListTest : public ::testing::Test {
protected:
    // Eye height above the origin, looking along +z. The tag lets the tests find this camera as
    // the main one.
    void SetUp() override {
        GameObject& eye = tw->createObject("Eye");
        eye.tag = "MainCamera";
        eye.addComponent<Camera>();
        eye.transform().setPosition({0, 1.6f, 0});
    }
    // Each call fills the same list anew, so accessors read straight after it show the frame just
    // built, with nothing left from the one before.
    const RenderList& build() {
        EXPECT_TRUE(list.build(tw.world(), 16.0f / 9));
        return list;
    }
    // The Animator is what makes an object count as a character when blob shadows are gathered.
    GameObject& characterAt(const Vec3& position) {
        GameObject& o = tw->createObject("Walker");
        o.transform().setPosition(position);
        o.addComponent<Animator>();
        return o;
    }

    TestWorld tw;
    RenderList list;
};

TEST_F(FeedbackRenderListTest, TheHitMarkShowsItsKindAndFadesOut) {
    auto& marker = tw->createObject("HUD").addComponent<HitMarker>();
    marker.showTime = 0.3f;
    EXPECT_EQ(build().hitMarkAlpha(), 0) << "nothing hit yet";
    // The second round starts after the first mark has gone, so it also shows that Show starts the
    // fade afresh and replaces the kind.
    for (HitMarker::Kind kind : {HitMarker::Kind::Body, HitMarker::Kind::Head}) {
        marker.Show(kind);
        EXPECT_FLOAT_EQ(build().hitMarkAlpha(), 1);
        EXPECT_EQ(list.hitMarkHead(), kind == HitMarker::Kind::Head);
        // Frames last 1/60 s by default, and half of the 0.3 s has passed, which leaves an opacity
        // of 1 - 0.15 / 0.3 = 0.5.
        tw.frames(9); // 0.15 s: half-way
        EXPECT_NEAR(build().hitMarkAlpha(), 0.5f, 0.02f);
        // Nineteen frames in all, one more than the eighteen that 0.3 s takes, so rounding can't
        // leave a trace of the mark.
        tw.frames(10);
        EXPECT_EQ(build().hitMarkAlpha(), 0) << "gone after showTime";
        EXPECT_FALSE(marker.visible());
    }
}

TEST_F(FeedbackRenderListTest, DamageMarksSitAtTheScreenEdgeTowardTheSource) {
    GameObject& player = tw->createObject("Player");
    player.tag = "Player";
    auto& indicator = tw->createObject("HUD").addComponent<DamageIndicator>();
    tw.frames(1);
    GameObject& zombie = tw->createObject("Zombie");
    zombie.transform().setPosition({6, 0, 0}); // to the player's right
    indicator.Mark(zombie);
    ASSERT_EQ(build().damageMarks().size(), 1u);
    // x is the angle in degrees from the player's forward direction, positive to the right. The
    // player stands at the origin facing +z, so a source on +x is at 90.
    EXPECT_NEAR(list.damageMarks()[0].x, 90, 0.01f);
    EXPECT_FLOAT_EQ(list.damageMarks()[0].y, 1);

    struct Case {
        float angle;
        Vec2 centre; // in pixels from the bottom left of a 1000x500 window
    };
    // The ring is a share of half the window's width and half its height, so it is an ellipse in a
    // window that isn't square.
    const float rx = HudOverlay::kDamageRing * 500, ry = HudOverlay::kDamageRing * 250;
    // Pixel y counts upward here, so a source ahead is marked near the top. 180 and -180 are the
    // same direction and must give the same place at the bottom.
    const Case cases[] = {{0, {500, 250 + ry}},   {90, {500 + rx, 250}},  {-90, {500 - rx, 250}},
                          {180, {500, 250 - ry}}, {-180, {500, 250 - ry}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Vec2 at = HudOverlay::damageMarkCentre(c.angle, 1000, 500);
        EXPECT_NEAR(at.x, c.centre.x, 0.01f);
        EXPECT_NEAR(at.y, c.centre.y, 0.01f);
    }
}

TEST_F(FeedbackRenderListTest, NoMarksWithoutACrosshair) {
    auto& marker = tw->createObject("HUD").addComponent<HitMarker>();
    // The mark is shown after this and is still running, so only the camera's setting can hide it.
    Camera::main(tw.world())->showCrosshair = false;
    marker.Show(HitMarker::Kind::Head);
    EXPECT_EQ(build().hitMarkAlpha(), 0) << "menus and cut scenes show no hit marks";
}

TEST_F(FeedbackRenderListTest, ShadowLevelIsChosenByTheQualityLevel) {
    struct Case {
        int level;
        ShadowLevel shadows;
    };
    // Levels outside the range act as the nearest valid one: -4 gives the shadows of the lowest
    // level and 9 those of the highest.
    const Case cases[] = {{GraphicsQuality::kLow, ShadowLevel::Blob},
                          {GraphicsQuality::kMedium, ShadowLevel::Blob},
                          {GraphicsQuality::kHigh, ShadowLevel::Map},
                          {-4, ShadowLevel::Blob},
                          {9, ShadowLevel::Map}};
    auto& quality = tw->system<GraphicsQuality>();
    EXPECT_EQ(quality.shadowLevel(), ShadowLevel::Map) << "High until a level is chosen";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        quality.setLevel(c.level, false);
        EXPECT_EQ(quality.shadowLevel(), c.shadows);
    }
}

TEST_F(FeedbackRenderListTest, BlobShadowsLieUnderTheCharactersInView) {
    characterAt({1, 0, 8});
    GameObject& big = characterAt({-1, 0, 10});
    // The blob's radius follows the object's scale, so twice the size gives twice the radius.
    big.transform().setLocalScale({2, 2, 2});
    characterAt({0, 0, -8}); // behind the camera
    tw->createObject("Crate").transform().setPosition({0, 0, 6}); // no animator: no blob
    // Two of the four objects remain, listed in the order they were created.
    ASSERT_EQ(build().blobShadows().size(), 2u);
    EXPECT_EQ(list.blobShadows()[0].position, Vec3(1, 0, 8));
    EXPECT_FLOAT_EQ(list.blobShadows()[0].radius, RenderList::kBlobRadius);
    EXPECT_FLOAT_EQ(list.blobShadows()[1].radius, 2 * RenderList::kBlobRadius) << "grows with the character";
}

TEST_F(FeedbackRenderListTest, TheMuzzleLightLightsOnlyWhileItsObjectIsActive) {
    GameObject& flash = tw->createObject("LightFlash");
    flash.transform().setPosition({0.1f, 1.5f, 0.5f});
    auto& light = flash.addComponent<PointLight>();
    light.intensity = 2;
    light.range = 6;
    // Light and object are set up first and then switched off, so the first build shows that a
    // light with intensity and range still adds nothing while its object is inactive.
    flash.setActive(false);
    EXPECT_TRUE(build().pointLights().empty());
    flash.setActive(true);
    ASSERT_EQ(build().pointLights().size(), 1u);
    EXPECT_FLOAT_EQ(list.pointLights()[0].range, 6);
    flash.setActive(false);
    EXPECT_TRUE(build().pointLights().empty()) << "out with the flash";
}

} // namespace
} // namespace zf::test
