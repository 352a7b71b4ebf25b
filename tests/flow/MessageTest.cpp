// Centre messages: the sound, the fade over the display time, the pop-in, and the tutorial's
// messages that fly into its label from the second stage on.
#include <gtest/gtest.h>

#include "flow/GameplayManager.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "support/GameSceneFixture.h"
#include "ui/FlyText.h"

namespace zf::test {
namespace {

// Starts the game scene and keeps plain pointers into it. The scene owns these objects, so the
// pointers hold only while it stays loaded.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the scene starts, so the clip is already known when the first message
        // asks for it.
        AudioClips::add("message", 0.5f);
        scene.start();
        gm = &scene.manager();
        gm->StopGame();
        label = &scene.message();
        group = label->gameObject().getComponent<OpacityGroup>();
        sound = gm->gameObject().getComponent<AudioSource>();
    }
    TestWorld tw;
    GameSceneFixture scene{tw};
    GameplayManager* gm = nullptr;
    Label* label = nullptr;
    OpacityGroup* group = nullptr;
    AudioSource* sound = nullptr;
};

TEST_F(MessageTest, AMessageSoundsOnceAndFadesOverItsTime) {
    // Sounds may already have played during setup, so plays are counted from here.
    const int playsBefore = sound->playCount();
    gm->ShowMessage("Zombies are coming", gm->messageTime, true);
    EXPECT_EQ(sound->playCount(), playsBefore + 1);
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(label->text, "Zombies are coming");
    tw.seconds(2.5);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f) << "half faded at half of messageTime";
    // 2.5 + 2.6 seconds is 5.1, just past the 5 seconds of messageTime.
    tw.seconds(2.6);
    EXPECT_FALSE(label->enabled());
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(gm->showMessage);
    EXPECT_EQ(sound->playCount(), playsBefore + 1);

    gm->ShowMessage("quiet", 1, false);
    EXPECT_EQ(sound->playCount(), playsBefore + 1) << "no sound unless asked";
}

TEST_F(MessageTest, TheLabelPopsInAndSettles) {
    gm->ShowMessage("Wave 3", 5, false);
    // Read before any frame has run, so the first growth step has to be taken inside ShowMessage
    // itself.
    const float first = label->transform().localScale().x;
    EXPECT_NEAR(first, 0.13f, 1e-4f) << "0.09 and the first step of 0.04";
    float largest = first;
    // The peak lasts only briefly, so the scale is sampled after each short frame. 1.09 is 0.09
    // plus 25 steps of 0.04; with the first already taken, 30 frames leave room for the other 24
    // at one a frame and for settling back to 1.
    for (int i = 0; i < 30; ++i) {
        tw.frames(1, 0.01f);
        largest = std::max(largest, label->transform().localScale().x);
    }
    EXPECT_NEAR(largest, 1.09f, 1e-3f);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(label->transform().localScale().z, 0);
}

TEST_F(MessageTest, TutorialMessagesFlyIntoTheTutorialLabelFromStageTwo) {
    // The template lives in the template scene, where find does not see it. A "Fly" found later is
    // therefore the flying copy, and its absence at the end means the copy is gone.
    GameObject& flyTemplate = tw->createObject("Fly", &tw->createStaged(tw->templateScene(), "Flying").transform());
    flyTemplate.addComponent<OpacityGroup>();
    flyTemplate.addComponent<Label>();
    // Names the label that takes over the text when the flight ends.
    flyTemplate.addComponent<FlyText>().objectName = "TutorialMessage";
    gm->flyText = &flyTemplate;
    gm->isTutorial = true;

    gm->tutorialStage = 1;
    // 5 - 2 gives 3 seconds, so the 3.1 seconds below run past the end of the message.
    gm->ShowMessage("Welcome", gm->messageTime - 2, false);
    EXPECT_TRUE(label->enabled()) << "stage 1 uses the centre label";
    tw.seconds(3.1);
    EXPECT_EQ(gm->tutorialStage, 2) << "the end of the first message moves the tutorial on";
    EXPECT_NEAR(group->alpha, 0, 1e-6);

    gm->ShowMessage("Nail a plank", 5, false);
    EXPECT_FALSE(label->enabled()) << "from stage 2 the centre label stays off";
    ASSERT_NE(tw->find("Fly"), nullptr);
    // The text arrives before the 5 seconds asked for are over: the flight does not wait for the
    // display time.
    tw.seconds(3.1);
    EXPECT_EQ(tw->findIncludingInactive("TutorialMessage")->getComponent<Label>()->text, "Nail a plank");
    EXPECT_EQ(tw->find("Fly"), nullptr);
}

} // namespace
} // namespace zf::test
