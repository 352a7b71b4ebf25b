// The state sound helper: named in controller data with its clip, it plays the clip once as its
// state is entered, heard from the main camera, and not again while the state plays on.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ControllerFile.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"
#include "ui/PlaySoundScript.h"

namespace zf::test {
namespace {

// Closed leads to Opening once Open is true, and Opening leads to Shown when its 0.5 s clip has
// run to its end. Only Opening carries the sound behaviour, so a voice can come from that state
// alone.
const char* kPanel = R"({
  "parameters": [{"name": "Open", "type": "bool"}],
  "clips": {"Opening": {"length": 0.5}},
  "layers": [{"name": "Base", "states": [
      {"name": "Closed"},
      {"name": "Opening", "clip": "Opening", "behaviours": [{"type": "PlaySoundScript", "soundClip": "explosion"}]},
      {"name": "Shown"}],
    "transitions": [
      {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open"}]},
      {"from": "Opening", "to": "Shown", "hasExitTime": true, "exitTime": 1}]}]})";

TEST(PlaySoundScriptTest, PlaysItsClipOnceWhenTheStateIsEntered) {
    TestWorld tw;
    tw->createScene("Panel");
    GameObject& cam = tw->createObject("MainCamera");
    cam.tag = "MainCamera";
    cam.addComponent<Camera>();
    AudioSystem& audio = tw->system<AudioSystem>();
    // The loopback device mixes in memory, so the test needs no sound hardware. Where the library
    // lacks it, the test is skipped and not failed.
    audio.useDevice(AudioDevice::openLoopback(44100));
    if (audio.device().kind() != AudioDevice::Kind::Loopback)
        GTEST_SKIP() << "this OpenAL library cannot mix on a loopback device";

    auto controller = ControllerFile::parse(kPanel, "Panel", "panel.json");
    ASSERT_NE(controller, nullptr);
    // Index 1 is Opening, by the order of the states in the text above.
    const auto& prototype = controller->layers()[0].states[1].behaviours.at(0);
    ASSERT_EQ(std::string(prototype->typeName()), "PlaySoundScript");
    // The cast is unchecked; the type name asserted just before is what makes it valid.
    EXPECT_EQ(static_cast<const PlaySoundScript&>(*prototype).soundClip, "explosion");

    Animator& animator = tw->createObject("Panel").addComponent<Animator>();
    animator.setController(controller);
    tw.frames(3);
    EXPECT_EQ(audio.voiceCount(), 0) << "nothing while closed";
    animator.SetBool("Open", true);
    // One frame is enough for the transition to be taken and the sound to start.
    tw.frames(1);
    EXPECT_EQ(audio.voiceCount(), 1) << "the state was entered";
    // Eleven frames of 1/60 s are about 0.18 s, well inside the 0.5 s clip, so the state is still
    // Opening and a repeat on each update would show as more voices.
    tw.frames(10);
    EXPECT_EQ(audio.voiceCount(), 1) << "once per entry, while the clip still plays";
}

} // namespace
} // namespace zf::test
