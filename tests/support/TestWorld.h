#pragma once
#include <filesystem>
#include <memory>

#include <string>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace zf::test {

/// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A World of its own for a test: its own save folder, the real asset folder, a quiet console,
/// and steps of simulated time.
class TestWorld {
public:
    explicit TestWorld(uint32_t seed = 1);
    ~TestWorld();

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    const std::filesystem::path& dataDir() const { return dir_.path(); }

    /// Runs frames of frameTime seconds each.
    void frames(int count, float frameTime = 1.0f / 60.0f);
    /// Runs frames until at least seconds of real time have passed.
    void seconds(double seconds, float frameTime = 1.0f / 60.0f);

    /// Taps the middle of the object's box as laid out on a screen of that size (no time runs);
    /// whether the interface took it, false when the object is missing or not laid out.
    bool tapMiddle(const std::string& path, Vec2 screen);

private:
    TempDir dir_;
    std::unique_ptr<World> world_;
};

} // namespace zf::test
