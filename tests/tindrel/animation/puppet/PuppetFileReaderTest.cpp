// The three puppet file formats read into records and entered in the static-data store.
#include "tindrel/animation/puppet/PuppetFileReader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PuppetTestSupport.hpp"
#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/data/StaticDataManager.hpp"

using namespace tindrel::animation::puppet;
using namespace tindrel::animation::puppet::fixtures;
using puppetwriter::PuppetWriter;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::StaticDataManager;

namespace {

// The store is one object for the whole process, so it is disposed after each test to keep keys
// from leaking into the next. The two helpers go round the store: they write JSON to bytes and
// read the record directly.
class PuppetFileReaderTest : public ::testing::Test {
protected:
    void TearDown() override { StaticDataManager::dispose(); }

    static std::shared_ptr<AnimationSet> readSet(const Json& set)
    {
        const auto bytes = PuppetWriter::writeAnimationSet(set);
        auto reader = readerOf(bytes);
        return AnimationSet::read(reader);
    }
    static std::shared_ptr<AnimationComponentMap> readMap(const Json& map)
    {
        const auto bytes = PuppetWriter::writeComponentMap(map);
        PuppetByteReader reader("test.cmp", bytes);
        return AnimationComponentMap::read(reader);
    }
};

TEST_F(PuppetFileReaderTest, LoopValuesOf65535StandForTheWholeAnimation)
{
    struct Case {
        int frameCount, loopStart, loopEnd, readStart, readEnd;
    };
    // Start and end are replaced separately: 65535 becomes 0 for the start and the frame count
    // less one for the end, which is -1 for an animation without frames. Other values pass through
    // unchecked, even an end of 40 in 20 frames.
    const Case cases[] = {{20, 65535, 65535, 0, 19}, {0, 65535, 65535, 0, -1}, {20, 3, 40, 3, 40}, {20, 5, 65535, 5, 19}};
    for (const Case& c : cases) {
        Json anim = animation("a", c.frameCount);
        anim["loopStart"] = c.loopStart;
        anim["loopEnd"] = c.loopEnd;
        const auto set = readSet(animationSet("set", {anim}));
        // Stops before the first animation is touched if the set came back empty.
        ASSERT_EQ(set->animations().size(), 1u);
        EXPECT_EQ(set->animations()[0]->loopStart, c.readStart) << c.frameCount << " " << c.loopStart;
        EXPECT_EQ(set->animations()[0]->loopEnd, c.readEnd) << c.frameCount << " " << c.loopEnd;
    }
}

TEST_F(PuppetFileReaderTest, EachMarkerTextGivesItsMarker)
{
    struct Case {
        std::string text;
        // False for texts that leave an entry on the frame but no marker to act on.
        bool fires;
        int type;
        int length;
        std::string name;
    };
    // A bare "hold" has length -1, which keeps it apart from "hold:" and "hold:abc", whose
    // unreadable counts give 0. A fraction is cut off, so 2.7 gives 2. Other texts are events: a
    // leading "@" and whatever follows a colon are dropped, and "HOLD" is an event because case
    // matters.
    const Case cases[] = {
        {"hold", true, AnimationMarker::MARKER_HOLD, -1, ""},   {"hold:3", true, AnimationMarker::MARKER_HOLD, 3, ""},
        {"hold:abc", true, AnimationMarker::MARKER_HOLD, 0, ""}, {"hold:", true, AnimationMarker::MARKER_HOLD, 0, ""},
        {"hold:2.7", true, AnimationMarker::MARKER_HOLD, 2, ""}, {"@hit", true, AnimationMarker::MARKER_EVENT, 0, "hit"},
        {"contact:left", true, AnimationMarker::MARKER_EVENT, 0, "contact"},
        {"", false, 0, 0, ""},                                    {"@", false, 0, 0, ""},
        {"HOLD", true, AnimationMarker::MARKER_EVENT, 0, "HOLD"},
    };
    for (const Case& c : cases) {
        // The quotes make the case with the empty text recognisable in a failure.
        SCOPED_TRACE("\"" + c.text + "\"");
        Json anim = animation("a", 10);
        anim["markers"] = {Json{{"frame", 4}, {"text", c.text}}};
        const auto set = readSet(animationSet("set", {anim}));
        const Animation& read = *set->animations()[0];
        ASSERT_EQ(read.markers.count(4), 1u) << "the frame keeps an entry";
        // The getter gives null both for a frame without an entry and for an entry that does not
        // fire, which is why the map is checked first.
        const AnimationMarker* marker = read.getMarkerAtFrame(4);
        ASSERT_EQ(marker != nullptr, c.fires);
        if (!marker)
            continue;
        EXPECT_EQ(marker->type, c.type);
        // Length matters for holds and name for events, so just the one that belongs to the type
        // is compared.
        if (c.type == AnimationMarker::MARKER_HOLD)
            EXPECT_EQ(marker->length, c.length);
        else
            EXPECT_EQ(marker->name, c.name);
    }
}

TEST_F(PuppetFileReaderTest, ASecondMarkerOnAFrameReplacesTheFirst)
{
    Json anim = animation("a", 10);
    // Markers are kept by frame, one to a frame, and the later in the file wins.
    anim["markers"] = {Json{{"frame", 2}, {"text", "first"}}, Json{{"frame", 2}, {"text", "second"}}};
    const auto set = readSet(animationSet("set", {anim}));
    EXPECT_EQ(set->animations()[0]->getMarkerAtFrame(2)->name, "second");
}

TEST_F(PuppetFileReaderTest, AVersion1KeyframeIs39BytesAndCarriesNoGuide)
{
    const Json one = animationSet("set", {animation("a", 5, {track("arm", {keyframe(0)})})}, 1);
    // The second set is a copy with one more keyframe, so the difference in size is exactly one
    // keyframe, whatever the headers around it take.
    Json two = one;
    two["animations"][0]["tracks"][0]["keyframes"].push_back(keyframe(3, 2, 10, 20));
    const auto size1 = PuppetWriter::writeAnimationSet(one).size();
    const auto size2 = PuppetWriter::writeAnimationSet(two).size();
    EXPECT_EQ(size2 - size1, 39u);

    const auto set = readSet(two);
    // Index 1 is the keyframe added above: frame 3, layer 2, at (10, 20).
    const AnimationFrame& frame = set->animations()[0]->framesForComponents[0].frames[1];
    EXPECT_EQ(frame.frameIndex, 3);
    EXPECT_EQ(frame.layer, 2);
    EXPECT_FALSE(frame.hidden);
    EXPECT_EQ(frame.matrix.tx, 10);
    EXPECT_EQ(frame.matrix.ty, 20);
    EXPECT_EQ(frame.colorMultiplier, 0xFFFFFFFFu);
    // Version 1 has no room for a guide's name, so the pointer stays null.
    EXPECT_EQ(frame.guide, nullptr);
}

TEST_F(PuppetFileReaderTest, AVersion2KeyframeIsTiedToItsGuideByName)
{
    Json anim = animation("a", 5, {track("arm", {keyframe(0), keyframe(1)})});
    // One flag is switched off and the others are left out, to show that those left out come back
    // as true.
    anim["guides"] = {Json{{"name", "reach"}, {"start", {0, 0}}, {"end", {10, 0}}, {"maintainRotation", false}}};
    anim["tracks"][0]["keyframes"][0]["guide"] = "reach";
    // A name that matches no guide is not an error; the keyframe simply gets none.
    anim["tracks"][0]["keyframes"][1]["guide"] = "nowhere";
    const auto set = readSet(animationSet("set", {anim}));
    const Animation& read = *set->animations()[0];
    ASSERT_NE(read.getGuide("reach"), nullptr);
    EXPECT_FALSE(read.getGuide("reach")->maintainObjectRotation);
    EXPECT_TRUE(read.getGuide("reach")->maintainObjectScaleX);
    // The keyframe points at the animation's own guide, not at a copy, so moving the guide is seen
    // by the keyframes tied to it.
    EXPECT_EQ(read.framesForComponents[0].frames[0].guide, read.getGuide("reach"));
    EXPECT_EQ(read.framesForComponents[0].frames[1].guide, nullptr);
}

TEST_F(PuppetFileReaderTest, ComponentMapDefinitionsOfEveryKindAreRead)
{
    // One definition of each of the five kinds, plus an entry that leads to none of them. "flash"
    // and "slot" have no entry, so they are looked up by definition name below.
    const Json map{{"key", "robot_parts"},
                   {"requiredFiles", {"textures/robot.xml", "puppets/gear.pup"}},
                   {"definitions",
                    {Json{{"name", "body"}, {"kind", "sprite"}, {"texture", "robot:body"}, {"offset", {0.5, 1}}},
                     Json{{"name", "gear"}, {"kind", "slave"}, {"puppet", "gear_puppet"}},
                     Json{{"name", "dot"}, {"kind", "pixel"}, {"color", 0x80112233u}, {"scale", 0.25}},
                     Json{{"name", "flash"}, {"kind", "tint"}}, Json{{"name", "slot"}, {"kind", "container"}}}},
                   {"entries", {{"torso", "body"}, {"cog", "gear"}, {"spark", "dot"}, {"ghost", "missing"}}}};
    const auto read = readMap(map);
    EXPECT_EQ(read->key(), "robot_parts");
    EXPECT_THAT(read->requiredFiles(), testing::ElementsAre("textures/robot.xml", "puppets/gear.pup"));
    const auto body = read->getComponentForKey("torso");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->compClass, ComponentClass::Sprite);
    EXPECT_EQ(body->textureName, "robot:body");
    EXPECT_EQ(body->offset, (platform::display::Point{0.5, 1}));
    EXPECT_EQ(read->getComponentForKey("cog")->puppetFileKey, "gear_puppet");
    // The whole value is kept in the definition, alpha byte included.
    EXPECT_EQ(read->getComponentForKey("spark")->color, 0x80112233u);
    EXPECT_EQ(read->getComponentForKey("spark")->scale, 0.25);
    EXPECT_EQ(read->getDefinition("flash")->compClass, ComponentClass::ScreenTint);
    EXPECT_EQ(read->getDefinition("slot")->compClass, ComponentClass::Container);
    // Reading keeps the dangling entry as written; it is the lookup that gives null. Count the
    // entries and you get more than can be resolved.
    EXPECT_EQ(read->componentList().count("ghost"), 1u);
    EXPECT_EQ(read->getComponentForKey("ghost"), nullptr);
}

