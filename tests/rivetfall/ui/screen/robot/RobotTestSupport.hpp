/*
 * Writes a tiny animation set and two component maps, hands out records that refer to them, and
 * drives a robot through its stages by hand. Three separate steps move a robot on: pumping the
 * loop loads its files, ticking the game loop makes its puppet ready, and advancing frames plays
 * its animation. A test creates a robot from record(), calls becomeReady, and only then uses
 * listen or advance, which need the puppet to exist.
 */
#pragma once
// A content folder of small puppet files for the robot views' tests, an asset manager that loads
// them, and a game loop whose ticks make puppets ready.
#include <gtest/gtest.h>

#include "PuppetWriter.hpp"
#include "platform/runtime/Clock.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/robot/Robot.hpp"
#include "tindrel/core/AssetTestSupport.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/events/Events.hpp"

namespace robottest {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using puppetwriter::Json;
using puppetwriter::PuppetWriter;
using rivetfall::data::BotEquipmentData;
using rivetfall::data::RobotData;
using rivetfall::data::player::BotEquipmentInfo;
using rivetfall::data::player::RobotInfo;
using rivetfall::ui::screen::robot::Robot;


// Milliseconds in one frame at 24 frames a second, about 41.67.
inline constexpr double FRAME = 1000.0 / 24;

// One keyframe with an identity matrix and a full colour multiplier holds the head still, so only
// the length and the markers tell animations apart.
inline Json still(const std::string& name, int frames, Json markers = Json::array())
{
    Json keyframe{{"frame", 0}, {"matrix", {1, 0, 0, 1, 0, 0}}, {"colorMultiplier", 0xFFFFFFFFu}};
    return Json{{"name", name},
                {"frameCount", frames},
                {"markers", markers},
                {"tracks", {Json{{"key", "head"}, {"keyframes", {keyframe}}}}}};
}

// With entries, each name is mapped to itself. Without them the parts are defined but mapped to
// nothing, as for the equipment parts, which an item picks by name.
inline Json containers(const std::string& key, const std::vector<std::string>& names, bool entries)
{
    Json definitions = Json::array();
    Json map = Json::object();
    for (const auto& name : names) {
        definitions.push_back(Json{{"name", name}, {"kind", "container"}});
        if (entries)
            map[name] = name;
    }
    return Json{{"key", key}, {"definitions", definitions}, {"entries", map}};
}

// Built from the range rather than a C string, so zero bytes in the binary data are kept.
inline std::string bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

class RobotTest : public assettest::AssetManagerFixture {
  public:
    RobotTest()
    {
        assets().initialize();
        // The engine keeps a pointer to this fixture's member, so the destructor clears it before
        // the loop is destroyed.
        tindrel::Engine::setGameLoop(&gameLoop);
        tindrel::data::StaticDataManager::instance().addParsedStaticData(
            tindrel::data::StaticDataClass::of<rivetfall::data::TweakableData>(),
            std::make_shared<rivetfall::data::TweakableData>("tweakables", Value::map({{"repairCosts", Value::map()}})));
        // "physical_little" and "attack" carry two contact markers each, at frames 3 and 8, so a
        // callback that fails to disarm itself would show up as a second call.
        const Json set{{"key", "t_moves"},
                       {"version", 1},
                       {"animations",
                        {still("idle_neutral", 20), still("idle", 20), still("a", 4), still("b", 4), still("c", 4),
                         still("physical_little", 12, Json::array({Json{{"frame", 3}, {"text", "contact"}},
                                                                    Json{{"frame", 8}, {"text", "contact"}}})),
                         still("water_big", 10), still("shield", 6, Json::array({Json{{"frame", 2}, {"text", "shield"}}})),
                         still("attack", 12,
                               Json::array({Json{{"frame", 3}, {"text", "contact"}},
                                            Json{{"frame", 8}, {"text", "contact"}}}))}}};
        write("puppets/t.anm", bytesOf(PuppetWriter::writeAnimationSet(set)));
        write("puppets/t.cmp", bytesOf(PuppetWriter::writeComponentMap(containers("t_parts", {"head", "fistRight"}, true))));
        write("puppets/eq.cmp", bytesOf(PuppetWriter::writeComponentMap(containers("eq_parts", {"capA", "capB"}, false))));
    }
    ~RobotTest() override { tindrel::Engine::setGameLoop(nullptr); }

    // Each call builds a new record, so changing one robot's equipment leaves another's alone. The
    // paths and keys must match those written by the constructor.
    static std::shared_ptr<RobotInfo> record()
    {
        auto type = std::make_shared<RobotData>("t", Value::parse(R"({"element": "water", "baseHealth": 10,
            "healthPerLevel": 1, "baseAnimationFile": "puppets/t.anm", "baseAnimationKey": "t_moves",
            "componentMaps": [{"puppets/t.cmp": "t_parts"}]})"));
        return std::make_shared<RobotInfo>(1, "Tester", type, 1);
    }
    // Both names are spliced into the JSON unescaped, so they must be plain words, and the part
    // must be one defined in the equipment map: "capA" or "capB".
    static std::shared_ptr<BotEquipmentInfo> item(const std::string& point, const std::string& part)
    {
        return std::make_shared<BotEquipmentInfo>(std::make_shared<BotEquipmentData>(
            "cap_" + part, Value::parse(R"({"attachmentPoints": [{"point": ")" + point +
                                        R"(", "componentMapFile": "puppets/eq.cmp", "componentMapKey": "eq_parts",
                "componentMapComponents": {")" + point + R"(": ")" + part + R"("}}]})")));
    }

    /// Forgets the loaded puppet files, so that the next robot loads them again.
    void unloadPuppets() { assets().unloadAssets({"puppets/t.anm", "puppets/t.cmp", "puppets/eq.cmp"}, true); }
    /// Pumps the load, then the two game-loop ticks after which a puppet is ready.
    void becomeReady(Robot& robot)
    {
        // On a five-second timeout the assertion returns from this helper alone: the ticks are
        // skipped and the test goes on.
        ASSERT_TRUE(loop.pumpUntil([&] { return robot.puppet() != nullptr; }, std::chrono::seconds(5)));
        gameLoop.tick();
        gameLoop.tick();
    }
    /// Records the names of the animations the puppet starts.
    void listen(Robot& robot)
    {
        // Hears only animations started after this call; the list keeps growing until a test
        // clears it.
        robot.puppet()->addEventListener(tindrel::events::Events::PUPPET_STARTED_ANIMATION,
                                         EventListener::keyed(this, "started", [this](Event& e) {
                                             started.push_back(e.data().get("animationName").toString());
                                         }));
    }
    // Moves the puppet alone. Slides, scaling and flying numbers need the robot's own update.
    void advance(Robot& robot, int frames)
    {
        for (int i = 0; i < frames; ++i)
            robot.puppet()->onUpdateAfterChildren(FRAME);
    }

    // Declared before the game loop, which is built from it.
    platform::runtime::ManualClock clock;
    tindrel::core::GameLoop gameLoop{clock, nullptr, 30, true};
    std::vector<std::string> started;
};


} // namespace robottest
