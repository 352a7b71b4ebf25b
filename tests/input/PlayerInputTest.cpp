// The kit's input queries: held controls, the one-frame reload release, the zoom toggle, and
// every frame step of a frame seeing the same controls.
#include <gtest/gtest.h>

#include "platform/input/PlayerInput.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// Reads the input in its frame step; made before the input component, so it runs first.
class InputReader : public Component {
    ZF_COMPONENT(InputReader)
public:
    PlayerInput* input = nullptr;
    std::vector<bool> shoot, reload;
    void update() override {
        shoot.push_back(input->shootHeld());
        reload.push_back(input->reloadReleased());
    }
};

TEST(PlayerInputTest, QueriesFollowTheSourceFrameByFrame) {
    TestWorld tw;
    InputReader& reader = tw->createObject("Reader").addComponent<InputReader>();
    PlayerInput& input = tw->createObject("Input").addComponent<PlayerInput>();
    reader.input = &input;
    // A script: shoot held in frames 2-3, reload held in frames 2-4, aim pressed in 2 and 5-6.
    int frame = 0;
    input.setSource([&] {
        ++frame;
        InputState s;
        s.shootHeld = frame == 2 || frame == 3;
        s.reloadHeld = frame >= 2 && frame <= 4;
        s.aimHeld = frame == 2 || frame == 5 || frame == 6;
        s.look = {static_cast<float>(frame), 0};
        return s;
    });
    std::vector<bool> zoom;
    for (int i = 0; i < 7; ++i) {
        tw.frames(1);
        zoom.push_back(input.zoomToggle());
    }
    // The reader runs before the input component in each frame and still sees that frame's state.
    EXPECT_EQ(reader.shoot, (std::vector<bool>{false, true, true, false, false, false, false}));
    EXPECT_EQ(reader.reload, (std::vector<bool>{false, false, false, false, true, false, false}));
    EXPECT_EQ(zoom, (std::vector<bool>{false, true, true, true, false, false, false})) << "one flip per press";
    EXPECT_EQ(input.look().x, 7);

    input.setZoomToggle(true);
    tw.frames(1);
    EXPECT_TRUE(input.zoomToggle()) << "a set toggle stays until flipped";
}

TEST(PlayerInputTest, AFedStateWinsOverTheSourceForItsFrame) {
    TestWorld tw;
    PlayerInput& input = tw->createObject("Input").addComponent<PlayerInput>();
    input.setSource([] { return InputState{}; });
    tw.frames(1);
    InputState held;
    held.jumpHeld = true;
    input.feed(held);
    tw.frames(1);
    EXPECT_TRUE(input.jumpHeld());
    tw.frames(1);
    EXPECT_FALSE(input.jumpHeld()) << "the source again";
}

} // namespace
} // namespace zf::test
