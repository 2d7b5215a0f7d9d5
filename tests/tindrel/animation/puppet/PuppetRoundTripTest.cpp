// What the puppet writer writes, the readers read back as it was described, for generated
// puppets of every kind.
#include <random>

#include <gtest/gtest.h>

#include "PuppetTestSupport.hpp"
#include "tindrel/animation/puppet/PuppetData.hpp"
#include "tindrel/animation/puppet/PuppetFileReader.hpp"
#include "tindrel/data/StaticDataManager.hpp"

using namespace tindrel::animation::puppet;
using namespace tindrel::animation::puppet::fixtures;
using puppetwriter::PuppetWriter;
using tindrel::data::StaticDataManager;

namespace {

/// Descriptions in the order and the canonical form that the writer's description of a read
/// file gives them, so that the two compare as JSON.
class Generator {
public:
    // The seed fixes the sequence of draws, so a failing case can be made again from its seed,
    // given the same standard library; the distributions may yield other values under another one.
    explicit Generator(unsigned seed) : _random(seed) {}

    Json animationSet(const std::string& key, int version)
    {
        Json animations = Json::array();
        // The count is drawn once, in the loop's first clause; drawn in the condition it would
        // change between passes. It can be 0, which gives an empty set.
        for (int i = 0, n = number(0, 3); i < n; ++i)
            animations.push_back(animation("anim" + std::to_string(i), version == 2));
        return Json{{"key", key}, {"version", version}, {"animations", animations}};
    }

    Json componentMap(const std::string& key)
    {
        static const char* kinds[] = {"container", "pixel", "slave", "sprite", "tint"};
        Json definitions = Json::array();
        Json entries = Json::object();
        // One definition is made per kind, named defa to defe. Container and tint definitions get
        // no fields beyond name and kind.
        for (int i = 0; i < 5; ++i) {
            const std::string name = std::string("def") + static_cast<char>('a' + i);
            Json definition{{"name", name}, {"kind", kinds[i]}};
            if (definition["kind"] == "sprite") {
                definition["texture"] = "atlas:" + name;
                definition["offset"] = {real(), real()};
            } else if (definition["kind"] == "slave") {
                definition["puppet"] = "puppet_" + name;
            } else if (definition["kind"] == "pixel") {
                definition["color"] = colour();
                definition["scale"] = real(0.1, 4);
            }
            definitions.push_back(definition);
        }
        // Up to six keys draw from five definitions, so keys can share a definition and a
        // definition can stay without a key.
        for (int i = 0, n = number(0, 6); i < n; ++i)
            entries["key" + std::to_string(i)] = definitions[static_cast<std::size_t>(number(0, 4))]["name"];
        Json files = Json::array();
        for (int i = 0, n = number(0, 3); i < n; ++i)
            files.push_back("textures/file" + std::to_string(i) + ".xml");
        return Json{{"key", key}, {"requiredFiles", files}, {"definitions", definitions}, {"entries", entries}};
    }

private:
    Json animation(const std::string& name, bool v2)
    {
        const int frameCount = number(0, 60);
        Json markers = Json::array();
        static const char* texts[] = {"hold", "hold:3", "hit", "contact", "hold:0", ""};
        // Steps of at least 1 keep the frames ascending and free of duplicates. With a frame count
        // of 10 and steps of 4 and 7, markers land on 0 and 4, and 11 ends the loop; a count of 0
        // gives no markers.
        for (int frame = 0; frame < frameCount; frame += number(1, 15))
            markers.push_back(Json{{"frame", frame}, {"text", texts[number(0, 5)]}});
        Json guides = Json::array();
        if (v2)
            for (int i = 0, n = number(0, 2); i < n; ++i)
                guides.push_back(Json{{"name", "guide" + std::to_string(i)},
                                      {"start", {real(), real()}},
                                      {"end", {real(), real()}},
                                      {"maintainTranslationX", flag()},
                                      {"maintainTranslationY", flag()},
                                      {"maintainScaleX", flag()},
                                      {"maintainScaleY", flag()},
                                      {"maintainRotation", flag()}});
        Json tracks = Json::array();
        for (int t = 0, n = number(0, 4); t < n; ++t) {
            Json keyframes = Json::array();
            // Here k counts the keyframes left, and the frame is not held below the frame count:
            // five keyframes at the largest step of 9 reach frame 36, even in an animation of 0
            // frames.
            for (int frame = 0, k = number(0, 5); k > 0; --k, frame += number(1, 9)) {
                Json keyframe{{"frame", frame},
                              {"layer", number(0, 30)},
                              {"hidden", flag()},
                              {"matrix", {real(), real(), real(), real(), real(-500, 500), real(-500, 500)}},
                              {"colorMultiplier", colour()},
                              {"colorOffset", colour()},
                              {"userData", number(0, 65535)}};
                // The condition groups as (guides.empty() || flag()), so guides[0] is read only
                // when there is one. A version 2 keyframe without a guide still carries the field,
                // as an empty string.
                if (v2)
                    keyframe["guide"] = guides.empty() || flag() ? std::string()
                                                                 : guides[0]["name"].get<std::string>();
                keyframes.push_back(keyframe);
            }
            tracks.push_back(Json{{"key", "part" + std::to_string(t)}, {"keyframes", keyframes}});
        }
        // The loop bounds are drawn independently of each other and of the frame count, so a loop
        // may start past its end or lie outside the animation.
        Json out{{"name", name},
                 {"frameCount", frameCount},
                 {"loopStart", number(0, 65534)},
                 {"loopEnd", number(0, 65534)},
                 {"markers", markers}};
        // A version 1 description has no guides key at all, which differs from an empty array when
        // the two sides are compared.
        if (v2)
            out["guides"] = guides;
        out["tracks"] = tracks;
        return out;
    }

    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    bool flag() { return number(0, 1) == 1; }
    std::uint32_t colour() { return std::uniform_int_distribution<std::uint32_t>()(_random); }
    // Values that a single-precision field holds exactly.
    double real(double low = -3, double high = 3)
    {
        // Rounding to float before widening again loses the extra digits here, so a value that
        // passes through a float field compares equal without a tolerance.
        return static_cast<double>(static_cast<float>(std::uniform_real_distribution<double>(low, high)(_random)));
    }