TEST_F(PuppetFileReaderTest, AnUnknownComponentKindThrowsItsCode)
{
    // The writer makes a valid map first, and a single byte is then changed, so the kind is the
    // one thing wrong with it.
    auto bytes = PuppetWriter::writeComponentMap(
        Json{{"key", "m"}, {"definitions", {Json{{"name", "x"}, {"kind", "tint"}}}}, {"entries", Json::object()}});
    // lead, version text, key text, file count, definition count, the name "x", then its kind.
    const std::size_t kindAt = 1 + 2 + 10 + 2 + 1 + 1 + 2 + 2 + 1;
    // Confirms that offset 22 really holds the tint's kind; if the layout shifts, the test stops
    // here instead of spoiling some other byte.
    ASSERT_EQ(bytes[kindAt], 3);
    bytes[kindAt] = 7;
    StaticDataManager& store = StaticDataManager::instance();
    EXPECT_THAT([&] { PuppetFileReader::read("parts.cmp", bytes, store); },
                ThrowsMessage<PuppetFileError>(StrEq("Unknown component type: 7")));
    // The error comes before the map is entered, so a failed read leaves no half-read map behind.
    EXPECT_FALSE(store.hasStaticData<AnimationComponentMap>("m"));
}

TEST_F(PuppetFileReaderTest, AComponentMapGivenNoBytesIsEmpty)
{
    // Built without a reader, the map must be usable as it is, with empty lists and key.
    const AnimationComponentMap map;
    EXPECT_EQ(map.key(), "");
    EXPECT_TRUE(map.requiredFiles().empty());
    EXPECT_TRUE(map.definitions().empty());
    EXPECT_TRUE(map.componentList().empty());
}

