// Reverb zones: full inside minDistance, fading to nothing at maxDistance; the listener hears the
// strongest zone; a bad preset is named once and rings like the generic one.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ReverbPreset.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

class ReverbZoneTest : public ::testing::Test {
protected:
    ReverbZoneTest() { tw->createScene("Cellar"); }
    // Each zone sits on an object named "Zone", the name the unknown-preset test expects in the
    // error line. The returned reference lets a test change the zone after it is placed.
    AudioReverbZone& zoneAt(const Vec3& p, float minDistance, float maxDistance, const char* preset = "room") {
        GameObject& o = tw->createObject("Zone");
        o.transform().setPosition(p);
        auto& z = o.addComponent<AudioReverbZone>();
        z.minDistance = minDistance;
        z.maxDistance = maxDistance;
        z.preset = preset;
        return z;
    }
    TestWorld tw;
};

TEST_F(ReverbZoneTest, MixFadesBetweenItsDistances) {
    AudioReverbZone& zone = zoneAt({10, 0, 0}, 4, 8);
    struct Row {
        Vec3 at;
        float mix;
    };
    // The fade is linear in the distance from the centre: 6 units away with limits 4 and 8 gives
    // (8 - 6) / (8 - 4) = 0.5. Exactly 4 away is still full, and the rows at 17 and 15 away are
    // past the outer limit.
    for (const Row& row : {Row{{10, 0, 0}, 1}, Row{{14, 0, 0}, 1}, Row{{16, 0, 0}, 0.5f}, Row{{10, 0, 17}, 0}, Row{{-5, 0, 0}, 0}}) {
        EXPECT_NEAR(zone.mixAt(row.at), row.mix, 1e-5f) << row.at.x << "," << row.at.z;
    }
}

TEST_F(ReverbZoneTest, TheListenerHearsTheStrongestZone) {
    AudioReverbZone& hall = zoneAt({0, 0, 0}, 2, 10, "hallway");
    AudioReverbZone& cave = zoneAt({20, 0, 0}, 2, 10, "cave");
    GameObject& player = tw->createObject("Player");
    player.tag = "Player";
    AudioSystem& audio = tw->system<AudioSystem>();
    struct Row {
        float x;
        const AudioReverbZone* zone;
        float mix;
    };
    // At x = 8 the hall gives (10 - 8) / 8 = 0.25 and the cave, 12 away, nothing. At x = 13 the
    // cave is 7 away and gives 3 / 8 = 0.375. At x = 40 no zone reaches, so the zone is null.
    for (const Row& row : {Row{1, &hall, 1}, Row{8, &hall, 0.25f}, Row{13, &cave, 0.375f}, Row{20, &cave, 1}, Row{40, nullptr, 0}}) {
        player.transform().setPosition({row.x, 0, 0});
        tw.frames(1);
        EXPECT_EQ(audio.reverbZone(), row.zone) << "at x = " << row.x;
        EXPECT_NEAR(audio.reverbMix(), row.mix, 1e-5f) << "at x = " << row.x;
    }
    // The cave is 19 away from here, so switching the hall off leaves no second zone to take over.
    player.transform().setPosition({1, 0, 0});
    hall.setEnabled(false);
    tw.frames(1);
    EXPECT_EQ(audio.reverbZone(), nullptr) << "a switched-off zone is not heard";
    EXPECT_EQ(audio.reverbMix(), 0);
    hall.setEnabled(true);
    tw.frames(1);
    EXPECT_EQ(audio.reverbZone(), &hall) << "and heard again when switched on";
}

TEST_F(ReverbZoneTest, DecayOverridesThePreset) {
    AudioReverbZone& zone = zoneAt({0, 0, 0}, 1, 2, "cave");
    EXPECT_FLOAT_EQ(zone.properties().decayTime, ReverbPreset::named("cave")->decayTime);
    zone.decayTime = 4.5f;
    EXPECT_FLOAT_EQ(zone.properties().decayTime, 4.5f);
    // The helper's default is "room", so equal decay times would let the first check pass with the
    // wrong preset.
    EXPECT_NE(ReverbPreset::named("cave")->decayTime, ReverbPreset::named("room")->decayTime);
}

TEST_F(ReverbZoneTest, AnUnknownPresetIsNamedAndRingsLikeTheGenericOne) {
    LogCapture log;
    AudioReverbZone& zone = zoneAt({0, 0, 0}, 1, 2, "cathedral");
    GameObject& player = tw->createObject("Player");
    player.tag = "Player";
    tw->system<AudioSystem>();
    // Several frames give the error a chance to repeat; the count below must stay at one.
    tw.frames(3);
    EXPECT_FLOAT_EQ(zone.properties().decayTime, ReverbPreset::named("generic")->decayTime);
    EXPECT_EQ(log.errors().size(), 1u) << "named once";
    EXPECT_TRUE(log.containsError("reverb zone \"Zone\": unknown preset \"cathedral\""));
}

} // namespace
} // namespace zf::test
