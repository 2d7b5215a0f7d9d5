/*
 * Checks how a layout record lists what must be loaded before it and how an override is merged
 * into it. Tests either build a record directly or store several, because references to other
 * layouts are resolved by name through the global static data manager. The merge tests call the
 * static merge functions on parsed JSON and compare the dumped text, so member order counts as
 * well as content.
 */
#include "tindrel/data/LayoutData.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/LogCapture.hpp"

using platform::runtime::Value;
using tindrel::data::LayoutData;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataManager;
using testing::ElementsAre;

namespace {

class LayoutDataTest : public testing::Test {
protected:
    // Records are found by name in a shared store, so those of one test must not be there for the
    // next.
    void TearDown() override { StaticDataManager::dispose(); }

    // Puts the record into the store without a parser, under the name that other layouts use to
    // refer to it.
    static std::shared_ptr<LayoutData> store(const std::string& name, const std::string& json)
    {
        auto record = std::make_shared<LayoutData>(name, Value::parse(json));
        StaticDataManager::instance().addParsedStaticData(StaticDataClass::of<LayoutData>(), record);
        return record;
    }
    static Value merge(const std::string& base, const std::string& over)
    {
        return LayoutData::addObjectsTogether(Value::parse(base), Value::parse(over));
    }
};

} // namespace

TEST_F(LayoutDataTest, PreloadListsFromTheItemTree)
{
    // Where "asset" and "assetArray" stand together, as at the root and in item "a", the array is
    // ignored; "layout" likewise wins over "layoutArray". Item "b1" has just the arrays, so those
    // are read.
    const LayoutData data("game", Value::parse(R"({
        "layout": {"asset": "textures/root.png", "assetArray": ["textures/ignored.png"], "items": [
            {"id": "a", "asset": "textures/shared/board_FX.atf:hand_touch_up", "assetArray": ["textures/no.png"],
             "layout": "buttonLayout", "layoutArray": ["notRead"]},
            {"id": "b", "asset": "textures/shared/board_FX.atf:hand_touch_down", "items": [
                {"id": "b1", "assetArray": ["textures/shared/info_graphics_sheet.atf", "", null], "layoutArray": ["one", "two"]}]},
            {"id": "c", "asset": "atlasWithoutDot:sprite"},
            {"id": "d", "asset": ""}]},
        "assetArray": ["textures/extra.png", "textures/root.png"]})"));
    // Items come first, nested ones included, then the root's own asset, then the record's
    // "assetArray". The part after ":" is cut off, so both hand sprites give one path, and the
    // second "textures/root.png" is dropped too. Empty and null entries, and a name without a dot,
    // give nothing.
    EXPECT_THAT(data.preloadAssets(),
                ElementsAre("textures/shared/board_FX.atf", "textures/shared/info_graphics_sheet.atf",
                            "textures/root.png", "textures/extra.png"));
    EXPECT_THAT(data.preloadLayouts(), ElementsAre("buttonLayout", "one", "two"));
    // A record without a "layout" member is refused by the constructor.
    EXPECT_THROW(LayoutData("bad", Value::parse(R"({"assetArray": []})")), platform::runtime::Error);
}

TEST_F(LayoutDataTest, SubLayoutsFollowTheBaseChainAndTheRecordList)
{
    store("base2", R"({"layout": {"items": [{"id": "x", "layout": "fromBase2"}]}})");
    store("base1", R"({"layout": {"layout": "base2"}, "layoutArray": ["listedByBase1"]})");
    auto top = store("top", R"({"layout": {"layout": "base1", "items": [{"id": "i", "layout": "item"}]},
                                "layoutArray": ["extra"]})");
    // The order for a record is: layouts of its items, name of its base, everything the base
    // lists, and last its own "layoutArray". For "top" that is "item", then "base1" with "base2",
    // "fromBase2" and "listedByBase1", then "extra". "item" has no stored record and still causes
    // no error, so names used by items are listed without being followed.
    EXPECT_THAT(top->getSubLayouts(), ElementsAre("item", "base1", "base2", "fromBase2", "listedByBase1", "extra"));
    EXPECT_THROW(LayoutData::getLayoutData("missing"), platform::runtime::Error);
}

