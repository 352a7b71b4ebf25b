// Physics components from scene files: declared fields, the scene's physics settings, template
// copies, and bad settings reported by object.
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TagManager.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/SceneFile.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// The test scene's own layer beside the game's (scene files may only use named layers).
const bool kRagdollLayerNamed [[maybe_unused]] = TagManager::addLayer(8, "Test Ragdoll");

// The numbers are chosen so the tests can work out where things end up. The floor's top face lies
// at y 0 (centre -0.5, half of size 1). The crate's box is centred 0.25 above its body, so its
// underside is 0.25 below the body. The arm stands at world x -1.5 (-2 + 0.5). Layer 40 in the
// second ignored pair is deliberately bad and must produce the one logged error.
const char* kScene = R"({ "objects": [
  { "name": "Physics", "components": [ { "type": "PhysicsSettings", "gravity": [0, -20, 0],
      "ignoredLayerPairs": [ { "layerA": 8, "layerB": 9 }, { "layerA": 3, "layerB": 40 } ] } ] },
  { "name": "Floor", "static": true, "layer": 9, "position": [0, -0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
  { "name": "Roof", "static": true, "position": [0, 6, 0],
    "components": [ { "type": "MeshCollider", "vertices": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]],
                      "indices": [0, 1, 2, 0, 2, 3] } ] },
  { "name": "Crate", "position": [2, 3, 0],
    "components": [ { "type": "Rigidbody", "mass": 4, "drag": 0.5, "maxAngularVelocity": 3,
                      "useGravity": true, "isKinematic": false },
                    { "type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.25, 0] } ] },
  { "name": "Zombie", "layer": 8, "position": [-2, 3, 0],
    "components": [ { "type": "Rigidbody", "isKinematic": true },
                    { "type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 1 } ],
    "children": [ { "name": "Arm", "position": [0.5, 0, 0],
      "components": [ { "type": "Rigidbody", "mass": 2 }, { "type": "BoxCollider", "size": [0.6, 0.2, 0.2] },
                      { "type": "CharacterJoint", "connectedBody": "Zombie", "anchor": [-0.3, 0, 0],
                        "swing1Limit": 30, "swing2Limit": 25, "twistLimit": 10 } ] } ] },
  { "name": "Pickup", "position": [0, 1, 5],
    "components": [ { "type": "SphereCollider", "radius": 1, "isTrigger": true } ] }
] })";

class SceneDataTest : public ::testing::Test {
protected:
    // Puts the parsed scene in place of whatever the world held, then runs one frame of 0.02 s.
    // The tests read settings, joints and ray hits after that frame, so a test calls this before
    // looking anything up.
    void load() {
        tw->replaceScenes(SceneFile::parseScene(tw.world(), "PhysicsScene", kScene, "test PhysicsScene"));
        tw.frames(1, 0.02f);
    }
    PhysicsWorld& physics() { return tw->system<PhysicsWorld>(); }
    TestWorld tw;
};

TEST_F(SceneDataTest, FieldsAndSettingsComeFromTheFile) {
    // Must exist before load(), since the bad layer pair is reported while the scene comes in.
    LogCapture log;
    SceneFile::resetErrorCount();
    physics().setLayerCollision(1, 2, false); // left by an earlier scene
    load();
    EXPECT_TRUE(physics().layersCollide(1, 2)) << "a scene's settings name every pair that does not collide";
    // The bad pair does not count as a scene file error; it shows up as the single log entry
    // checked below, which has to name both the object and the layer.
    EXPECT_EQ(SceneFile::errorCount(), 0);
    EXPECT_EQ(physics().gravity(), Vec3(0, -20, 0));
    EXPECT_FALSE(physics().layersCollide(8, 9));
    // An ignored pair holds in both orders, though the file gives it once as 8 and 9.
    EXPECT_FALSE(physics().layersCollide(9, 8));
    // Layer 3 appears in the rejected pair, yet its other pairs still collide.
    EXPECT_TRUE(physics().layersCollide(3, 9));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Physics"), std::string::npos);
    EXPECT_NE(log.errors()[0].find("40"), std::string::npos);

    Rigidbody& crate = *tw->find("Crate")->getComponent<Rigidbody>();
    EXPECT_EQ(crate.mass, 4);
    EXPECT_EQ(crate.drag, 0.5f);
    EXPECT_EQ(crate.maxAngularVelocity, 3);
    EXPECT_FALSE(crate.isKinematic);
    auto& joint = *tw->find("Zombie/Arm")->getComponent<CharacterJoint>();
    // The file names the body by its object, "Zombie"; after loading, the joint holds that
    // object's own Rigidbody.
    EXPECT_EQ(joint.connectedBody, tw->find("Zombie")->getComponent<Rigidbody>());
    EXPECT_EQ(joint.swing2Limit, 25);
    EXPECT_TRUE(joint.isConnected());

    RaycastHit hit;
    // Starts on the floor's top face and goes straight up through the diagonal the roof's two
    // triangles share, so it must neither report the floor nor slip between the triangles.
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Roof");
    EXPECT_NEAR(hit.distance, 6, 1e-3f);
    // The ray starts at the centre of the pick-up's sphere and goes down to the floor, one unit
    // below.
    ASSERT_TRUE(physics().Raycast({0, 1, 5}, {0, -1, 0}, hit)) << "the pick-up is a trigger: ignored";
    EXPECT_EQ(hit.collider->gameObject().name, "Floor");

    TriangleSoup level;
    for (const char* name : {"Floor", "Roof", "Crate"})
        for (auto* c : tw->find(name)->getComponents<Collider>()) c->appendStaticGeometry(level);
    // A box gives 6 faces of 2 triangles. The crate is asked too but adds nothing, as it is not
    // static.
    EXPECT_EQ(level.triangleCount(), 12u + 2u) << "the floor's box and the roof's two triangles";
    GameObject& copy = tw->instantiate(crate.gameObject(), Vec3(8, 3, 0), Quat(1, 0, 0, 0));
    EXPECT_EQ(copy.getComponent<Rigidbody>()->maxAngularVelocity, 3) << "a copy keeps the spin limit";
}

TEST_F(SceneDataTest, TheSceneRunsUnderItsSettings) {
    load();
    Rigidbody& crate = *tw->find("Crate")->getComponent<Rigidbody>();
    // Two seconds in all. Under gravity 20 the crate needs a little over half a second to fall
    // 2.75, which leaves it time to settle.
    tw.frames(100, 0.02f);
    EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.03f) << "rests on its offset box";
    GameObject& arm = *tw->find("Zombie/Arm");
    // The anchor is 0.3 left of the arm's centre, so it starts at x -1.5 - 0.3 = -1.8. The zombie
    // is kinematic and stays put, so the joint must keep that point there however the arm swings.
    EXPECT_NEAR(glm::length(arm.transform().transformPoint({-0.3f, 0, 0}) - Vec3(-1.8f, 3, 0)), 0, 0.05f)
        << "the arm hangs from the zombie";

    // A zombie copy: its joint ties the copied arm to the copied body.
    GameObject& copy = tw->instantiate(*tw->find("Zombie"), Vec3(5, 3, 5), Quat(1, 0, 0, 0));
    tw.frames(10, 0.02f);
    // Searches below the copy's own transform, because the path "Zombie/Arm" would fit the
    // original as well.
    auto& copiedJoint = *copy.transform().find("Arm")->gameObject().getComponent<CharacterJoint>();
    EXPECT_EQ(copiedJoint.connectedBody, copy.getComponent<Rigidbody>());
    EXPECT_TRUE(copiedJoint.isConnected());
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({5, 3, 0}, {0, 0, 1}, hit, 10, AllLayers));
    // Compares addresses, not names, to tell the copy from the zombie it was made from. The ray at
    // x 5 passes through the copy's capsule and clear of its arm, whose box begins near x 5.2.
    EXPECT_EQ(&hit.collider->gameObject(), &copy);
}

TEST_F(SceneDataTest, UnloadingTheSceneLeavesAnEmptyPhysicsWorld) {
    load();
    tw.frames(5, 0.02f);
    tw->createScene("Empty");
    // Replaces both the loaded scene and the empty one just added, so nothing from the file should
    // remain.
    tw->replaceScenes(std::make_unique<Scene>("Other"));
    tw.frames(1, 0.02f);
    // A radius of 50 takes in everything the scene placed, and asking for triggers means a
    // leftover pick-up would be found too.
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 0}, 50, AllLayers, QueryTriggers::Collide).empty());
    RaycastHit hit;
    // The same ray that meets the roof while the scene is loaded.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 1, 0}, hit));
}

} // namespace
} // namespace zf::test
