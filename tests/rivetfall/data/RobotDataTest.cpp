/*
 * Checks how robot records become health, element, component and name values, and which records
 * are refused. Robots are built straight from JSON, and since the constructor also writes into the
 * record it is given, some tests keep that record and look at it afterwards. Random names take
 * another path: a draw picks an id from a loaded group, and the dictionary translates it. Those
 * groups and the dictionary are set outside the fixture object, which is why the fixture resets
 * the engine after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "tindrel/data/LocalizationData.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::data::RobotData;
using rivetfall::data::RobotNames;
using rivetfall::testing::FixedRandom;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class RobotDataTest : public testing::Test {
protected:
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

} // namespace

TEST_F(RobotDataTest, HealthGrowsByLevelFromTheBase)
{
    const RobotData robot("basebot", Value::parse(R"({"baseHealth": 40, "healthPerLevel": 10})"));
    // Health is the base plus level times healthPerLevel: 40 + 1 * 10 = 50, and 40 + 10 * 10 = 140
    // for level 10. Level 0 is the base alone.
    EXPECT_EQ(robot.getHealthForLevel(1), 50);
    EXPECT_EQ(robot.getHealthForLevel(10), 140);
    EXPECT_EQ(robot.getHealthForLevel(0), 40);
}

TEST_F(RobotDataTest, TheElementNameBecomesItsNumberInTheLoadedRecordAndTheIdBecomesTheKey)
{
    const Value record = Value::parse(R"({"element": "water", "id": "other", "armourRating": 2.9})");
    const RobotData robot("tidebot", record);
    EXPECT_EQ(robot.element(), RobotData::ELEMENT_WATER);
    // The constructor changed the caller's record: "water" became 2, and the id "other" gave way
    // to the key. Code that uses the same record again sees these values, not the loaded ones.
    EXPECT_EQ(record.get("element"), Value(2));
    EXPECT_EQ(record.get("id"), Value("tidebot"));
    EXPECT_EQ(robot.id(), "tidebot");
    // The fraction is cut, so 2.9 gives 2.
    EXPECT_EQ(robot.armourRating(), 2);
}

TEST_F(RobotDataTest, AnElementNameInAnotherLetterCaseStaysTextAndReadsAsNeutral)
{
    const Value record = Value::parse(R"({"element": "Fire"})");
    const RobotData robot("b", record);
    // Names match by exact case. An unknown one looks up as -1, which is not written into the
    // record; the text stays, and element() answers neutral, the same 0 as for a record without an
    // element.
    EXPECT_EQ(record.get("element"), Value("Fire"));
    EXPECT_EQ(robot.element(), RobotData::ELEMENT_NEUTRAL);
    EXPECT_EQ(RobotData::getElementForName("Fire"), -1);
    EXPECT_EQ(RobotData::getElementForName("fire"), 1);
    EXPECT_EQ(RobotData("c", Value::map()).element(), 0);
}

TEST_F(RobotDataTest, ElementNamesByNumber)
{
    EXPECT_EQ(RobotData::getNameForElement(0), "neutral");
    EXPECT_EQ(RobotData::getNameForElement(3), "nature");
    // Valid numbers run from 0 to 3. One step outside on either side gives an empty name, not an
    // error.
    EXPECT_EQ(RobotData::getNameForElement(-1), "");
    EXPECT_EQ(RobotData::getNameForElement(4), "");
}

TEST_F(RobotDataTest, ComponentMapsGiveTheirFileNamesAndKeysInListOrder)
{
    // Each list entry is an object with one file name and its key. The two results run in
    // parallel, so "arms.cmp" and "armsB" share index 1.
    const RobotData robot("b", Value::parse(R"({"componentMaps": [{"legs.cmp": "legsA"}, {"arms.cmp": "armsB"}]})"));
    EXPECT_THAT(robot.componentMapFilenames(), ElementsAre("legs.cmp", "arms.cmp"));
    EXPECT_THAT(robot.componentMapKeys(), ElementsAre("legsA", "armsB"));
}

TEST_F(RobotDataTest, ARecordThatIsNoObjectIsRefused)
{
    // A list is valid JSON but has no named fields to read, so the robot is refused under its key
    // rather than built from defaults.
    EXPECT_THAT([] { RobotData("broken", Value::list({1})); },
                ThrowsMessage<Error>(StrEq("RobotData [broken] is not an object.")));
}

TEST_F(RobotDataTest, ARandomNameIsTheTranslationOfTheDrawnIdAndAnUnknownIdStaysItself)
{
    tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
        "localizationDatabase", Value::parse(R"({"dictionary": {"NAME_A": "Sprocket", "NAME_B": "Bolt"}})")));
    rivetfall::testing::addRecord<RobotNames>("enemyNamesEasy", R"(["NAME_A", "NAME_B", "NAME_UNKNOWN"])");
    rivetfall::testing::addRecord<RobotNames>("playerbotNames", R"(["NAME_B"])");
    // The draw is scaled by the group size: with three names, 0.0 gives index 0, 0.5 gives 1 (1.5
    // cut) and 0.99 gives 2 (2.97 cut). The player group has one name, so 0.7 still gives index 0.
    FixedRandom random({0.0, 0.5, 0.99, 0.7});
    EXPECT_EQ(RobotNames::getRandomNameFromGroup("enemyNamesEasy", random), "Sprocket");
    EXPECT_EQ(RobotNames::getRandomNameFromGroup("enemyNamesEasy", random), "Bolt");
    // This id is in the group but not in the dictionary, so the id itself comes back.
    EXPECT_EQ(RobotNames::getRandomNameFromGroup("enemyNamesEasy", random), "NAME_UNKNOWN");
    EXPECT_EQ(RobotNames::getRandomNameFromGroup(RobotNames::ROBOT_NAMES_GROUP_PLAYER, random), "Bolt");
}

TEST_F(RobotDataTest, AMissingOrEmptyNamesGroupIsAnError)
{
    // An empty group loads without complaint; the error comes only when a name is drawn from it. A
    // group that was never loaded fails earlier, in the static data lookup, with that lookup's
    // message.
    rivetfall::testing::addRecord<RobotNames>("empty", "[]");
    FixedRandom random({0.5, 0.5});
    EXPECT_THAT([&] { RobotNames::getRandomNameFromGroup("empty", random); },
                ThrowsMessage<Error>(StrEq("RobotNames [empty] holds no names.")));
    EXPECT_THAT([&] { RobotNames::getRandomNameFromGroup("enemyNamesHard", random); },
                ThrowsMessage<Error>(
                    StrEq("getStaticData(..): Failed getting static data for [class RobotNames]: enemyNamesHard")));
}

namespace {

// One refused record with the full message it must give. The message repeats the value as a Value
// prints it, so 1e308 appears as 1e+308 and text keeps its quotes.
struct BadRobotValue {
    const char* name;
    const char* record;
    const char* message;
};

// Adds only the parameter interface, since the fixture already derives from testing::Test.
class RobotDataBadValueTest : public RobotDataTest, public testing::WithParamInterface<BadRobotValue> {};

} // namespace

TEST_P(RobotDataBadValueTest, AHealthThatWouldNeverLetTheRobotFallIsRefusedByRecordKeyAndValue)
{
    // The lambda needs no capture because GetParam() is static.
    EXPECT_THAT([] { RobotData("basebot", Value::parse(GetParam().record)); },
                ThrowsMessage<Error>(StrEq(GetParam().message)));
}

// The two keys differ at zero: a base of 0 is refused, while a growth of 0 is allowed. Text such
// as "40" is refused and not converted to a number.
INSTANTIATE_TEST_SUITE_P(
    Records, RobotDataBadValueTest,
    testing::Values(
        BadRobotValue{"NegativeBase", R"({"baseHealth": -10, "healthPerLevel": 10})",
                      "RobotData [basebot] has baseHealth [-10]: it must be a number above 0 and at most 1000000."},
        BadRobotValue{"ZeroBase", R"({"baseHealth": 0})",
                      "RobotData [basebot] has baseHealth [0]: it must be a number above 0 and at most 1000000."},
        BadRobotValue{"HugeBase", R"({"baseHealth": 1e308})",
                      "RobotData [basebot] has baseHealth [1e+308]: it must be a number above 0 and at most 1000000."},
        BadRobotValue{"TextBase", R"({"baseHealth": "40"})",
                      "RobotData [basebot] has baseHealth [\"40\"]: it must be a number above 0 and at most 1000000."},
        BadRobotValue{"NegativePerLevel", R"({"baseHealth": 40, "healthPerLevel": -5})",
                      "RobotData [basebot] has healthPerLevel [-5]: it must be a number from 0 to 1000000."},
        BadRobotValue{"HugePerLevel", R"({"baseHealth": 40, "healthPerLevel": 2000000})",
                      "RobotData [basebot] has healthPerLevel [2000000]: it must be a number from 0 to 1000000."}),
    [](const testing::TestParamInfo<BadRobotValue>& info) { return std::string(info.param.name); });

TEST_F(RobotDataTest, HealthWithinItsRangeOrLeftOutIsKept)
{
    // The upper limit itself is accepted, and with no growth per level the health stays 1000000 at
    // level 3.
    const RobotData strongest("a", Value::parse(R"({"baseHealth": 1000000, "healthPerLevel": 0})"));
    EXPECT_EQ(strongest.getHealthForLevel(3), 1e6);
    // Health is not cut to a whole number, so a base of 0.5 stays 0.5.
    EXPECT_EQ(RobotData("b", Value::parse(R"({"baseHealth": 0.5})")).getHealthForLevel(0), 0.5);
    // A missing baseHealth reads as 0 and passes, although a written 0 is refused: the range check
    // applies only to a value that is given.
    EXPECT_EQ(RobotData("c", Value::map()).getHealthForLevel(2), 0);
}
