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
