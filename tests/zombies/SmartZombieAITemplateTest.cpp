// The game's zombie templates, with their animator, sounds and clods, going for the player.
#include <gtest/gtest.h>

#include "ZombieFixture.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/CaseNames.h"
#include "zombies/DamageManager.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

using test::PrintTo;

struct TemplateCase {
    const char* name;
    int32_t kind;
};

class SmartZombieAITemplateTest : public ZombieTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(SmartZombieAITemplateTest, ChasesAndHurtsThePlayer) {
    const TemplateCase c = GetParam();
    LogCapture log;
    placePlayer({0, 0, 7});
    player->transform().setEulerAngles({0, 180, 0}); // looking at the zombie
    GameObject* tpl = tw->findTemplate(c.name);
    ASSERT_NE(tpl, nullptr);
    GameObject& zombie = tw->instantiate(*tpl, {0, 0, 0}, Quat(1, 0, 0, 0));
    auto* ai = zombie.getComponent<SmartZombieAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->zombieType, c.kind);
    frames(1);
    ai->isHumanTarget = true;
    for (double t = 0; t < 20 && playerHealth->currentHP == 100; t += kFrame) frames(1);
    EXPECT_LT(playerHealth->currentHP, 100) << "no blow in 20 s";
    for (const auto& line : log.errors()) ADD_FAILURE() << line;
}

/// A zombie that has wandered a while (standing and moving by turns) and then goes for the player
/// hits him, and hits him again each time he steps back out of its reach: its animator keeps no
/// trigger of an earlier state pending that would pull it out of its attack.
TEST_P(SmartZombieAITemplateTest, HitsThePlayerAfterWanderingAndAgainAfterHeStepsBack) {
    const TemplateCase c = GetParam();
    placePlayer({0, 0, 35});
    GameObject* tpl = tw->findTemplate(c.name);
    ASSERT_NE(tpl, nullptr);
    GameObject& zombie = tw->instantiate(*tpl, {0, 0, 0}, Quat(1, 0, 0, 0));
    auto* ai = zombie.getComponent<SmartZombieAI>();
    ASSERT_NE(ai, nullptr);
    frames(1);
    for (int aim = 0; aim < 20; ++aim) {
        ai->timethink = 0; // a new aim and a new state, standing or moving, every second
        seconds(1);
    }
    ASSERT_FALSE(ai->isHumanTarget) << "it wandered without noticing him";

    placePlayer(zombie.transform().position() + Vec3(0, 0, 7));
    ai->isHumanTarget = true;
    for (int approach = 0; approach < 3; ++approach) {
        SCOPED_TRACE(testing::Message() << "approach " << approach + 1);
        const float before = playerHealth->currentHP;
        for (double t = 0; t < 30 && playerHealth->currentHP == before; t += kFrame) frames(1);
        ASSERT_LT(playerHealth->currentHP, before) << "no blow in 30 s";
        // He steps back out of its reach, along the line it came.
        const Vec3 at = zombie.transform().position(), from = player->transform().position();
        Vec3 away = from - at;
        away.y = 0;
        placePlayer(from + glm::normalize(away) * 4.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, SmartZombieAITemplateTest,
                         testing::Values(TemplateCase{"Zombie", 0}, TemplateCase{"ZombieWalker", 0},
                                         TemplateCase{"ZombieRunner", 1}, TemplateCase{"ZombieBrute", 2},
                                         TemplateCase{"ZombieCrawler", 3},
                                         TemplateCase{"ZombieRadiating", 10},
                                         TemplateCase{"ZombieShambler", 11},
                                         TemplateCase{"ZombieThrower", 12}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf::test
