/*
 * Moves values between paths inside parsed JSON data and checks the conditions that decide whether
 * a transformer runs. A path names nested members separated by "::". Transforms edit the data in
 * place, so the tests parse a value, run the transform and compare the dumped text, which also
 * pins the member order. A transformer first asks its conditions and then runs its transforms one
 * after another on the same data.
 */
#include "tindrel/data/transforms/DataTransformer.hpp"

#include <gmock/gmock.h>

#include "tindrel/data/transforms/KeyTransform.hpp"
#include "tindrel/data/transforms/ValueExistsCondition.hpp"

namespace tindrel::data::transforms {
namespace {

using platform::runtime::Value;

struct MoveCase {
    // Becomes part of the gtest name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    const char* oldPath;
    const char* newPath;
    const char* before;
    const char* after;
};

class AKeyTransform : public ::testing::TestWithParam<MoveCase> {};

TEST_P(AKeyTransform, MovesTheValueOrLeavesTheDataAlone)
{
    // The const covers only the handle: performTransform still changes the data behind it, which
    // the dump then shows.
    const Value data = Value::parse(GetParam().before);
    KeyTransform(GetParam().oldPath, GetParam().newPath).performTransform(data);
    EXPECT_EQ(data.dump(), GetParam().after);
}

// A moved value goes to the end of its new container, as "x" ahead of "botBucks" shows. If the old
// member or the new container is missing, nothing changes, so the target has to be checked before
// the old member is removed. Moving "a" to "a::b" would put a value inside itself and is left
// alone too.
INSTANTIATE_TEST_SUITE_P(
    Cases, AKeyTransform,
    ::testing::Values(
        MoveCase{"TopLevelRename", "botbucks", "botBucks", R"({"botbucks":5,"x":1})", R"({"x":1,"botBucks":5})"},
        MoveCase{"ReplacesAnExistingValue", "botbucks", "botBucks", R"({"botBucks":1,"botbucks":5})", R"({"botBucks":5})"},
        MoveCase{"MissingOldMember", "botbucks", "botBucks", R"({"x":1})", R"({"x":1})"},
        MoveCase{"NestedToNested", "a::b", "c::d", R"({"a":{"b":1},"c":{}})", R"({"a":{},"c":{"d":1}})"},
        MoveCase{"NewContainerMissing", "a::b", "c::d", R"({"a":{"b":1}})", R"({"a":{"b":1}})"},
        MoveCase{"NestedToTopLevel", "a::b", "b", R"({"a":{"b":1}})", R"({"a":{},"b":1})"},
        MoveCase{"NullIsNoContainer", "a::b", "b", R"({"a":null})", R"({"a":null})"},
        MoveCase{"SamePaths", "a::b", "a::b", R"({"a":{"b":1}})", R"({"a":{"b":1}})"},
        MoveCase{"IntoItself", "a", "a::b", R"({"a":{"x":1}})", R"({"a":{"x":1}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueExistsCondition, HoldsForATopLevelMemberThatLooselyEqualsTheValue)
{
    // The comparison is loose, so the text "3" matches the number 3. Nested members are not
    // searched, hence the false in the last check.
    EXPECT_TRUE(ValueExistsCondition("event", "gameOver").isSatisfied(Value::parse(R"({"event":"gameOver"})")));
    EXPECT_TRUE(ValueExistsCondition("n", "3").isSatisfied(Value::parse(R"({"n":3})")));
    EXPECT_FALSE(ValueExistsCondition("event", "gameOver").isSatisfied(Value::parse(R"({"event":"matchEnd"})")));
    EXPECT_FALSE(ValueExistsCondition("event", "gameOver").isSatisfied(Value::parse(R"({"e":{"event":"gameOver"}})")));
}

TEST(DataTransformer, AppliesItsTransformsInOrderOnlyWhenEveryConditionHolds)
{
    // The order matters: "a" becomes "b" and then "c". Run the other way round, "b" to "c" would
    // find nothing and the value would stop at "b".
    DataTransformer transformer({std::make_shared<ValueExistsCondition>("event", "gameOver")},
                                {std::make_shared<KeyTransform>("a", "b"), std::make_shared<KeyTransform>("b", "c")});
    const Value match = Value::parse(R"({"event":"gameOver","a":1})");
    const Value other = Value::parse(R"({"event":"action","a":1})");
    EXPECT_TRUE(transformer.performTransform(match));
    EXPECT_FALSE(transformer.performTransform(other));
    EXPECT_EQ(match.dump(), R"({"event":"gameOver","c":1})");
    EXPECT_EQ(other.dump(), R"({"event":"action","a":1})");
    // With no conditions there is nothing to fail, so an empty transformer reports true.
    EXPECT_TRUE(DataTransformer().performTransform(other));
}

} // namespace
} // namespace tindrel::data::transforms