TEST_F(PuppetFileReaderTest, APuppetFileOfOnlyAComponentMapTakesTheMapsKey)
{
    const auto bytes = PuppetWriter::writePuppetFile({Json{{"key", "only_map"}, {"entries", Json::object()}}});
    StaticDataManager& store = StaticDataManager::instance();
    // No key is passed in, so the puppet's key has to come from the file's content. The cast gives
    // null if the reader returned another type.
    const auto puppet = std::dynamic_pointer_cast<PuppetData>(PuppetFileReader::read("robot.pup", bytes, store));
    ASSERT_NE(puppet, nullptr);
    EXPECT_EQ(puppet->key(), "only_map");
    // Without a set the pointer is null, yet the list of animations can still be asked for and is
    // empty.
    EXPECT_EQ(puppet->animationSet(), nullptr);
    EXPECT_TRUE(puppet->animations().empty());
    EXPECT_TRUE(store.hasStaticData<AnimationComponentMap>("only_map"));
    // The map and the puppet share one key without clashing, because the store is asked by type as
    // well as by key.
    EXPECT_EQ(store.getStaticData<PuppetData>("only_map"), puppet);
}

TEST_F(PuppetFileReaderTest, APuppetFileOfTwoSetsEntersBothAndKeepsTheSecond)
{
    // The sets have different versions, which may be mixed in one file.
    const auto bytes = PuppetWriter::writePuppetFile({animationSet("first", {animation("a", 3)}),
                                                      animationSet("second", {animation("b", 4)}, 1)});
    StaticDataManager& store = StaticDataManager::instance();
    // A key passed by the caller is the one the puppet is entered under.
    const auto puppet =
        std::dynamic_pointer_cast<PuppetData>(PuppetFileReader::read("robot.pup", bytes, store, std::string("robot")));
    EXPECT_EQ(puppet->key(), "robot");
    EXPECT_TRUE(store.hasStaticData<AnimationSet>("first"));
    EXPECT_TRUE(store.hasStaticData<AnimationSet>("second"));
    // The second set replaces the first in the puppet; their animations are not joined. The first
    // can still be reached through the store.
    ASSERT_EQ(puppet->animations().size(), 1u);
    EXPECT_EQ(puppet->animations()[0]->name, "b");
    EXPECT_TRUE(store.hasStaticData<PuppetData>("robot"));
}