    // Each draw advances this state, so adding, removing or reordering a draw changes the values
    // that follow it for the same seed.
    std::mt19937 _random;
};

TEST(PuppetRoundTripTest, GeneratedAnimationAndComponentMapFilesReadBackAsDescribed)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Generator generate(seed);
        // Even seeds give version 2 and odd ones version 1, twenty of each. The map below
        // continues the same random sequence, so its content depends on the draws made here.
        const Json set = generate.animationSet("set" + std::to_string(seed), seed % 2 == 0 ? 2 : 1);
        EXPECT_EQ(PuppetWriter::describeFile("g.anm", PuppetWriter::writeAnimationSet(set)),
                  (Json{{"animationSets", {set}}, {"componentMaps", Json::array()}}));
        const Json map = generate.componentMap("map" + std::to_string(seed));
        EXPECT_EQ(PuppetWriter::describeFile("g.cmp", PuppetWriter::writeComponentMap(map)),
                  (Json{{"animationSets", Json::array()}, {"componentMaps", {map}}}));
    }
}

TEST(PuppetRoundTripTest, AGeneratedPuppetFileReadsBackItemByItemAndIntoTheStore)
{
    Generator generate(99);
    const Json first = generate.animationSet("robot_moves", 2);
    const Json parts = generate.componentMap("robot_parts");
    const Json second = generate.animationSet("robot_extra", 1);
    // The component map is put between the two sets: the description groups the items by kind but
    // keeps the sets in file order.
    const auto bytes = PuppetWriter::writePuppetFile({first, parts, second});
    EXPECT_EQ(PuppetWriter::describeFile("robot.pup", bytes),
              (Json{{"animationSets", {first, second}}, {"componentMaps", {parts}}}));

    StaticDataManager& store = StaticDataManager::instance();
    const auto puppet = std::dynamic_pointer_cast<PuppetData>(PuppetFileReader::read("robot.pup", bytes, store));
    // With two sets in the file, the puppet takes its key from the first and its animation set
    // from the second. The first set can still be found in the store under its own key.
    EXPECT_EQ(puppet->key(), "robot_moves");
    EXPECT_EQ(puppet->animationSet()->key(), "robot_extra");
    EXPECT_EQ(puppet->componentMap()->key(), "robot_parts");
    EXPECT_TRUE(store.hasStaticData<AnimationSet>("robot_moves"));
    EXPECT_TRUE(store.hasStaticData<AnimationComponentMap>("robot_parts"));
    // The store is a shared instance, so what this test put there must go before another test uses
    // it.
    StaticDataManager::dispose();
}

} // namespace
