/*
 * Checks the helpers that turn loosely typed layout values into numbers, strings, rectangles and
 * points, the word checks, and the lookup of objects by target string. The readers are fed parsed
 * JSON, with one table run through four of them so that their different treatment of the same
 * value stands side by side. The lookups run on a small tree whose log lines are captured, because
 * whether a failed step logs is part of the expected result.
 */
#include "tindrel/ui/layout/LayoutUtil.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Quad.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::layout {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::Point;
using platform::display::Quad;
using platform::display::Rectangle;
using platform::runtime::Value;
using testing::ElementsAre;
using utils::Debugger;

const double NaN = std::numeric_limits<double>::quiet_NaN();

Value item(const char* json)
{
    return Value::parse(json);
}

// NaN compares unequal to everything, itself included, so a plain EXPECT_EQ would fail on two
// NaNs. An expected NaN is tested with isnan instead.
void expectSameNumber(double actual, double expected)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_EQ(actual, expected);
}

struct NumberCase {
    const char* value; // JSON of the member "v"
    // The fraction is cut off towards zero and the rest wraps into 32 signed bits: 4294967297 is
    // 2^32 + 1 and gives 1, and 2147483648 gives -2147483648. Text that is no number gives 0.
    std::int32_t asInt;
    // The whole text must be a number, so "12px" is NaN, while null and false count as 0 and true
    // as 1.
    double asNumber;
    // A string is judged by whether it has characters, not by its meaning: the text "false" reads
    // as true, the bare JSON false as false.
    bool asBool;
    // The value is written as text, its first character is dropped whatever it is, and hex digits
    // are read up to the first other character. So 255 becomes "55" and gives 0x55, "ff" gives
    // 0xF, and "7" has no digit left and gives NaN. A double is needed for NaN and for results
    // wider than 32 bits.
    double asColor;
};

// One row per value as layout files write it, read by each reader.
const NumberCase CONVERSIONS[] = {
    {"12.9", 12, 12.9, true, 0x2},
    {"-1.5", -1, -1.5, true, 0x1},
    {"\"7\"", 7, 7, true, NaN},
    {"\"\"", 0, 0, false, NaN},
    {"\"12px\"", 0, NaN, true, 0x2},
    {"\"false\"", 0, NaN, true, 0xA},
    {"true", 1, 1, true, NaN},
    {"false", 0, 0, false, 0xA},
    {"null", 0, 0, false, NaN},
    {"0", 0, 0, false, NaN},
    {"255", 255, 255, true, 0x55},
    {"\"#ffffff\"", 0, NaN, true, 0xFFFFFF},
    {"\"#FFFFFF\"", 0, NaN, true, 0xFFFFFF},
    {"\"ff\"", 0, NaN, true, 0xF},
    {"\"#\"", 0, NaN, true, NaN},
    {"\"#12zz\"", 0, NaN, true, 0x12},
    {"4294967297", 1, 4294967297.0, true, 0x294967297},
    {"2147483648", -2147483648, 2147483648.0, true, 0x147483648},
    {"-4294967295.5", 1, -4294967295.5, true, 0x4294967295},
};

TEST(LayoutUtilTest, ReadersConvertPresentValuesByTheTable)
{
    // The default of 99 appears in no row, so a reader that fell back to it for a present value
    // would be caught. The boolean default is true, which the rows expecting false tell apart.
    for (const auto& row : CONVERSIONS) {
        SCOPED_TRACE(row.value);
        const Value it = item((std::string("{\"v\":") + row.value + "}").c_str());
        EXPECT_EQ(LayoutUtil::getIntValue(it, "v", 99), row.asInt);
        expectSameNumber(LayoutUtil::getNumberValue(it, "v", 99), row.asNumber);
        EXPECT_EQ(LayoutUtil::getBooleanValue(it, "v", true), row.asBool);
        expectSameNumber(LayoutUtil::getColorValue(it, "v", 99), row.asColor);
    }
}

