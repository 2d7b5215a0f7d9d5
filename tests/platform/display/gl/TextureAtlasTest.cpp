/*
 * Pins down how a TextureAtlas turns an XML description and a texture into named regions, frames
 * and sub-textures. The first test covers the conversion from pixels to points and the lookup by
 * exact name, the second the prefix search with its sort order, the last the errors for input that
 * cannot make an atlas. The first two parse the same description, whose names mix case and digits
 * so that a wrong match or order shows.
 */
#include "platform/display/TextureAtlas.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/NullTexture.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::DataError;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// The numbers are pixels of the atlas image. Only walk_a has a frame, and only Walk_c starts with
// a capital, which tells a prefix matched with its case from a sort that ignores case.
const char* kXml = R"(<TextureAtlas imagePath="walk.png">
  <SubTexture name="walk_B" x="0" y="0" width="20" height="40"/>
  <SubTexture name="walk_a" x="20" y="0" width="20" height="40" frameX="-4" frameY="-2" frameWidth="28" frameHeight="44"/>
  <SubTexture name="walk_10" x="40" y="0" width="20" height="40"/>
  <SubTexture name="walk_2" x="60" y="0" width="20" height="40"/>
  <SubTexture name="Walk_c" x="80" y="0" width="20" height="40"/>
  <SubTexture name="idle" x="0" y="40" width="100" height="60"/>
</TextureAtlas>)";

std::vector<std::string> names(const TextureAtlas& atlas, const std::string& prefix)
{
    return atlas.getNames(prefix);
}

} // namespace

TEST(TextureAtlasTest, ReadsRegionsAndFramesInPointsOfTheAtlasTexture)
{
    // A 200x200-pixel atlas image at scale 2: 100x100 points.
    auto texture = std::make_shared<NullTexture>(100, 100, 2);
    TextureAtlas atlas(texture, kXml);
    EXPECT_EQ(atlas.imagePath(), "walk.png");
    // Pixels are divided by the scale of 2: y 40, width 100 and height 60 become 20, 50 and 30.
    EXPECT_EQ(atlas.getRegion("idle"), (Rectangle{0, 20, 50, 30}));
    EXPECT_EQ(atlas.getFrame("idle"), std::nullopt);
    EXPECT_EQ(atlas.getFrame("walk_a"), (Rectangle{-2, -1, 14, 22}));

    const auto idle = atlas.getTexture("idle");
    ASSERT_TRUE(idle);
    EXPECT_DOUBLE_EQ(idle->width(), 50);
    EXPECT_DOUBLE_EQ(idle->scale(), 2);
    EXPECT_EQ(&idle->root(), texture.get());
    // The region starts at (0, 20) and spans 50 by 30 points, so its far corner is (50, 50) of 100
    // by 100: 0.5 both ways.
    EXPECT_EQ(idle->rootTexCoords({1, 1}), (Point{0.5, 0.5}));
    EXPECT_EQ(atlas.getTexture("walk_a")->frame(), (Rectangle{-2, -1, 14, 22}));
    EXPECT_EQ(atlas.getTexture("idle"), idle); // one sub-texture per name
    EXPECT_EQ(atlas.getTexture("missing"), nullptr);
    EXPECT_EQ(atlas.getTexture("IDLE"), nullptr); // names are exact
}

TEST(TextureAtlasTest, GetTexturesTakesThePrefixAsWrittenAndSortsWithoutRegardToCase)
{
    TextureAtlas atlas(std::make_shared<NullTexture>(100, 100), kXml);
    // Digits sort as text, so walk_10 comes before walk_2. Walk_c is left out because the prefix
    // has a small w.
    EXPECT_EQ(names(atlas, "walk_"), (std::vector<std::string>{"walk_10", "walk_2", "walk_a", "walk_B"}));
    EXPECT_EQ(names(atlas, "Walk"), (std::vector<std::string>{"Walk_c"}));
    EXPECT_EQ(names(atlas, ""),
              (std::vector<std::string>{"idle", "walk_10", "walk_2", "walk_a", "walk_B", "Walk_c"}));
    EXPECT_TRUE(atlas.getTextures("run").empty());
    const auto frames = atlas.getTextures("walk_");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3], atlas.getTexture("walk_B"));

    // The name list has to follow later changes; one kept from the calls above would fail here.
    atlas.addRegion("walk_0", {0, 0, 1, 1});
    atlas.removeRegion("walk_10");
    EXPECT_EQ(names(atlas, "walk_"), (std::vector<std::string>{"walk_0", "walk_2", "walk_a", "walk_B"}));
}

TEST(TextureAtlasTest, RejectsDescriptionsThatAreNoAtlas)
{
    auto texture = std::make_shared<NullTexture>(10, 10);
    EXPECT_THAT([&] { TextureAtlas(texture, "<TextureAtlas><SubTexture"); },
                ThrowsMessage<DataError>(StartsWith("Invalid texture atlas XML: ")));
    EXPECT_THAT([&] { TextureAtlas(texture, "<font/>"); },
                ThrowsMessage<DataError>(StrEq("Invalid texture atlas XML: root element is font")));
    EXPECT_THAT([&] { TextureAtlas(nullptr, kXml); },
                ThrowsMessage<platform::runtime::Error>(StrEq("A texture atlas needs a texture")));
}
