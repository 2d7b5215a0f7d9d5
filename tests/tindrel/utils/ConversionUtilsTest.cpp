/*
 * Checks two small helpers: one turns a map, list, null or vector into a fresh list, the other is
 * an override store in which a null entry counts as absent. The store's steps share one object, so
 * each builds on the entries left before it.
 */
#include "tindrel/utils/ConversionUtils.hpp"

#include <gtest/gtest.h>

#include "tindrel/core/Overrides.hpp"

using platform::runtime::Value;
using tindrel::core::Overrides;
using tindrel::utils::ConversionUtils;

TEST(ConversionUtilsTest, ToArrayGivesValuesInIterationOrder)
{
    EXPECT_EQ(ConversionUtils::toArray(Value::parse(R"({"b":1,"a":2})")), Value::list({1, 2}));
    const Value list = Value::list({"x", "y"});
    const Value copy = ConversionUtils::toArray(list);
    EXPECT_EQ(copy, list);
    EXPECT_FALSE(copy.sameRef(list)); // a new list
    EXPECT_EQ(ConversionUtils::toArray(Value()), Value::list());
    EXPECT_EQ(ConversionUtils::toArray(std::vector<int>{3, 4}), Value::list({3, 4}));
}

TEST(OverridesTest, PresenceMeansNotNull)
{
    Overrides o;
    Overrides::Result r;
    o.setOverride("blockInput", false);
    EXPECT_TRUE(o.getOverride("blockInput", r));
    EXPECT_EQ(r.value, Value(false));

    o.setOverride("startScreen", "homeScreen");
    o.setOverride("startScreen", "mapScreen");
    EXPECT_TRUE(o.getOverride("startScreen", r));
    EXPECT_EQ(r.value, Value("mapScreen"));

    o.setOverride("stored-null", Value());
    EXPECT_FALSE(o.getOverride("stored-null", r));
    EXPECT_FALSE(o.getOverride("missing", r));
    // r still held "mapScreen" from the earlier hit, so a miss has to reset the result to null.
    EXPECT_TRUE(r.value.isNull());

    // With the third argument true the value is ignored and the key stops being present.
    o.setOverride("startScreen", "ignored", true);
    o.setOverride("never-set", 1, true);
    EXPECT_FALSE(o.getOverride("startScreen", r));

    // Null has to end up as a map, or the next setOverride would have nowhere to write.
    o.setOverrides(Value());
    EXPECT_TRUE(o.overrides().isMap());
    o.setOverride("after", 1);
    EXPECT_TRUE(o.getOverride("after", r));
}
