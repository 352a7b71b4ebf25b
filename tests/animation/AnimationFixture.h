#pragma once
// Shared pieces of the animation suites: a temporary asset folder for controller files, a rig of
// bones with an animator, a component that records key-frame events and a state behaviour that
// records what it is told.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace zf::test {

/// Receives key-frame events as lines ("ReloadFinish", "FootstepSound 2").
class EventProbe : public Component {
    ZF_COMPONENT(EventProbe)
public:
    std::vector<std::string> calls;
    std::function<void(EventProbe&)> onReloadFinish;

    void ReloadFinish() {
        calls.push_back("ReloadFinish");
        if (onReloadFinish) onReloadFinish(*this);
    }
    void FootstepSound(int step) { calls.push_back("FootstepSound " + std::to_string(step)); }
    void ZombieHit(float damage) { calls.push_back("ZombieHit " + std::to_string(static_cast<int>(damage))); }
    void MeleeHit(const std::string& side) { calls.push_back("MeleeHit " + side); }
    int count(const std::string& line) const;
};

/// Writes "label.enter State@layer" (and update, exit) to the journal of the running test.
class StateProbe : public StateBehaviour {
    ZF_STATE_BEHAVIOUR(StateProbe)
public:
    static std::vector<std::string>* journal;
    std::string label = "probe";
    int32_t volume = 0; ///< [Limit: 0..10]
    int updates = 0; ///< per animator: each plays its own copy

    void declareFields(FieldVisitor& fields) override;
    void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest();
    ~AnimationTest() override;

    /// Writes a file below the temporary asset folder ("animations/Arms.json").
    void write(const std::string& relative, const std::string& text);
    /// A controller from JSON text, named "Test" in "test.json".
    std::shared_ptr<AnimatorController> parse(const std::string& json);
    /// An object "Rig" with the bones "Arm", "Arm/Hand" and "Leg", an event probe and an animator.
    Animator& rig(std::shared_ptr<AnimatorController> controller, const std::string& name = "Rig");
    Animator& rig(const std::string& controllerAsset, const std::string& name = "Rig");
    Transform& bone(Animator& animator, const std::string& path);
    EventProbe& events(Animator& animator);
    /// Frames of simulated game time (binary fractions keep the times exact).
    void frames(int count, float frameTime = 0.125f) { tw.frames(count, frameTime); }
    /// Error lines that contain every fragment.
    int errorsWith(std::initializer_list<std::string> fragments) const;

    std::vector<std::string> journal;
    LogCapture log;
    TempDir assets;
    std::filesystem::path previousRoot;
    TestWorld tw;
};

} // namespace zf::test
