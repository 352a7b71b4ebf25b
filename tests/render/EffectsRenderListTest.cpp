// What a frame draws of the effects: particle and sprite batches per pass, full-screen overlays.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Sprite.h"
#include "platform/ui/OpacityGroup.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

class EffectsRenderListTest : public ::testing::Test {
protected:
    // The eye looks along +z from z = -10, so things placed near z = 0 are in view and those at z
    // = -20 are behind it.
    void SetUp() override {
        GameObject& eye = tw->createObject("Eye");
        eye.tag = "MainCamera";
        camera = &eye.addComponent<Camera>();
        eye.transform().setPosition({0, 1, -10});
    }
    // The object is inactive while the system is set up, because the burst goes off on activation
    // and would otherwise use the default values. With no steady emission, the particle count is
    // just the burst, and it is there without running a frame.
    ParticleSystem& burst(const char* name, int count, Color colour, float size, Transform* parent = nullptr) {
        GameObject& o = tw->createObject(name, parent);
        o.setActive(false);
        auto& s = o.addComponent<ParticleSystem>();
        s.burstCount = count;
        s.emissionRate = 0;
        s.startColor = colour;
        s.startSize = size;
        o.setActive(true);
        return s;
    }
    Sprite& sprite(const char* name, Vec3 position, Color colour) {
        GameObject& o = tw->createObject(name);
        o.transform().setPosition(position);
        auto& s = o.addComponent<Sprite>();
        s.color = colour;
        s.size = 0.5f;
        return s;
    }
    // The name matters: some names give a full-screen colour to a group, others give none.
    OpacityGroup& screen(const char* name, float alpha) {
        GameObject& o = tw->createObject(name);
        auto& g = o.addComponent<OpacityGroup>();
        g.alpha = alpha;
        return g;
    }
    // Returns the fixture's one list, so a reference kept from an earlier call shows the latest
    // build.
    const RenderList& build() {
        EXPECT_TRUE(list.build(tw.world(), 16.0f / 9));
        return list;
    }

    LogCapture log;
    TestWorld tw;
    Camera* camera = nullptr;
    RenderList list;
};

TEST_F(EffectsRenderListTest, EachParticleSystemIsOneBatchOfItsParticles) {
    burst("Sparks", 3, {1, 0.8f, 0.4f, 1}, 0.1f);
    burst("Smoke", 5, {0.5f, 0.5f, 0.5f, 0.6f}, 2);
    burst("Empty", 0, Color::white(), 1);
    const RenderPass& pass = build().mainPass();
    ASSERT_EQ(pass.billboards.size(), 2u) << "a system without particles draws nothing";
    // Batches come in the order the systems were created, with the empty one left out and not kept
    // as an empty batch.
    EXPECT_EQ(pass.billboards[0].quads.size(), 3u);
    EXPECT_EQ(pass.billboards[1].quads.size(), 5u);
    EXPECT_EQ(pass.billboards[0].quads[0].color, Vec4(1, 0.8f, 0.4f, 1));
    EXPECT_FLOAT_EQ(pass.billboards[1].quads[0].size, 2);
    EXPECT_EQ(pass.billboardCount(), 8u);
}

TEST_F(EffectsRenderListTest, ParticlesBeneathAnOverlayCameraGoToItsPass) {
    // Being a child of the main camera does not merge the two: the greater depth gives this camera
    // a pass of its own, drawn after the main one.
    GameObject& weaponEye = tw->createObject("WeaponCamera", &camera->transform());
    weaponEye.addComponent<Camera>().depth = camera->depth + 1;
    // Its place in the hierarchy sends this system to the second pass. The counts of 2 and 4 also
    // show that no particles are drawn in both.
    burst("MuzzleSparks", 4, Color::white(), 0.05f, &weaponEye.transform());
    burst("Smoke", 2, Color::white(), 1);
    build();
    ASSERT_EQ(list.passCount(), 2u);
    EXPECT_EQ(list.mainPass().billboardCount(), 2u);
    EXPECT_EQ(list.pass(1).billboardCount(), 4u);
}

TEST_F(EffectsRenderListTest, VisibleSpritesShareOneBatch) {
    sprite("FlashA", {0, 1, 0}, {1, 0.9f, 0.5f, 1});
    sprite("FlashB", {1, 1, 0}, {1, 1, 1, 0.5f});
    sprite("Behind", {0, 1, -20}, Color::white());
    // This sprite and the next stand in full view, so only the disabled component and the inactive
    // object keep them out.
    sprite("Off", {0, 1, 0}, Color::white()).setEnabled(false);
    sprite("Parked", {0, 1, 0}, Color::white()).gameObject().setActive(false);
    const RenderPass& pass = build().mainPass();
    ASSERT_EQ(pass.billboards.size(), 1u);
    ASSERT_EQ(pass.billboards[0].quads.size(), 2u);
    // The shared batch belongs to no single particle system, and its source is null.
    EXPECT_EQ(pass.billboards[0].source, nullptr);
    EXPECT_EQ(pass.billboards[0].quads[0].color, Vec4(1, 0.9f, 0.5f, 1));
    EXPECT_EQ(pass.billboards[0].quads[1].position, Vec3(1, 1, 0));
}

struct OverlayCase {
    const char* name;
    float alpha;
    Vec4 expected; ///< w 0: no overlay
};

