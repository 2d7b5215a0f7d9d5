// Every region of the campaign built from its layout with the built atlases, fonts and strings,
// over the world files' regions and a player part way through them, drawn by the GL renderer
// and compared with a golden image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/DrawnContent.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/WorldInfo.hpp"
#include "rivetfall/ui/widget/world/RegionWidget.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"

using namespace platform::display;
using rivetfall::data::player::PlayerInfo;
using tindrel::data::StaticDataClass;

namespace {

struct RegionCase {
    const char* world;
    const char* region;
    /// Missions beaten, each with the keys earned on it.
    std::vector<std::pair<const char*, int>> beaten;
};

void PrintTo(const RegionCase& c, std::ostream* out)
{
    *out << c.region;
}

class TheRegionsDrawn : public content::testing::DrawnContent, public ::testing::WithParamInterface<RegionCase> {
  protected:
    TheRegionsDrawn() : DrawnContent(Rectangle{0, 0, 1280, 800}, 0x2B3145)
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
        useTheGameFonts();
        const std::string source = RIVETFALL_SOURCE_CONTENT_DIR;
        for (const char* file : {"/data/worlds/world_01.json", "/data/worlds/world_02.json"})
            tindrel::data::DataFile::add(source + file, tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                         {{"worlds", StaticDataClass::of<rivetfall::data::WorldData>()},
                                          {"missions", StaticDataClass::of<rivetfall::data::MissionData>()}});
        for (const char* file : {"layouts/worlds/world_01_regions.json", "layouts/worlds/world_02_regions.json"})
            tindrel::data::DataFile::add(content::testing::builtContent(file),
                                         tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                         {{"", StaticDataClass::of<tindrel::data::LayoutData>()}});
    }
    ~TheRegionsDrawn() override
    {
        PlayerInfo::setCurrent(nullptr);
        if (_map)
            _map->dispose();
        tindrel::core::LayoutManager::instance().dispose();
        tindrel::Engine::setObjectConstructor(nullptr);
    }

    std::shared_ptr<rivetfall::ui::widget::world::RegionWidget> _map;
};

TEST_P(TheRegionsDrawn, TheRegionShowsItsGroundRoadsNodesAndTheRobot)
{
    const auto& c = GetParam();
    PlayerInfo player;
    PlayerInfo::setCurrent(&player);
    for (const auto& [mission, keys] : c.beaten) {
        auto* info = player.getMissionsByKey(mission);
        ASSERT_NE(info, nullptr) << mission;
        info->numTimesBeat = 1;
        info->setUnlocked(true);
        info->keysAttained = keys;
    }
    auto* region = player.getWorldByKey(c.world)->getRegion(c.region);
    ASSERT_NE(region, nullptr);
    _map = std::dynamic_pointer_cast<rivetfall::ui::widget::world::RegionWidget>(
        tindrel::core::LayoutManager::instance().createLayout(c.region));
    ASSERT_NE(_map, nullptr);
    _map->setRegion(region);
    framework.stage()->addChild(_map);
    expectStageMatches(std::string("map_") + c.region + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    Campaign, TheRegionsDrawn,
    ::testing::Values(
        // Two missions beaten: the third is open, the rest locked, the road to the gate hidden.
        RegionCase{"world_01", "region_01_0", {{"world_01_0_1", 3}, {"world_01_0_2", 1}}},
        // The first mission of the Works waits behind its key price.
        RegionCase{
            "world_01",
            "region_01_1",
            {{"world_01_0_1", 3}, {"world_01_0_2", 3}, {"world_01_0_3", 2}, {"world_01_0_4", 2}, {"world_01_0_5", 1}}},
        // Every mission but the boss beaten: the boss is open, the portal's road still hidden.
        RegionCase{"world_01",
                   "region_01_2",
                   {{"world_01_1_5", 2},
                    {"world_01_2_1", 3},
                    {"world_01_2_2", 2},
                    {"world_01_2_3", 1},
                    {"world_01_2_4", 3},
                    {"world_01_2_5", 2}}},
        RegionCase{"world_02", "region_02_0", {{"world_01_2_boss_1", 3}}}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.region); });

} // namespace
