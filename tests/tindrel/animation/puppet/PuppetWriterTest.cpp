// The puppet writer refuses what its fields cannot hold, naming the member by its path in the
// description, instead of writing a number cut to the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PuppetTestSupport.hpp"
#include "support/TempFolder.hpp"

using namespace tindrel::animation::puppet::fixtures;
using puppetwriter::DescriptionError;
using puppetwriter::PuppetWriter;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

/// One robot set of one animation with one track of keyframes at frames 0 and 5.
Json robotSet()
{
    // The set is valid as it stands, so when a test spoils one member, the refusal can come from
    // that member alone.
    return animationSet("robot", {animation("idle", 10, {track("body", {keyframe(0), keyframe(5)})})});
}

// Each case plants one value in a fresh valid set and compares the whole error text, so both the
// path and the rejected value must be right. The second half takes the upper limits themselves
// through a write and a read.
TEST(PuppetWriterTest, ANumberItsFieldCannotHoldIsRefusedWithItsPathAndValue)
{
    struct Case {
        // Where the value goes, as a JSON pointer. The message spells the same place in another
        // form: /animations/0/frameCount is reported as animations[0].frameCount.
        const char* pointer;
        // Held as Json so that one table can mix negative numbers, a fraction, a number past 32
        // bits and a whole marker list.
        Json value;
        const char* message;
    };
    // Two limits are covered, 65535 for 16-bit fields and 4294967295 for 32-bit ones. Most cases
    // step just outside, such as 65536 for frameCount or 4294967296 for colorMultiplier.
    const Case cases[] = {
        {"/animations/0/tracks/0/keyframes/1/frame", 70000,
         "animations[0].tracks[0].keyframes[1].frame must be a whole number from 0 to 65535: 70000"},
        {"/animations/0/tracks/0/keyframes/0/layer", -2,
         "animations[0].tracks[0].keyframes[0].layer must be a whole number from 0 to 65535: -2"},
        {"/animations/0/tracks/0/keyframes/0/userData", 1.5,
         "animations[0].tracks[0].keyframes[0].userData must be a whole number from 0 to 65535: 1.5"},
        {"/animations/0/tracks/0/keyframes/0/colorMultiplier", 4294967296u,
         "animations[0].tracks[0].keyframes[0].colorMultiplier must be a whole number from 0 to 4294967295: "
         "4294967296"},
        {"/animations/0/tracks/0/keyframes/0/colorOffset", -1,
         "animations[0].tracks[0].keyframes[0].colorOffset must be a whole number from 0 to 4294967295: -1"},
        {"/animations/0/frameCount", 65536, "animations[0].frameCount must be a whole number from 0 to 65535: 65536"},
        {"/animations/0/loopEnd", -1, "animations[0].loopEnd must be a whole number from 0 to 65535: -1"},
        {"/animations/0/markers", Json::array({Json{{"frame", 99999}, {"text", "hit"}}}),
         "animations[0].markers[0].frame must be a whole number from 0 to 65535: 99999"},
    };
    for (const Case& c : cases) {
        Json set = robotSet();
        // Indexing by pointer adds a member that is absent, which userData, colorOffset, loopEnd
        // and markers rely on because robotSet() leaves them out.
        set[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_THAT([&] { PuppetWriter::writeAnimationSet(set); }, ThrowsMessage<DescriptionError>(StrEq(c.message)))
            << c.pointer;
    }
    // The largest values the fields hold are written as they are.
    Json set = robotSet();
    set["animations"][0]["frameCount"] = 65535;
    set["animations"][0]["tracks"][0]["keyframes"][1]["frame"] = 65535;
    set["animations"][0]["tracks"][0]["keyframes"][1]["colorOffset"] = 4294967295u;
    // The bytes are described again rather than compared raw, so a value cut to its field would
    // show up as a different number. The description nests the set under animationSets.
    const Json read = PuppetWriter::describeFile("robot.anm", PuppetWriter::writeAnimationSet(set));
    EXPECT_EQ(read["animationSets"][0]["animations"][0]["frameCount"], 65535);
    EXPECT_EQ(read["animationSets"][0]["animations"][0]["tracks"][0]["keyframes"][1]["frame"], 65535);
    EXPECT_EQ(read["animationSets"][0]["animations"][0]["tracks"][0]["keyframes"][1]["colorOffset"], 4294967295u);
}

TEST(PuppetWriterTest, KeyframesOfATrackMustComeInRisingFrameOrder)
{
    // The first keyframe sits at frame 5, so a second at 5 tests a repeated frame and one at 0 a
    // falling frame. Both are refused: the order must rise strictly.
    for (const int second : {5, 0}) {
        Json set = robotSet();
        set["animations"][0]["tracks"][0]["keyframes"] = Json::array({keyframe(5), keyframe(second)});
        EXPECT_THAT([&] { PuppetWriter::writeAnimationSet(set); },
                    ThrowsMessage<DescriptionError>(StrEq(
                        "animations[0].tracks[0].keyframes[1].frame must come after the keyframe before it (frame 5): " +
                        std::to_string(second))));
    }
}

// Through writeFiles the path starts at the root of the whole description, so it gains a leading
// animationSets[0] or componentMaps[0] that writeAnimationSet alone does not report.
TEST(PuppetWriterTest, AFileDescriptionNamesTheBadMemberFromItsRoot)
{
    Json map{{"key", "parts"},
             {"definitions", Json::array({Json{{"name", "dot"}, {"kind", "pixel"}, {"color", -5}}})}};
    Json set = robotSet();
    set["animations"][0]["tracks"][0]["keyframes"][0]["layer"] = 70000;
    // Neither is written to a file of its own: the error comes before the puppet that takes it.
    const Json badSet{{"animationSets", {set}}, {"puppets", {Json{{"file", "robot.pup"}, {"items", {"robot"}}}}}};
    const Json badMap{{"componentMaps", {map}}, {"puppets", {Json{{"file", "robot.pup"}, {"items", {"parts"}}}}}};
    const testing_support::TempFolder temp;
    const auto folder = temp / "puppets";
    EXPECT_THAT([&] { PuppetWriter::writeFiles(badSet, folder); },
                ThrowsMessage<DescriptionError>(StrEq("animationSets[0].animations[0].tracks[0].keyframes[0].layer must "
                                                      "be a whole number from 0 to 65535: 70000")));
    EXPECT_THAT([&] { PuppetWriter::writeFiles(badMap, folder); },
                ThrowsMessage<DescriptionError>(
                    StrEq("componentMaps[0].definitions[0].color must be a whole number from 0 to 4294967295: -5")));
    // The folder did not exist before the two calls, so its absence shows that a refused
    // description leaves nothing behind on disk, not even an empty output folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
