/*
 * Covers a shield combo from construction to firing: how the shield name picks its type and
 * reflection, which names are refused, and what reaches the fight. Most of the setup goes through
 * one helper that parses JSON, and fake controllers and robots record the calls as log lines, so
 * the order of effects can be compared as text. The combo constructor is installed before each
 * test because effects are given by class name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/game/board/ComboTestSupport.hpp"
#include "rivetfall/game/robot/ShieldCombo.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::game::robot::ShieldCombo;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class ShieldComboTest : public testing::Test {
  protected:
    void SetUp() override { rivetfall::testing::installComboConstructor(); }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    static std::shared_ptr<ShieldCombo> shield(const char* type, const char* effects = "[]")
    {
        return std::make_shared<ShieldCombo>(Value::parse(R"(["defense", "energy"])"), "shieldText", "shieldFx", type,
                                             Value::parse(effects));
    }
};

} // namespace

TEST_F(ShieldComboTest, TheShieldNameGivesItsTypeAndPhysicalAndElementalReflect)
{
    struct Case {
        const char* name;
        int type;
        bool reflects;
    };
    for (const Case& c : {Case{"normal", 0, false}, Case{"physical", 1, true}, Case{"elemental", 2, true}}) {
        const auto combo = shield(c.name);
        EXPECT_EQ(combo->shieldType(), c.type) << c.name;
        EXPECT_EQ(combo->relfectsDamage(), c.reflects) << c.name;
    }
    const auto combo = shield("normal");
    EXPECT_EQ(combo->signature(), 12u);
    EXPECT_EQ(combo->textEffectName(), "shieldText");
    EXPECT_EQ(combo->fullscreenEffectName(), "shieldFx");
    EXPECT_EQ(combo->activateAnimName(), std::nullopt);
    EXPECT_TRUE(combo->hitParticleSystemNames().empty());
}

TEST_F(ShieldComboTest, AnUnknownShieldNameIsRefusedWhenTheComboIsBuilt)
{
    // Names are matched with their case, so "Normal" is refused although "normal" is type 0.
    EXPECT_THAT([] { shield("Normal"); },
                ThrowsMessage<Error>(StrEq("Invalid shield type name passed to ShieldCombo constructor: Normal")));
    EXPECT_THAT([] { shield("fire"); },
                ThrowsMessage<Error>(StrEq("Invalid shield type name passed to ShieldCombo constructor: fire")));
    // Built directly, since the helper passes a name every time; the omitted name appears as
    // "null" in the message.
    EXPECT_THAT([] { ShieldCombo(Value::parse(R"(["defense"])")); },
                ThrowsMessage<Error>(StrEq("Invalid shield type name passed to ShieldCombo constructor: null")));
}

TEST_F(ShieldComboTest, FiringRaisesTheShieldOnTheNextAdvanceWithEachEffectPassingItsStrength)
{
    const auto combo = shield("physical", R"([
        {"classType": "com.quorvane.rivetfall.game::BonusStrength", "args": [2, "add"]},
        {"classType": "com.quorvane.rivetfall.game::BonusShieldDamage", "args": [3, "add", "any"]}])");
    combo->attachmentPoint = "shieldArm";
    rivetfall::testing::FakeController fight;
    rivetfall::testing::FakeRobot player(0), enemy(1);
    combo->activate(fight, player, &enemy, 9, {});
    // Activation logs a completion effect and a delay but raises nothing. The shield comes with
    // runDelayed, and its strength is still 9: the effects' add 2 and add 3 leave that figure
    // alone.
    EXPECT_THAT(fight.log, ElementsAre("completion effect 0", "delay 0"));
    fight.runDelayed();
    EXPECT_THAT(fight.log, ElementsAre("completion effect 0", "delay 0", "shield 0 strength 9 type 1", "used shieldArm",
                                       "complete 0"));

    // The enemy has no selection line.
    rivetfall::testing::FakeController enemyFight;
    // A second controller starts with an empty log, so the same combo fired by robot 1 can be
    // compared on its own.
    combo->activate(enemyFight, enemy, &player, 4, {});
    enemyFight.runDelayed();
    EXPECT_THAT(enemyFight.log, ElementsAre("delay 0", "shield 1 strength 4 type 1", "used shieldArm", "complete 1"));
}
