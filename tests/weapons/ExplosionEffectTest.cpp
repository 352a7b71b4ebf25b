// Explosion effects: a flash, one of their sounds, and away after despawnTime: back into
// their pool when they came from one, removed when copied from a template.
#include "ExplosionYard.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/services/ObjectPool.h"
#include "weapons/ExplosionScript.h"

namespace zf::test {
namespace {

// Builds an effect template with two sounds and a light child. The light starts switched off, so a
// test that finds it on knows that the effect did it.
GameObject& flashingEffect(World& w, const std::string& name) {
    GameObject& t = w.createStaged(w.templateScene(), name);
    auto& sound = t.addComponent<AudioSource>();
    GameObject& light = w.createStaged(w.templateScene(), "Flash");
    light.transform().setParent(&t.transform(), false);
    light.setActive(false);
    auto& effect = t.addComponent<ExplosionScript>();
    effect.explosionSounds = {"bang", "boom"};
    effect.audioSource = &sound;
    effect.lightFlash = &light;
    return t;
}

TEST(ExplosionEffect, FlashesSoundsAndGoesBackToItsPool) {
    ExplosionYard yard;
    World& w = yard.tw.world();
    GameObject& holder = w.createObject("MorePools");
    // The holder stays inactive until its list is filled, so the pool finds its entries in place
    // when it is activated.
    holder.setActive(false);
    auto& pools = holder.addComponent<ObjectPool>();
    // With a pool of one copy the second round has to get the first round's object back, and the
    // play count of 2 there confirms it.
    pools.pools = {{"Flashes", &flashingEffect(w, "Flashing"), 1}};
    holder.setActive(true);

    for (int round = 1; round <= 2; ++round) {
        GameObject* effect = pools.Take("Flashes", {0, 1, 0}, Quat(1, 0, 0, 0));
        ASSERT_NE(effect, nullptr);
        auto& script = *effect->getComponent<ExplosionScript>();
        EXPECT_EQ(script.audioSource->playCount(), round) << "a sound each time it is taken";
        EXPECT_TRUE(script.audioSource->lastPlayed() == "bang" || script.audioSource->lastPlayed() == "boom");
        EXPECT_TRUE(script.lightFlash->activeSelf()) << "the flash";
        yard.frames(2);
        EXPECT_FALSE(script.lightFlash->activeSelf()) << "off after lightDuration";
        // The two waits stand on either side of the 10 s life: at about 9.9 s the effect must
        // still be there, and at about 10.1 s it must be gone.
        yard.seconds(9.9);
        EXPECT_TRUE(effect->activeInHierarchy());
        yard.seconds(0.2);
        EXPECT_FALSE(effect->activeInHierarchy()) << "after despawnTime";
        // A pooled copy is only switched off. If it were destroyed, the next round would have
        // nothing to take.
        EXPECT_FALSE(effect->destroyRequested()) << "kept for the next explosion";
    }
}

TEST(ExplosionEffect, ACopyOfATemplateIsRemovedAfterItsTime) {
    ExplosionYard yard;
    World& w = yard.tw.world();
    GameObject& copy = w.instantiate(flashingEffect(w, "Flashing"), {0, 1, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(copy.getComponent<ExplosionScript>()->audioSource->playCount(), 1);
    // Just past the same 10 s. The count leaves out the template, so 0 means that the copy has
    // gone.
    yard.seconds(10.1);
    EXPECT_EQ(yard.activeCopies("Flashing"), 0);
}

TEST(ExplosionEffect, WithoutSoundsItSaysSoAndStillGoes) {
    ExplosionYard yard;
    World& w = yard.tw.world();
    GameObject& t = w.createStaged(w.templateScene(), "Silent");
    // This template gets no sounds, audio source or light, and the shorter life keeps the test
    // quick.
    t.addComponent<ExplosionScript>().despawnTime = 1;
    w.instantiate(t, {0, 1, 0}, Quat(1, 0, 0, 0));
    // The message is expected as soon as the copy is made, before any frame has run.
    EXPECT_TRUE(yard.log.containsError("no sounds"));
    yard.seconds(1.1);
    EXPECT_EQ(yard.activeCopies("Silent"), 0);
}

} // namespace
} // namespace zf::test
