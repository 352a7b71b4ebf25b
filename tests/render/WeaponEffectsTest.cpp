// The weapons' and impacts' effect objects in their templates: flashes, swing trails, holes.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/Sprite.h"
#include "platform/render/TrailRenderer.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Reads the template itself, without making a copy, so a test sees the values as they are stored
// before any frame has run. An unknown weapon and a wrong path both come back as null, so callers
// assert on the result before using it.
GameObject* part(TestWorld& tw, const char* weapon, const char* path) {
    GameObject* original = tw->findTemplate(weapon);
    if (!original) return nullptr;
    Transform* t = original->transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

// The parameter is a weapon's template name. GoogleTest builds a new fixture for each case, so no
// world is carried from one weapon to the next.
class MuzzleFlashTest : public ::testing::TestWithParam<const char*> {
protected:
    TestWorld tw;
};

// The flashes and the glow are camera-facing quads in a warm flash colour, not solid shapes.
TEST_P(MuzzleFlashTest, FlashesAndGlowAreWarmSprites) {
    for (const char* name : {"SideMuzzle", "TopMuzzle", "FrontMuzzle", "LightFlash"}) {
        const std::string path = std::string("View/Arms/Gun/Muzzle/") + name;
        GameObject* o = part(tw, GetParam(), path.c_str());
        ASSERT_NE(o, nullptr) << path;
        const Sprite* s = o->getComponent<Sprite>();
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(o->getComponent<MeshRenderer>(), nullptr) << path;
        // A sprite with size or alpha at zero would pass the checks above and still show nothing.
        EXPECT_GT(s->size, 0.05f) << path;
        EXPECT_GT(s->color.a, 0) << path;
        // Red may equal green, but green must beat blue: (1, 0.8, 0.4) passes, while white (1, 1,
        // 1) fails on green against blue.
        EXPECT_TRUE(s->color.r >= s->color.g && s->color.g > s->color.b && s->color.r > 0.9f) << path;
    }
}

// The list feeds every TEST_P of MuzzleFlashTest, including the one below it. A gun added here
// needs all four flash objects under View/Arms/Gun/Muzzle.
INSTANTIATE_TEST_SUITE_P(Guns, MuzzleFlashTest,
                         ::testing::Values("Weapon_AssaultRifle", "Weapon_HeavyPistol", "Weapon_MarksmanRifle",
                                           "Weapon_Pistol", "Weapon_PumpShotgun", "Weapon_RocketLauncher", "Weapon_SMG",
                                           "Weapon_SawnOffShotgun"),
                         test::CaseName());

// A gun in hand shows no flash between shots: creation puts out a hit-scan gun's flashes, and a
// rocket launcher (which never shows them) must not ship them lit.
TEST_P(MuzzleFlashTest, NoFlashIsLitWhileTheGunIsHeld) {
    GameObject* original = tw->findTemplate(GetParam());
    ASSERT_NE(original, nullptr);
    // This test needs a live copy, since the flashes of some guns are put out only on creation;
    // the stored template could still have them on.
    GameObject& gun = tw->instantiate(*original);
    tw.frames(2);
    for (const char* name : {"SideMuzzle", "TopMuzzle", "FrontMuzzle", "LightFlash"}) {
        Transform* t = gun.transform().find(std::string("View/Arms/Gun/Muzzle/") + name);
        // The lookup has to reach switched-off children too, because a flash that is properly out
        // must still be found here.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FALSE(t->gameObject().activeInHierarchy()) << name << " is lit";
    }
}

// A class of its own gives the melee weapons their own parameter list. It reuses the world, but
// the flash tests are not run for blades.
class SwingTrailTest : public MuzzleFlashTest {};

TEST_P(SwingTrailTest, BladeLeavesATrail) {
    GameObject* o = part(tw, GetParam(), "View/Arms/RightHand/Blade/Trail");
    ASSERT_NE(o, nullptr);
    const TrailRenderer* trail = o->getComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(o->getComponent<MeshRenderer>(), nullptr) << "the streak is the trail, not a box";
    // Time, width and alpha are each checked because a zero in one of them is enough to make the
    // streak invisible.
    EXPECT_GT(trail->time, 0);
    EXPECT_GT(trail->width, 0);
    EXPECT_GT(trail->color.a, 0);
}

INSTANTIATE_TEST_SUITE_P(Melee, SwingTrailTest, ::testing::Values("Weapon_Crowbar", "Weapon_FireAxe", "Weapon_Knife"),
                         test::CaseName());

class BulletHoleTest : public ::testing::TestWithParam<const char*> {
protected:
    // Declared before the world, so it is built first and destroyed last, and the world's whole
    // life falls within the capture.
    LogCapture log;
    TestWorld tw;
};

// Struck on a wall facing -x: the hole lies flat on it, small and dark.
TEST_P(BulletHoleTest, HoleLiesFlatOnTheSurface) {
    GameObject& eye = tw->createObject("Eye");
    eye.tag = "MainCamera";
    eye.addComponent<Camera>();
    eye.transform().setPosition({-3, 1, 0});
    // The eye stands 3 m out on the -x side and is turned by +90 degrees about y to look along +x,
    // straight at the hole.
    eye.transform().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    GameObject* original = tw->findTemplate(GetParam());
    ASSERT_NE(original, nullptr);
    // Turning by -90 degrees about y takes forward from +z to -x. The assertion on the normal pins
    // that convention, so a change of axes fails there and not in the measurements below.
    const Quat outOfWall = glm::angleAxis(glm::radians(-90.0f), Vec3(0, 1, 0));
    const Vec3 normal = outOfWall * kForward;
    ASSERT_LT(glm::distance(normal, Vec3(-1, 0, 0)), 1e-5f);
    tw->instantiate(*original, {0, 1, 0}, outOfWall);
    tw.frames(1);
    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 1));
    const auto& boxes = list.mainPass().of(ShapeKind::Box);
    const RenderPass::Instance* hole = nullptr;
    // An impact may draw other boxes too, so the darkest one is taken for the hole. The first box
    // is accepted unconditionally; with colour sums of 1.2, 0.15 and 0.9 the second is kept.
    for (const auto& b : boxes)
        if (!hole || b.color.r + b.color.g + b.color.b < hole->color.r + hole->color.g + hole->color.b) hole = &b;
    ASSERT_NE(hole, nullptr);
    EXPECT_LT(hole->color.r + hole->color.g + hole->color.b, 0.35f) << "dark against any wall";
    // A column of the model matrix is a local axis after rotation and scaling: its direction tells
    // where that side points, its length how large the side is. Column 2 is the local z axis.
    const Vec3 thin(hole->model[2]);
    // The sign is dropped because either face may point out of the wall. A cosine of 0.999 allows
    // a tilt of about 2.5 degrees.
    EXPECT_GT(std::abs(glm::dot(glm::normalize(thin), normal)), 0.999f) << "its thin side along the normal";
    EXPECT_LT(glm::length(thin), 0.005f);
    for (int axis : {0, 1}) {
        const float across = glm::length(Vec3(hole->model[axis]));
        // The hole must be 3 to 5 cm across; the small margin absorbs rounding when a rotated
        // column is measured, so exactly 0.03 still passes.
        EXPECT_GE(across, 0.03f - 1e-5f);
        EXPECT_LE(across, 0.05f + 1e-5f);
    }
    EXPECT_TRUE(log.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Impacts, BulletHoleTest, ::testing::Values("Impact_Concrete", "Impact_Metal", "Impact_Wood"),
                         test::CaseName());

} // namespace
} // namespace zf::test
