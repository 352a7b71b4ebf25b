/*
 * Builds the services a World runs on: SceneFiles adapts the static SceneFile loaders to the
 * SceneSource interface, and standardServices() returns it together with a Preferences store, both
 * held by the WorldServices it hands back.
 */
#include "platform/app/StandardServices.h"

#include "platform/core/Scene.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/services/UserFolders.h"

namespace zf {
namespace {

class SceneFiles final : public SceneSource {
public:
    std::unique_ptr<Scene> loadScene(World& world, const std::string& name) override {
        return SceneFile::loadScene(world, name);
    }
    GameObject* loadTemplate(World& world, const std::string& name) override {
        return SceneFile::loadTemplate(world, name);
    }
};

} // namespace

WorldServices standardServices(const std::filesystem::path& saveFolder) {
    WorldServices services;
    services.scenes = std::make_unique<SceneFiles>();
    // UserFolders::dataDir() is only asked when the caller named no folder.
    const std::filesystem::path folder = saveFolder.empty() ? UserFolders::dataDir() : saveFolder;
    services.preferences = std::make_unique<Preferences>(folder / "preferences.db");
    return services;
}

} // namespace zf
