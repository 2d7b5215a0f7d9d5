/*
 * Builds combos from JSON lists of type names and follows them from construction to attack. A
 * chain of tiles is reduced to a bit signature and a fusion count, and isCompleteMatch judges
 * those together with the tiles, because the two numbers alone cannot tell how the types are split
 * into runs. Bonus effects come in as class descriptors and change either the strength or the
 * arithmetic against a shield, depending on bonusEffectsEnabled at the time of the calculation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/game/board/ComboTestSupport.hpp"
#include "rivetfall/game/board/TileCombo.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::game::board::TileCombo;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(TileComboTest, TheArgumentsGiveTheSignatureTheFusionsAndTheLooks)
{
    const TileCombo combo(Value::parse(R"(["physical", "elemental"])"), "attack_combo",
                          Value::parse(R"(["sparks.pex", "smoke.pex"])"), "combo.mp3", "punch", "finisher");
    // Bit n stands for tile type n: physical is 0 and elemental 1, so 1 + 2 = 3. Two names make
    // two runs, which one fusion joins.
    EXPECT_EQ(combo.signature(), 3u);
    EXPECT_EQ(combo.numFusionsRequired(), 1);
    EXPECT_EQ(combo.activateAnimName(), "attack_combo");
    EXPECT_EQ(combo.activateSoundName(), "combo.mp3");
    EXPECT_EQ(combo.activateBotSoundName(), std::nullopt);
    EXPECT_EQ(combo.textEffectName(), "punch");
    EXPECT_EQ(combo.fullscreenEffectName(), "finisher");
    EXPECT_THAT(combo.hitParticleSystemNames(), ElementsAre("sparks.pex", "smoke.pex"));
    EXPECT_TRUE(combo.bonusEffects().empty());
    EXPECT_TRUE(combo.bonusEffectsEnabled);

    // A repeated name needs its own run: one fusion for one bit.
    const TileCombo twice(Value::parse(R"(["defense", "defense"])"));
    EXPECT_EQ(twice.signature(), 4u);
    EXPECT_EQ(twice.numFusionsRequired(), 1);
    EXPECT_EQ(twice.activateAnimName(), std::nullopt);
}

TEST(TileComboTest, ANameThatIsNoTileTypeIsRefused)
{
    // Names are matched by exact case, a type number does not stand in for a name, and an empty
    // list or a bare string is refused with the same message as a wrong name.
    for (const char* names : {R"(["physical", "Elemental"])", R"(["bomb"])", R"([3])", R"([])", R"("physical")"})
        EXPECT_THAT([names] { TileCombo(Value::parse(names)); },
                    ThrowsMessage<Error>(StrEq("Invalid type name passed to TileCombo constructor.")))
            << names;
}

namespace {

using rivetfall::testing::chain;

class ComboRulesTest : public testing::Test {
  protected:
    void SetUp() override { rivetfall::testing::installComboConstructor(); }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    // The five empty values leave out the animation, particles, sound and both screen effects; the
    // bonus effects follow as the seventh argument, given as the text of a JSON list.
    static std::shared_ptr<TileCombo> combo(const std::string& names, const std::string& effects = "[]")
    {
        return std::make_shared<TileCombo>(Value::parse(names), Value(), Value(), Value(), Value(), Value(),
                                           Value::parse(effects));
    }
    // The value and persistent are pasted into the JSON unquoted, so persistent has to be the word
    // true or false. std::to_string keeps six decimals, enough for these values, but 1e-7 would
    // become 0.
    static std::string strength(double value, const std::string& operand, const char* persistent = "false")
    {
        return R"({"classType": "com.quorvane.rivetfall.game::BonusStrength", "args": [)" + std::to_string(value) +
               ", \"" + operand + "\", null, " + persistent + "]}";
    }
    static std::string shieldDamage(double value, const std::string& operand, const std::string& shield,
                                    const char* persistent = "false")
    {
        return R"({"classType": "com.quorvane.rivetfall.game::BonusShieldDamage", "args": [)" + std::to_string(value) +
               ", \"" + operand + "\", \"" + shield + "\", null, " + persistent + "]}";
    }
};

} // namespace

TEST_F(ComboRulesTest, TheSignatureCountsFusionsAndTheBombsCountedType)
{
    using rivetfall::game::board::ComboSignature;
    // The fusion tile raises the count and sets no bit of its own: P and E give 1 + 2 = 3.
    EXPECT_EQ(TileCombo::calculateSignature(chain({"P", "P", "F", "E"})), (ComboSignature{3u, 1}));
    // A bomb sets the bit of the type it counts down on; another power-up sets none.
    EXPECT_EQ(TileCombo::calculateSignature(chain({"E", "F", "BP", "H"})), (ComboSignature{3u, 1}));
    EXPECT_EQ(TileCombo::calculateSignature({std::make_shared<rivetfall::game::board::GameTile>(nullptr, 6, 0, 0, 0),
                                             std::make_shared<rivetfall::game::board::GameTile>(nullptr, 8, 0, 0, 0)}),
              (ComboSignature{(1u << 6) | (1u << 8), 0}));
    EXPECT_EQ(TileCombo::calculateSignature({}), (ComboSignature{0u, 0}));
}

TEST_F(ComboRulesTest, AChainCompletesTheComboWithOneRunPerTypeJoinedBySingleFusions)
{
    const auto physicalElemental = combo(R"(["physical", "elemental"])");
    struct Case {
        std::vector<std::string> tiles;
        bool complete;
    };
    // Signature 3 with one fusion is needed but not enough. P F P E and F P E have both, yet put P
    // and E into one run; E F BP has both too, but the bomb's bit does not make a physical run. P
    // F E F E fails on its second fusion. An H does not break a run, but P F H shows that it
    // cannot fill one.
    for (const Case& c : {
             Case{{"P", "P", "F", "E"}, true},
             Case{{"P", "F", "E", "E"}, true},
             Case{{"P", "F", "P", "E"}, false},
             Case{{"P", "F", "E", "F", "E"}, false},
             Case{{"P", "F"}, false},
             Case{{"F", "P", "E"}, false},
             Case{{"H", "P", "F", "E"}, true},
             Case{{"P", "F", "H", "E"}, true},
             Case{{"P", "F", "E", "H"}, true},
             Case{{"P", "H", "F", "E"}, true},
             Case{{"P", "F", "H"}, false},
             Case{{"E", "F", "BP"}, false},
             Case{{"P", "E"}, false},
         }) {
        const auto tiles = chain(c.tiles);
        const auto signature = TileCombo::calculateSignature(tiles);
        EXPECT_EQ(physicalElemental->isCompleteMatch(signature.signature, signature.fusionCount, tiles), c.complete)
            << testing::PrintToString(c.tiles);
    }
    const auto defenseTwice = combo(R"(["defense", "defense"])");
    const auto tiles = chain({"D", "F", "D"});
    // The tiles are the same in both calls and only the fusion count differs, so the match depends
    // on the caller's numbers too: they must come from the same chain.
    EXPECT_TRUE(defenseTwice->isCompleteMatch(4u, 1, tiles));
    EXPECT_FALSE(defenseTwice->isCompleteMatch(4u, 0, tiles));
}

TEST_F(ComboRulesTest, ContainsAllTypesNeedsOneTypePerRun)
{
    const auto physicalElemental = combo(R"(["physical", "elemental"])");
    EXPECT_TRUE(physicalElemental->containsAllTypes({0, 1}));
    EXPECT_TRUE(physicalElemental->containsAllTypes({1, 0}));
    EXPECT_FALSE(physicalElemental->containsAllTypes({0, 1, 2}));
    EXPECT_FALSE(physicalElemental->containsAllTypes({0, 2}));
    EXPECT_FALSE(physicalElemental->containsAllTypes({0}));
    EXPECT_TRUE(physicalElemental->containsType(1));
    EXPECT_FALSE(physicalElemental->containsType(2));
    EXPECT_FALSE(physicalElemental->containsType(-1));
}

TEST_F(ComboRulesTest, BonusStrengthAddsOrMultipliesAndOnlyPersistentEffectsActWhileDisabled)
{
    EXPECT_EQ(
        combo(R"(["physical"])", "[" + strength(3, "add") + "]")->applyBonusEffectsToStrength(nullptr, nullptr, 10),
        13.0);
    EXPECT_EQ(combo(R"(["physical"])", "[" + strength(3, "multiply") + "]")
                  ->applyBonusEffectsToStrength(nullptr, nullptr, 10),
              30.0);
    // In data order: (10 + 3) x 2.
    const auto both = combo(R"(["physical"])", "[" + strength(3, "add") + ", " + strength(2, "times", "true") + ", " +
                                                   shieldDamage(4, "add", "normal") + "]");
    EXPECT_EQ(both->applyBonusEffectsToStrength(nullptr, nullptr, 10), 26.0);
    both->bonusEffectsEnabled = false;
    // The added 3 is skipped and the persistent doubling stays: 10 x 2.
    EXPECT_EQ(both->applyBonusEffectsToStrength(nullptr, nullptr, 10), 20.0);
}

TEST_F(ComboRulesTest, ShieldDamageFollowsTheTableOfAddedAmountsAndSummedMultipliers)
{
    // Shield types have their own numbering: elemental is 2 here, while the elemental tile type is
    // 1.
    const int normal = 0, elemental = 2;
    struct Case {
        std::string effects;
        int shieldType;
        double shield, strength;
        rivetfall::game::robot::ShieldDamageResult expected;
    };
    for (const Case& c : {
             // Expected are the strength left over, then the shield lost. Unaided, 8 against 5
             // leaves 3. An added 2 first takes the shield from 5 to 3, so 4 leaves 1 and the loss
             // is still the full 5. A multiplier of 2 makes 4 count as 8: against 10 it is used
             // up, against 6 it leaves 2, halved back to 1 so that the bonus acts on the shield
             // only.
             Case{"[]", normal, 5, 8, {3, 5}},
             Case{"[" + shieldDamage(2, "add", "any") + "]", normal, 5, 4, {1, 5}},
             Case{"[" + shieldDamage(2, "mult", "normal") + "]", normal, 10, 4, {0, 8}},
             Case{"[" + shieldDamage(2, "mult", "normal") + "]", normal, 6, 4, {1, 6}},
             // 2 and 3 act as 5: 4 x 5 = 20 against 12 leaves 8, passing as 8 / 5.
             Case{"[" + shieldDamage(2, "mult", "normal") + ", " + shieldDamage(3, "mult", "") + "]",
                  normal,
                  12,
                  4,
                  {1.6, 12}},
             // A physical-only effect does nothing against an elemental shield.
             Case{"[" + shieldDamage(2, "mult", "physical") + "]", elemental, 10, 4, {0, 4}},
             Case{"[" + shieldDamage(2, "mult", "elemental") + "]", elemental, 10, 4, {0, 8}},
             // Plain strength effects leave the shield arithmetic alone.
             Case{"[" + strength(5, "mult") + "]", normal, 5, 8, {3, 5}},
             // An added amount larger than the shield takes it all before the attack.
             Case{"[" + shieldDamage(9, "add", "any") + "]", normal, 5, 4, {4, 5}},
         }) {
        const auto result =
            combo(R"(["physical"])", c.effects)->calculateShieldDamage(c.shield, c.shieldType, c.strength);
        EXPECT_DOUBLE_EQ(result.strengthRemaining, c.expected.strengthRemaining)
            << c.effects << " shield " << c.shield << " strength " << c.strength;
        EXPECT_DOUBLE_EQ(result.shieldDamage, c.expected.shieldDamage)
            << c.effects << " shield " << c.shield << " strength " << c.strength;
    }
}

TEST_F(ComboRulesTest, WhileDisabledOnlyPersistentShieldEffectsCount)
{
    const auto disabled = combo(R"(["physical"])", "[" + shieldDamage(2, "add", "any") + ", " +
                                                       shieldDamage(2, "mult", "any", "true") + "]");
    disabled->bonusEffectsEnabled = false;
    // 4 x 2 = 8 against 6 leaves 2, passing as 2 / 2 = 1. The added 2 would have cut the shield to
    // 4 and let more through.
    EXPECT_EQ(disabled->calculateShieldDamage(6, 0, 4), (rivetfall::game::robot::ShieldDamageResult{1, 6}));
}

TEST_F(ComboRulesTest, ADescriptorThatBuildsNoBonusEffectIsRefused)
{
    // This descriptor names a class that can be built but is no bonus effect, so the refusal comes
    // from the check on the finished object, not from a failed construction.
    EXPECT_THAT(
        [] {
            combo(R"(["physical"])",
                  R"([{"classType": "com.quorvane.rivetfall.game::TileCombo", "args": [["energy"]]}])");
        },
        ThrowsMessage<Error>(
            StrEq("A bonus effect of a combo is no BonusEffect: com.quorvane.rivetfall.game::TileCombo")));
    EXPECT_THAT(
        [] {
            combo(R"(["physical"])",
                  R"([{"classType": "com.quorvane.rivetfall.game::BonusStrength", "args": ["x", "add"]}])");
        },
        ThrowsMessage<Error>(StrEq("The bonus value of a bonus effect is no number.")));
}

TEST_F(ComboRulesTest, FiringAnAttackComboRecordsItsUseAndAttacksWithIt)
{
    const auto attack = combo(R"(["physical", "elemental"])", "[" + strength(3, "add") + "]");
    attack->attachmentPoint = "weaponLeft";
    rivetfall::testing::FakeController fight;
    rivetfall::testing::FakeRobot owner(1), target(0);
    // The use is recorded under the attachment point before the attack goes out. The attack
    // carries the 12 passed in, not 15: activate does not add the effect's 3 itself.
    attack->activate(fight, owner, &target, 12, chain({"P", "F", "E"}));
    EXPECT_THAT(fight.log, ElementsAre("used weaponLeft", "attack 1 tiles 3 type -1 strength 12 combo valid"));
}