TEST(LayoutUtilTest, AbsentKeysGiveTheDefaultUnchanged)
{
    // Absent is not the same as null: a missing key hands back the default as given, NaN included,
    // while a null that is present is converted like any other value.
    const Value it = item(R"({"other": 1})");
    EXPECT_EQ(LayoutUtil::getIntValue(it, "v", 42), 42);
    expectSameNumber(LayoutUtil::getNumberValue(it, "v", NaN), NaN);
    EXPECT_EQ(LayoutUtil::getNumberValue(it, "v"), 0);
    EXPECT_EQ(LayoutUtil::getStringValue(it, "v"), std::optional<std::string>(""));
    EXPECT_EQ(LayoutUtil::getStringValue(it, "v", std::nullopt), std::nullopt);
    EXPECT_TRUE(LayoutUtil::getBooleanValue(it, "v", true));
    EXPECT_FALSE(LayoutUtil::getBooleanValue(it, "v"));
    EXPECT_EQ(LayoutUtil::getColorValue(it, "v", 0x123456), 0x123456);
    EXPECT_EQ(LayoutUtil::getRectValue(it, "v"), std::nullopt);
    EXPECT_EQ(LayoutUtil::getPointValue(it, "v"), (Point{0, 0}));
    EXPECT_TRUE(LayoutUtil::getArrayValue(it, "v").isNull());
}

TEST(LayoutUtilTest, StringReaderWritesNumbersInDecimalAndKeepsNullAsNone)
{
    const Value it = item(R"({"n": 12.5, "i": 3, "s": "text", "z": null, "b": true})");
    EXPECT_EQ(LayoutUtil::getStringValue(it, "n"), "12.5");
    EXPECT_EQ(LayoutUtil::getStringValue(it, "i"), "3");
    EXPECT_EQ(LayoutUtil::getStringValue(it, "s"), "text");
    // A null that is present wins over the default and reads as no string at all.
    EXPECT_EQ(LayoutUtil::getStringValue(it, "z", "default"), std::nullopt);
    EXPECT_EQ(LayoutUtil::getStringValue(it, "b"), "true");
}

TEST(LayoutUtilTest, RectPointAndArrayReaders)
{
    // Members missing from a rectangle or point become 0, and those present are converted like
    // single numbers, so the string "2" is read as 2.
    const Value it = item(R"({"r": {"x": 5}, "full": {"x": 1, "y": "2", "width": 3.5, "height": 4},
                              "p": {"y": 9}, "x": 3, "y": 4, "a": [1, 2], "o": {"0": 1}})");
    EXPECT_EQ(LayoutUtil::getRectValue(it, "r"), (Rectangle{5, 0, 0, 0}));
    EXPECT_EQ(LayoutUtil::getRectValue(it, "full"), (Rectangle{1, 2, 3.5, 4}));
    EXPECT_EQ(LayoutUtil::getPointValue(it, "p"), (Point{0, 9}));
    // Takes x and y from the item itself, not from a member of it.
    EXPECT_EQ(LayoutUtil::readPoint(it), (Point{3, 4}));
    EXPECT_EQ(LayoutUtil::getArrayValue(it, "a").size(), 2u);
    const Value fallback = Value::list({7});
    // An object with numbered keys is not an array, nor is a plain number. The sameRef check shows
    // that the fallback itself comes back rather than an equal copy.
    EXPECT_TRUE(LayoutUtil::getArrayValue(it, "o", fallback).sameRef(fallback));
    EXPECT_TRUE(LayoutUtil::getArrayValue(it, "x", fallback).sameRef(fallback));
}

