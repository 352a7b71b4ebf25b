/*
 * Builds small levels out of static boxes and puts agents into them. A level is staged as a
 * complete scene and handed to the world in one call, so settings and boxes are all there when the
 * mesh is built from the triangles each box contributes.
 */
#include "NavTestLevel.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavigationWorld.h"

namespace zf::test {

// Registration is what lets scene text name this type, as in { "type": "TestBox" }.
ZF_REGISTER_COMPONENT(TestBox);

void TestBox::declareFields(FieldVisitor& f) { f.field("halfExtents", halfExtents); }

void TestBox::appendStaticGeometry(TriangleSoup& out) const {
    out.addBox(transform().localToWorldMatrix(), Vec3(0), halfExtents);
}

NavMeshSettings* loadLevel(World& world, const std::filesystem::path& cacheDir, const std::vector<BoxSpec>& boxes,
                           const std::string& sceneName, bool withSettings) {
    // Must come before replaceScenes, which builds the mesh and already uses the folder.
    world.system<NavigationWorld>().setCacheFolder(cacheDir);
    auto scene = std::make_unique<Scene>(sceneName);
    NavMeshSettings* settings = nullptr;
    if (withSettings) settings = &world.createStaged(*scene, "Navigation").addComponent<NavMeshSettings>();
    int n = 0;
    for (const BoxSpec& b : boxes) {
        GameObject& o = world.createStaged(*scene, "Box" + std::to_string(n++));
        o.isStatic = true;
        o.transform().setPosition(b.center);
        o.addComponent<TestBox>(b.halfExtents);
    }
    world.replaceScenes(std::move(scene));
    // The scene now in the world owns the settings; the pointer is null when withSettings is
    // false.
    return settings;
}

NavAgent& spawnAgent(World& world, const Vec3& position, const std::string& name) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    return o.addComponent<NavAgent>();
}

} // namespace zf::test