TEST_F(PuppetFileReaderTest, AnAnimationSetOfAnUnknownVersionGivesEmptyAnimations)
{
    // A lead byte, the version text "abcd", the key "k" and a count of 3, with nothing after it.
    // The count is honoured, but with an unknown version no animation's content is read, so the
    // short data is no error.
    std::vector<std::uint8_t> bytes = {0, 0, 4, 'a', 'b', 'c', 'd', 0, 1, 'k', 0, 3};
    auto reader = readerOf(bytes);
    const auto set = AnimationSet::read(reader);
    EXPECT_EQ(set->key(), "k");
    ASSERT_EQ(set->animations().size(), 3u);
    EXPECT_EQ(set->animations()[0]->name, "");
    EXPECT_EQ(set->animations()[0]->frameCount, 0);
}

TEST_F(PuppetFileReaderTest, BadFilesGiveOneErrorNamingTheFileAndTheOffset)
{
    // A good file from which the broken ones are cut or extended, so each has a single known
    // defect.
    const auto whole = PuppetWriter::writePuppetFile(
        {animationSet("set", {animation("walk", 10, {track("arm", {keyframe(0), keyframe(4)})})})});
    // The last byte is dropped, so the error is expected exactly at the new end of the data.
    const std::vector<std::uint8_t> withoutFlag(whole.begin(), whole.end() - 1);
    // Seven bytes less leave 76 after the keyframe count at offset 43. Even at version 1's 39
    // bytes apiece, two keyframes need 78, so the count is refused before any keyframe is read.
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.end() - 7);

    std::vector<std::uint8_t> unknownItem = whole;
    // A lead byte, a text of 5 letters and some content. The offset expected for it is where this
    // item starts, not where its version text ends.
    const std::vector<std::uint8_t> stranger = {0, 0, 5, 'o', 't', 'h', 'e', 'r', 1, 2, 3};
    unknownItem.insert(unknownItem.end(), stranger.begin(), stranger.end());

    // A set that promises 60000 animations in a few bytes.
    const std::vector<std::uint8_t> hugeCount = {0, 0, 9, 't', 'n', 'd', 'A', 'n', 'i', 'm', 'V', '2', 0, 1, 'k',
                                                 0xEA, 0x60, 0, 0};
    // A text that promises more bytes than remain.
    const std::vector<std::uint8_t> longText = {0, 0, 40, 't', 'n', 'd'};

    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    // The offsets follow from the bytes. In the huge count, 0xEA60 is 60000, and the count ends at
    // 1 + 11 + 3 + 2 = 17, leaving 2 bytes. In the long text, the offset is that of the length
    // itself, just after the lead byte. The last case, a file of no bytes, is accepted, and its
    // empty message says so.
    const Case cases[] = {
        {"robot.pup", withoutFlag,
         "Bad puppet file robot.pup at offset " + std::to_string(withoutFlag.size()) + ": the data ends inside a byte"},
        {"robot.pup", truncated,
         "Bad puppet file robot.pup at offset 43: 2 keyframes cannot fit in the 76 bytes that remain"},
        {"robot.pup", unknownItem,
         "Bad puppet file robot.pup at offset " + std::to_string(whole.size()) + ": unknown item version \"other\""},
        {"robot.anm", hugeCount,
         "Bad puppet file robot.anm at offset 17: 60000 animations cannot fit in the 2 bytes that remain"},
        {"robot.cmp", longText, "Bad puppet file robot.cmp at offset 1: a text of 40 bytes runs past the end of the data"},
        {"robot.pup", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Fetched anew in each round because the round before ended by disposing the store.
        StaticDataManager& store = StaticDataManager::instance();
        if (c.message.empty())
            EXPECT_NO_THROW(PuppetFileReader::read(c.name, c.bytes, store));
        else
            EXPECT_THAT([&] { PuppetFileReader::read(c.name, c.bytes, store); },
                        ThrowsMessage<PuppetFileError>(StrEq(c.message)));
        // Whatever a case entered before it failed, such as a good set ahead of the unknown item,
        // must not be there for the next one.
        StaticDataManager::dispose();
    }
}

} // namespace
