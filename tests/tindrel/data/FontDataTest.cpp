/*
 * Builds font data from JSON and checks its two results: the list of files the fonts need, and the
 * size ranges and character mappings registered with the text field class. That registration is
 * static state which outlives a font data object, so it is cleared around each test, and once more
 * per pass where a test loops. Font names are looked up in another letter case than the data uses.
 */
#include "tindrel/data/FontData.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using platform::runtime::DataError;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::FontData;
using tindrel::ui::widget::TextField;

namespace {

class FontDataTest : public testing::Test {
  protected:
    // Clearing before as well as after keeps a test independent of fonts that other code in the
    // process registered earlier.
    void SetUp() override { TextField::disposeStaticData(); }
    void TearDown() override { TextField::disposeStaticData(); }
};

} // namespace

TEST_F(FontDataTest, EachRangeIsMappedAndTheFilesItsFontNeedsAreListed)
{
    // The three fonts show the three accepted shapes: an object with "sizeMappings", a bare list
    // of ranges, and an object whose members are ranges.
    FontData data("fontData", Value::parse(R"({
        "Title": {
            "capsOnly": true,
            "charMapping": {"O": "0"},
            "sizeMappings": [
                {"name": "title_small", "min": 0, "max": 20, "textureAsset": "fonts/title_small.png",
                 "fntFile": "fonts/title_small.fnt"},
                {"name": "title_big", "min": 21, "max": 99, "textureAsset": "fonts/a.png:big",
                 "fntFile": "fonts/title_big.fnt"}
            ]
        },
        "Body": [
            {"name": "body", "min": 0, "max": 40, "textureAsset": "atlasSprite", "fntFile": "fonts/body.fnt"}
        ],
        "Label": {
            "one": {"name": "label", "min": 5, "max": 6, "textureAsset": "fonts/label.png", "fntFile": "fonts/label.fnt"}
        }
    })"));
    // For each range the font file comes before its texture. "fonts/a.png:big" names a sprite in
    // an atlas, so it gives the image and the "fonts/a.xml" beside it; "atlasSprite" has no file
    // extension and adds no path.
    EXPECT_THAT(data.getAllFontAssetPaths(),
                ElementsAre("fonts/title_small.fnt", "fonts/title_small.png", "fonts/title_big.fnt", "fonts/a.png",
                            "fonts/a.xml", "fonts/body.fnt", "fonts/label.fnt", "fonts/label.png"));
    // Both calls give the same list object, not a fresh one per call.
    EXPECT_EQ(&data.getAllFontAssetPaths(), &data.getAllFontAssetPaths());

    const auto title = TextField::sizeMappings("TITLE");
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[1].min, 21);
    EXPECT_EQ(title[1].max, 99);
    EXPECT_EQ(title[1].font, "title_big");
    EXPECT_EQ(TextField::sizeMappings("label").at(0).font, "label");
    ASSERT_NE(TextField::characterMapping("title"), nullptr);
    // Capitals come first and the mapping second: "go" becomes "GO", then "O" becomes "0". The
    // other way round, the small "o" would find no entry.
    EXPECT_EQ(TextField::characterMapping("title")->applyMapping("go"), "G0");
    EXPECT_EQ(TextField::characterMapping("body"), nullptr);
}

TEST_F(FontDataTest, ARangeWithoutARequiredMemberFailsNamingIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"name", R"(FontData mapping requires argument "name")"},
        {"min", R"(FontData mapping requires argument "min"")"},
        {"max", R"(FontData mapping requires argument "max")"},
        {"textureAsset", R"(FontData mapping requires argument "textureAsset")"},
        {"fntFile", R"(FontData mapping requires argument "fntFile")"},
    };
    for (const auto& [member, message] : cases) {
        SCOPED_TRACE(member);
        // SetUp runs once for the whole loop, so without this the ranges of earlier passes would
        // add up and the count of one below would fail.
        TextField::disposeStaticData();
        const Value complete = Value::parse(
            R"({"name": "f", "min": 0, "max": 9, "textureAsset": "f.png", "fntFile": "f.fnt"})");
        // The member is erased from a clone, so the complete range in front of it in the list
        // stays whole.
        const Value incomplete = complete.clone();
        incomplete.asMap().erase(member);
        const Value data = Value::map({{"Font", Value::list({complete, incomplete})}});
        EXPECT_THAT([&] { FontData("fontData", data); }, ThrowsMessage<DataError>(StrEq(message)));
        // The range before the incomplete one stays registered.
        EXPECT_EQ(TextField::sizeMappings("font").size(), 1u);
    }
}
