/*
 * Gives a test its own world and temporary folder, and moves time only when the test asks. The
 * constructor sets the cache folder, logging and asset root before it builds the world, so the
 * services start with them in place. After that frames() and seconds() step the world, and
 * tapMiddle() sends input between steps.
 */
#include "support/TestWorld.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <unistd.h>

#include "platform/app/StandardServices.h"
#include "platform/core/Log.h"
#include "platform/services/TextResources.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiInput.h"

namespace zf::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates tests running in parallel, the counter separates folders made
    // within one process, and the random number guards against leftovers of an earlier process
    // with the same id.
    path_ = std::filesystem::temp_directory_path() /
            ("zedfence-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld(uint32_t seed) {
    // Caches (the navigation mesh) go to this test's own folder, never to the user's.
    ::setenv("XDG_CACHE_HOME", (dir_.path() / "cache").c_str(), 1);
    Log::setConsoleEnabled(std::getenv("ZEDFENCE_TEST_LOG") != nullptr);
    if (const char* assets = std::getenv("ZEDFENCE_ASSETS")) TextResources::setRoot(assets);
    WorldOptions options;
    options.seed = seed;
    world_ = std::make_unique<World>(options, standardServices(dir_.path()));
}

// The world ends while dir_ still exists, so its services can reach their files as they shut down.
TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::frames(int count, float frameTime) {
    for (int i = 0; i < count; ++i) world_->step(frameTime);
}

void TestWorld::seconds(double seconds, float frameTime) {
    // The small margin keeps rounding in the clock from costing an extra frame. The last frame may
    // overshoot: 0.05 s in frames of 0.02 s takes three, ending at 0.06 s.
    const double end = world_->clock().realTime() + seconds - 1e-9;
    while (world_->clock().realTime() < end) world_->step(frameTime);
}

bool TestWorld::tapMiddle(const std::string& path, Vec2 screen) {
    GameObject* o = world_->find(path);
    if (!o) return false;
    CanvasLayout layout(*world_, screen);
    const CanvasLayout::Node* node = layout.find(o);
    if (!node) return false;
    const UiRect& r = node->screenRect;
    return world_->system<UiInput>().tap(0, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

} // namespace zf::test