TEST_F(LayoutDataTest, ABaseChainThatComesBackFailsNamingTheChain)
{
    store("a", R"({"layout": {"layout": "b"}})");
    store("b", R"({"layout": {"layout": "c"}})");
    store("c", R"({"layout": {"layout": "a"}})");
    // The message holds the path walked, with the name that came back at the end, so a reader sees
    // where the circle closes.
    EXPECT_THAT([] { LayoutData::getLayoutData("a")->getSubLayouts(); },
                testing::ThrowsMessage<platform::runtime::Error>(
                    testing::StrEq("Cycle of layout references [a -> b -> c -> a]")));
    // The shortest circle, a record that is its own base, is caught in the same way.
    auto self = store("self", R"({"layout": {"layout": "self"}})");
    EXPECT_THAT([&] { self->getSubLayouts(); }, testing::ThrowsMessage<platform::runtime::Error>(
                                                    testing::StrEq("Cycle of layout references [self -> self]")));
    // The guard is released after a failure: a sound chain still expands.
    store("d", R"({"layout": {}})");
    auto fine = store("e", R"({"layout": {"layout": "d"}})");
    EXPECT_THAT(fine->getSubLayouts(), ElementsAre("d"));
}

TEST_F(LayoutDataTest, ItemsMergeById)
{
    const Value merged = LayoutData::addItemArraysTogether(
        Value::parse(R"([{"id":"a","x":1},{"id":"b"},{"id":"c","x":3},{"noId":true}])"),
        Value::parse(R"([{"id":"b","remove":true},{"id":"a","x":5},{"id":"c","override":true,"y":9},{"id":"d"},
                         {"id":"zz","remove":true},{"free":1}])"));
    // "a" is merged in its place and "b" is removed. "c" with "override" replaces the base item,
    // losing "x", and moves to the end. Items with an unknown id are appended, even "zz" with its
    // "remove", and items without an id are kept from both sides.
    EXPECT_EQ(merged.dump(), R"([{"id":"a","x":5},{"noId":true},{"id":"c","override":true,"y":9},{"id":"d"},)"
                             R"({"id":"zz","remove":true},{"free":1}])");
}

TEST_F(LayoutDataTest, ObjectsMergeMemberByMember)
{
    struct Case {
        const char* base;
        const char* over;
        const char* merged;
    };
    // In order: a list is replaced whole, while nested objects are merged at each depth. The
    // "layout" of the override is ignored, whether the base has one, which then stays, or not. If
    // the types clash, the base value is kept.
    const Case cases[] = {
        {R"({"args":[1,2],"style":"relative"})", R"({"args":[3],"style":"none"})", R"({"args":[3],"style":"none"})"},
        {R"({"p":{"a":1,"b":{"c":2}}})", R"({"p":{"b":{"d":3}}})", R"({"p":{"a":1,"b":{"c":2,"d":3}}})"},
        {R"({"layout":"B","x":1})", R"({"layout":"A","x":2})", R"({"layout":"B","x":2})"},
        {R"({"x":1})", R"({"layout":"A","extra":[1]})", R"({"x":1,"extra":[1]})"},
        {R"({"list":[1],"obj":{"a":1}})", R"({"list":"text","obj":5})", R"({"list":[1],"obj":{"a":1}})"},
    };
    {
        tindrel::testing::LogCapture quiet; // the clash cases log; the next block checks the line
        for (const auto& c : cases)
            EXPECT_EQ(merge(c.base, c.over).dump(), c.merged) << c.base << " + " << c.over;
    }

    tindrel::testing::LogCapture log;
    merge(R"({"list":[1]})", R"({"list":"text"})");
    // One clash gives one line. The base value here is a list, yet the line calls its type object.
    EXPECT_THAT(log.lines, ElementsAre("[INFO][LayoutOverrideMerge] Trying to merge object with differnt type! Base "
                                       "type: object OverrideType: string"));
}

TEST_F(LayoutDataTest, OverrideGivesANewRecordAndLeavesTheStoredOneAlone)
{
    auto stored = store("dialog", R"({"layout": {"x": 1, "items": [{"id": "title", "asset": "textures/a.png"}]}})");
    // The override is the inside of "layout", without the wrapper and without the other members of
    // a record.
    const auto merged = LayoutData::getLayoutData("dialog", Value::parse(R"({"x": 7, "items": [
        {"id": "title", "asset": "textures/b.png"}]})"));
    EXPECT_EQ(merged->x(), 7);
    // The item with the same id was merged, so just the new texture is left to preload.
    EXPECT_THAT(merged->preloadAssets(), ElementsAre("textures/b.png"));
    // The stored record still holds the old values, which shows that the merge worked on data of
    // its own.
    EXPECT_EQ(stored->rawData().dump(), R"({"x":1,"items":[{"id":"title","asset":"textures/a.png"}]})");
    // Without an override the stored object itself is returned, not a copy.
    EXPECT_EQ(LayoutData::getLayoutData("dialog"), stored);
}