TEST(LayoutUtilTest, ValidatorsIgnoreCase)
{
    EXPECT_TRUE(LayoutUtil::isValidHorizontalAlignment("CENTER"));
    EXPECT_TRUE(LayoutUtil::isValidHorizontalAlignment("Left"));
    EXPECT_FALSE(LayoutUtil::isValidHorizontalAlignment("middle"));
    // Each check knows just its own axis: "top" is refused as a horizontal word and "left" as a
    // vertical one, and "center" is an alignment but no direction.
    EXPECT_FALSE(LayoutUtil::isValidHorizontalAlignment("top"));
    EXPECT_TRUE(LayoutUtil::isValidVerticalAlignment("Bottom"));
    EXPECT_FALSE(LayoutUtil::isValidVerticalAlignment("left"));
    EXPECT_TRUE(LayoutUtil::isValidDirection("UP"));
    EXPECT_FALSE(LayoutUtil::isValidDirection("center"));
    EXPECT_TRUE(LayoutUtil::isValidTooltipMode("Mouse"));
    EXPECT_FALSE(LayoutUtil::isValidTooltipMode(""));
}

// A tree for lookups: the root holds a and the title quad, and a holds b. The quad takes no
// children, which makes it the dead end for a path that tries to go on through it.
class TargetStringTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to remove it; a line logged later would
        // otherwise be written into a destroyed object.
        Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
        // Names carry the "widget_" prefix that target strings leave out, so the step "title"
        // finds "widget_title".
        root->setName("widget_root");
        a->setName("widget_a");
        b->setName("widget_b");
        sibling->setName("widget_title");
        root->addChild(a);
        root->addChild(sibling);
        a->addChild(b);
    }
    void TearDown() override { Debugger::setSink(nullptr); }

    std::vector<std::string> lines;
    std::shared_ptr<DisplayObjectContainer> root = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObjectContainer> a = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObjectContainer> b = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<Quad> sibling = std::make_shared<Quad>(10, 10);
};

TEST_F(TargetStringTest, StepsThroughThisParentAndIds)
{
    EXPECT_EQ(LayoutUtil::parseTargetString("<this>", b.get()).get(), b.get());
    // Steps are taken from left to right, starting at the object passed in: from b the first goes
    // up to a, the second to the root.
    EXPECT_EQ(LayoutUtil::parseTargetString("<parent>.<parent>", b.get()).get(), root.get());
    EXPECT_EQ(LayoutUtil::parseTargetString("<parent>.title", a.get()).get(), sibling.get());
    EXPECT_EQ(LayoutUtil::parseTargetString("a.b", root.get()).get(), b.get());
    EXPECT_EQ(LayoutUtil::parseTargetString("<parent>.a.<this>.b", a.get()).get(), b.get());
    EXPECT_TRUE(lines.empty());
}

TEST_F(TargetStringTest, MissingStepsLogAndAnswerNone)
{
    EXPECT_EQ(LayoutUtil::parseTargetString("x.b", root.get()), nullptr);
    EXPECT_EQ(LayoutUtil::parseTargetString("a.x", root.get()), nullptr);
    // The line names the step that failed as well as the full string, since the same id can occur
    // in several targets.
    EXPECT_THAT(lines, ElementsAre("[ERROR][LayoutUtil] Child [x] does not exist in targetString [x.b]",
                                   "[ERROR][LayoutUtil] Child [x] does not exist in targetString [a.x]"));
    lines.clear();
    // A step into an object that holds no children.
    EXPECT_EQ(LayoutUtil::parseTargetString("title.y", root.get()), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::HasSubstr("[title.y]"));
}

TEST_F(TargetStringTest, ParentAboveTheTopIsNoneWithoutALogLine)
{
    EXPECT_EQ(LayoutUtil::parseTargetString("<parent>", root.get()), nullptr);
    // From a the first step reaches the root and the second finds no parent. The remaining step is
    // not tried on the missing object, and in contrast to an unknown child nothing is logged.
    EXPECT_EQ(LayoutUtil::parseTargetString("<parent>.<parent>.<this>", a.get()), nullptr);
    EXPECT_TRUE(lines.empty());
}

} // namespace
} // namespace tindrel::ui::layout