class ScreenOverlayTest : public EffectsRenderListTest, public ::testing::WithParamInterface<OverlayCase> {};

// Covers names with a colour and the two ways to get nothing: an opacity of zero, and a name such
// as Panel that has no colour even at full opacity.
TEST_P(ScreenOverlayTest, NamedScreensCoverThePictureAtTheirOpacity) {
    const OverlayCase& c = GetParam();
    screen(c.name, c.alpha);
    build();
    if (c.expected.w == 0) {
        EXPECT_TRUE(list.overlays().empty());
        return;
    }
    ASSERT_EQ(list.overlays().size(), 1u);
    Color named;
    // Confirms that the overlay came from the name, as the object has no ScreenOverlay component.
    ASSERT_TRUE(ScreenOverlay::colorForName(c.name, named));
    EXPECT_EQ(list.overlays()[0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenOverlayTest,
                         ::testing::Values(OverlayCase{"RedScreen", 0.5f, {0.7f, 0, 0, 0.5f}},
                                           OverlayCase{"DirtScreen", 1, {0.36f, 0.25f, 0.14f, 1}},
                                           OverlayCase{"BlackScreen", 0.25f, {0, 0, 0, 0.25f}},
                                           OverlayCase{"FlashImage", 0.75f, {1, 1, 1, 0.75f}},
                                           OverlayCase{"FlashImage", 0, {0, 0, 0, 0}},
                                           OverlayCase{"Panel", 1, {0, 0, 0, 0}}),
                         [](const auto& caseInfo) {
                             // The opacity is part of the test name because FlashImage is listed
                             // twice and names within a suite must differ: these become
                             // FlashImageAt75 and FlashImageAt0.
                             return std::string(caseInfo.param.name) + "At" +
                                    std::to_string(static_cast<int>(caseInfo.param.alpha * 100));
                         });

TEST_F(EffectsRenderListTest, OverlayComponentTakesItsColourTimesTheGroupsAbove) {
    // A group whose name has no colour draws nothing itself but still dims what is beneath it.
    OpacityGroup& canvas = screen("Canvas", 0.5f);
    GameObject& tint = tw->createObject("Tint", &canvas.transform());
    tint.addComponent<ScreenOverlay>().color = {0, 1, 0, 0.8f};
    // A group on the overlay's own object counts as well, so the opacity is 0.8 * 0.5 * 0.5 = 0.2.
    tint.addComponent<OpacityGroup>().alpha = 0.5f;
    // At full opacity this would add a second overlay; being inactive, it must add none.
    screen("RedScreen", 1).gameObject().setActive(false);
    build();
    ASSERT_EQ(list.overlays().size(), 1u);
    EXPECT_EQ(list.overlays()[0], Vec4(0, 1, 0, 0.8f * 0.5f * 0.5f));
}

TEST_F(EffectsRenderListTest, MotionBlurVeilsThePictureFirst) {
    camera->gameObject().addComponent<MotionBlur>().setBlurAmount(0.5f);
    screen("BlackScreen", 1);
    build();
    EXPECT_FLOAT_EQ(list.motionBlur(), 0.5f);
    ASSERT_EQ(list.overlays().size(), 2u);
    // The blur is drawn as a white veil, weakened by a fixed factor. It has to come before the
    // screens, or it would lighten the black that should cover the picture.
    EXPECT_EQ(list.overlays()[0], Vec4(1, 1, 1, 0.5f * RenderList::kBlurVeil));
    EXPECT_EQ(list.overlays()[1], Vec4(0, 0, 0, 1));
}

TEST_F(EffectsRenderListTest, NoBlurWithoutOrWithABadAmount) {
    build();
    EXPECT_EQ(list.motionBlur(), 0);
    // Sets the field directly, so the list itself has to treat a negative amount as no blur.
    camera->gameObject().addComponent<MotionBlur>().blurAmount = -2;
    build();
    EXPECT_EQ(list.motionBlur(), 0);
    EXPECT_TRUE(list.overlays().empty());
}

// The effect templates the weapons and explosives spawn carry particle systems that go off.
class EffectTemplateTest : public EffectsRenderListTest, public ::testing::WithParamInterface<const char*> {};

// The effect is used as the game would spawn it: the template is found by name, copied, and given
// one frame to go off. An error logged on the way also fails the test.
TEST_P(EffectTemplateTest, SpawnedEffectEmits) {
    GameObject* original = tw->findTemplate(GetParam());
    ASSERT_NE(original, nullptr);
    GameObject& copy = tw->instantiate(*original, {0, 1, 0}, Quat(1, 0, 0, 0));
    tw.frames(1);
    size_t particles = 0;
    // The systems may sit on child objects, so the particles of the whole copy are added up.
    for (ParticleSystem* s : copy.getComponentsInChildren<ParticleSystem>()) particles += s->particleCount();
    EXPECT_GT(particles, 0u);
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Templates, EffectTemplateTest,
                         ::testing::Values("Explosion", "ExplosionConcrete", "ExplosionDirt", "ExplosionEnemy",
                                           "ExplosionMetal", "ExplosionWood", "SmokeEffect", "Impact_Concrete",
                                           "Impact_Dirt", "Impact_Enemy", "Impact_Metal", "Impact_Wood"),
                         test::CaseName());

} // namespace
} // namespace zf::test
