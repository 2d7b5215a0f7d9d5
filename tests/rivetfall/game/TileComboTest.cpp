/*
 * Tests how TileCombo turns a list of tile type names into a signature and a fusion count, keeps
 * the optional effect names and refuses bad lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/game/TileCombo.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::game::TileCombo;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(TileComboTest, TheArgumentsGiveTheSignatureTheFusionsAndTheLooks)
{
    const TileCombo combo(Value::parse(R"(["physical", "elemental"])"), "attack_combo",
                          Value::parse(R"(["sparks.pex", "smoke.pex"])"), "combo.mp3", "punch", "finisher");
    // The signature sets one bit per tile type: physical is bit 0 and elemental bit 1, so 1 + 2 =
    // 3. Fusions join neighbouring names, so two names need one.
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
    // Defense is type 2, so its bit is 4; naming it twice sets the same bit, while the fusion
    // count still follows the two names.
    EXPECT_EQ(twice.signature(), 4u);
    EXPECT_EQ(twice.numFusionsRequired(), 1);
    EXPECT_EQ(twice.activateAnimName(), std::nullopt);
}

TEST(TileComboTest, ANameThatIsNoTileTypeIsRefused)
{
    // In order: wrong case, unknown name, a number, an empty list and a bare string outside a
    // list. They share one error text.
    for (const char* names : {R"(["physical", "Elemental"])", R"(["bomb"])", R"([3])", R"([])", R"("physical")"})
        EXPECT_THAT([names] { TileCombo(Value::parse(names)); },
                    ThrowsMessage<Error>(StrEq("Invalid type name passed to TileCombo constructor.")))
            << names;
}
