/*
 * Exercises the static getters of TweakableData against one JSON record filed under the key
 * "tweakables", then the range check that its constructor makes on score values. The fixture puts
 * the record into the engine's shared state before each of its tests and clears that state
 * afterwards, so the getters are called with no object in hand. One test outside the fixture
 * registers no record and expects the lookup itself to throw. The parameterised suite at the end
 * skips the store and builds TweakableData straight from small JSON records, each with one value
 * out of range.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"

using platform::runtime::Error;
using rivetfall::data::TweakableData;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class TweakableDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Several entries are traps. 2147483648 is one more than the largest 32-bit integer,
        // "word" is the text "true" and not a flag, and the last score multiplier is a string. The
        // number 5 under the literal name "frenzyMeter.max" competes with the nested 120, so a
        // test can tell which of the two a getter reads.
        rivetfall::testing::addRecord<TweakableData>("tweakables", R"({
            "half": 2.5, "three": 3, "tooBig": 2147483648, "negative": -7, "word": "true", "flag": true,
            "frenzyMeter": {"max": 120, "scoreMultipliers": [1, 2, "x"]},
            "frenzyMeter.max": 5,
            "repairCosts": {"head": 12.9, "body": 3},
            "dropWeights": [1, 2, 3],
            "elementalModifiers": [[1, 1, 1, 1], [1, 1, 0.5, 2], [1, 2, 1, 0.5], [1, 0.5, 2, 1]]
        })");
    }
    // The record lives in shared state, so it has to go before a test that expects none.
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

} // namespace

TEST_F(TweakableDataTest, WholeNumbersThatFit32BitsAreIntegersAndEverythingElseIsZero)
{
    struct Case {
        const char* path;
        std::int32_t expected;
    };
    // A fraction is not cut here: 2.5 gives 0, not 2. Text, an object and a missing name give 0 as
    // well. The dotted path walks into the nested object and finds 120, not the 5 stored under the
    // literal name.
    for (const Case c : {Case{"half", 0}, Case{"three", 3}, Case{"negative", -7}, Case{"tooBig", 0}, Case{"word", 0},
                         Case{"frenzyMeter", 0}, Case{"missing", 0}, Case{"frenzyMeter.max", 120}})
        EXPECT_EQ(TweakableData::getIntData(c.path), c.expected) << c.path;
    // The number getter drops the whole-number rule, so 2.5 comes back unchanged, but text still
    // reads as 0.
    EXPECT_EQ(TweakableData::getNumberData("three"), 3);
    EXPECT_EQ(TweakableData::getNumberData("half"), 2.5);
    EXPECT_EQ(TweakableData::getNumberData("word"), 0);
}

TEST_F(TweakableDataTest, AMissingMemberOnADottedPathIsAnErrorButAMissingTopLevelValueIsNot)
{
    // A name without a dot falls back to the empty answer of its getter: 0, false or null.
    EXPECT_EQ(TweakableData::getIntData("nothing"), 0);
    EXPECT_FALSE(TweakableData::getBooleanData("nothing"));
    EXPECT_TRUE(TweakableData::getObject("nothing").isNull());
    // A dotted path throws whether its first part is missing, as here, or only its last, as below.
    // The message quotes the full path in both cases.
    EXPECT_THAT([] { TweakableData::getIntData("nothing.max"); },
                ThrowsMessage<Error>(StrEq("Could not find TweakableData at nothing.max")));
    EXPECT_THAT([] { TweakableData::getNumberData("frenzyMeter.min"); },
                ThrowsMessage<Error>(StrEq("Could not find TweakableData at frenzyMeter.min")));
}

TEST_F(TweakableDataTest, GetStringReadsAMemberByItsLiteralName)
{
    // "frenzyMeter.max" names the member of that literal name (a number), not the nested 120.
    EXPECT_EQ(TweakableData::getString("frenzyMeter.max"), std::nullopt);
    // Only text counts as a string. The number under the literal name above gives no value and is
    // not turned into "5".
    EXPECT_EQ(TweakableData::getString("word"), "true");
}

TEST_F(TweakableDataTest, OnlyARealFlagIsTrue)
{
    // The text "true" is not converted, so a flag written in quotes in the data reads as false.
    EXPECT_FALSE(TweakableData::getBooleanData("word"));
    EXPECT_TRUE(TweakableData::getBooleanData("flag"));
}

TEST_F(TweakableDataTest, ListsAndTheirNumberElements)
{
    EXPECT_EQ(TweakableData::getArray("frenzyMeter.scoreMultipliers").size(), 3u);
    // A value that is present but is not a list gives null, with no error.
    EXPECT_TRUE(TweakableData::getArray("three").isNull());
    // Index 1 holds 2. Index 2 holds the text "x" and index 9 lies past the end of the three
    // elements; both give no value, so a caller can tell them from a real 0.
    EXPECT_EQ(TweakableData::getArrayValue("frenzyMeter.scoreMultipliers", 1), 2.0);
    EXPECT_EQ(TweakableData::getArrayValue("frenzyMeter.scoreMultipliers", 2), std::nullopt);
    EXPECT_EQ(TweakableData::getArrayValue("frenzyMeter.scoreMultipliers", 9), std::nullopt);
    EXPECT_EQ(TweakableData::getDropWeights().size(), 3u);
}

TEST_F(TweakableDataTest, RepairCostsAreCutToWholeNumbersAndZeroForAPointWithoutOne)
{
    // The cost is cut and not rounded: 12.9 gives 12. This differs from getIntData, which answers
    // 0 for a fraction.
    EXPECT_EQ(TweakableData::getRepairCostByAttachment("head"), 12);
    EXPECT_EQ(TweakableData::getRepairCostByAttachment("body"), 3);
    EXPECT_EQ(TweakableData::getRepairCostByAttachment("fistLeft"), 0);
}

TEST_F(TweakableDataTest, TheElementalModifierIsReadByAttackerRowAndDefenderColumn)
{
    // Row 1 is [1, 1, 0.5, 2], so column 2 gives 0.5 and column 3 gives 2. The pair (1, 3) and (3,
    // 1) gives 2 and 0.5, so swapping the two indexes would fail here.
    EXPECT_EQ(TweakableData::getElementalModifer(1, 2), 0.5);
    EXPECT_EQ(TweakableData::getElementalModifer(1, 3), 2);
    EXPECT_EQ(TweakableData::getElementalModifer(3, 1), 0.5);
    // The table is 4 by 4, so valid indexes run from 0 to 3. One outside them throws, naming both
    // indexes, and does not fall back to a neutral 1.
    EXPECT_THAT([] { TweakableData::getElementalModifer(-1, 0); },
                ThrowsMessage<Error>(StrEq("Could not find TweakableData at elementalModifiers[-1][0]")));
    EXPECT_THAT([] { TweakableData::getElementalModifer(0, 4); },
                ThrowsMessage<Error>(StrEq("Could not find TweakableData at elementalModifiers[0][4]")));
}

TEST(TweakableDataWithoutRecordTest, EveryGetterFailsWithTheStoresError)
{
    // The error names the record key "tweakables" and not the path "three", because the lookup of
    // the record fails before the path is read.
    EXPECT_THAT([] { TweakableData::getNumberData("three"); },
                ThrowsMessage<Error>(
                    StrEq("getStaticData(..): Failed getting static data for [class TweakableData]: tweakables")));
    // Called by hand, since a plain TEST has no fixture to do it.
    rivetfall::testing::tearDownEngineState();
}

namespace {

// One refused record. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct BadScoreValue {
    const char* name;
    const char* record;
    const char* message;
};

class TweakableDataScoreValueTest : public testing::TestWithParam<BadScoreValue> {};

} // namespace

TEST_P(TweakableDataScoreValueTest, AScoreValueBeyondTheScoreRangeIsRefusedByPathAndValue)
{
    // The lambda needs no capture because GetParam() is a static member. The temporary is enough,
    // as the constructor itself throws.
    EXPECT_THAT([] { TweakableData("tweakables", platform::runtime::Value::parse(GetParam().record)); },
                ThrowsMessage<Error>(StrEq(GetParam().message)));
}

// Both ends of the range from 0 to 1000000 are tried, on single members and inside lists. List
// positions in the messages count from 0: in the tile scores the first entry, 10, passes and the
// error names tileScores[1].score. Large values print in the shortest form of the number, so 1e300
// appears as 1e+300.
INSTANTIATE_TEST_SUITE_P(
    Records, TweakableDataScoreValueTest,
    testing::Values(
        BadScoreValue{"HugeChainMultiplier", R"({"baseScoreFormula": {"chainMultiplier": 1e300}})",
                      "TweakableData [tweakables] has baseScoreFormula.chainMultiplier [1e+300]: it must be a number "
                      "from 0 to 1000000."},
        BadScoreValue{"NegativeBotsBeatMultiplier", R"({"baseScoreFormula": {"botsBeatMultiplier": -150}})",
                      "TweakableData [tweakables] has baseScoreFormula.botsBeatMultiplier [-150]: it must be a number "
                      "from 0 to 1000000."},
        BadScoreValue{"HugeTileScore",
                      R"({"baseScoreFormula": {"tileScores": [{"maxIndex": 2, "score": 10},
                                                              {"maxIndex": 9, "score": 3000000000}]}})",
                      "TweakableData [tweakables] has baseScoreFormula.tileScores[1].score [3000000000]: it must be a "
                      "number from 0 to 1000000."},
        BadScoreValue{"NegativeFusionBonus", R"({"baseScoreFormula": {"fusionTileScoreBonus": [0, 50, -75]}})",
                      "TweakableData [tweakables] has baseScoreFormula.fusionTileScoreBonus[2] [-75]: it must be a "
                      "number from 0 to 1000000."},
        BadScoreValue{"HugeFrenzyMultiplier", R"({"frenzyMeter": {"scoreMultipliers": [1, 2, 1000000000]}})",
                      "TweakableData [tweakables] has frenzyMeter.scoreMultipliers[2] [1000000000]: it must be a "
                      "number from 0 to 1000000."},
        BadScoreValue{"HugeKnockOutBonus", R"({"kelvoMode": {"koBonus": 1000000000000}})",
                      "TweakableData [tweakables] has kelvoMode.koBonus [1000000000000]: it must be a number from 0 "
                      "to 1000000."}),
    [](const testing::TestParamInfo<BadScoreValue>& info) { return std::string(info.param.name); });
