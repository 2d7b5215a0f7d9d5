// --mission in the started game, on a copy of the built content: once the first-robot screen is
// up, a player without a robot gets the starter robot and the mission's run, and the battle
// screen's layout (a stand-in screen here) comes onto the game layer with the menus popped; a
// key the game has no mission of is refused with its name before anything changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/MissionStart.hpp"
#include "content/StartedGame.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "tindrel/data/LayoutData.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::data::player::PlayerInfo;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::ScreenManager;

/// The battle screen's layout replaced by a plain screen of the same name.
void standInBattleScreen()
{
    using tindrel::data::LayoutData;
    auto& store = tindrel::data::StaticDataManager::instance();
    const auto type = tindrel::data::StaticDataClass::of<LayoutData>();
    store.removeStaticData(type, store.getStaticData(type, "gameScreen"));
    store.addParsedStaticData(type,
                              std::make_shared<LayoutData>("gameScreen", platform::runtime::Value::parse(R"({"layout": {
            "id": "gameScreen", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"}})")));
}

TEST(MissionStart, APlayerWithoutARobotGetsTheStarterAndTheMissionsBattleScreen)
{
    StartedGame game{false, true};
    tindrel::utils::Random names(3);
    bool refused = false;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             standInBattleScreen();
             EXPECT_THAT([&] { app::MissionStart::start("nowhere", names); },
                         ThrowsMessage<platform::runtime::Error>(StrEq("No mission [nowhere] in the game data.")));
             refused = PlayerInfo::current()->robotList().empty() && !rivetfall::data::GameInfo::current();
             app::MissionStart::start("world_01_0_1", names);
         }},
        {[] {
             const auto battle = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_GAME);
             return battle && battle->name() == "widget_gameScreen" &&
                    !ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
         },
         [] {}},
    }));
    EXPECT_TRUE(refused) << "the unknown key changed the player or the run";
    const PlayerInfo* player = PlayerInfo::current();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->activeRobot(), nullptr);
    EXPECT_EQ(player->activeRobot()->data()->key(), "basebot");
    EXPECT_EQ(player->activeRobot()->level(), 1);
    EXPECT_FALSE(player->activeRobot()->name().empty());
    EXPECT_EQ(player->lastPlayedMissionKey, std::optional<std::string>("world_01_0_1"));
    ASSERT_NE(rivetfall::data::GameInfo::current(), nullptr);
    EXPECT_EQ(&rivetfall::data::GameInfo::current()->missionInfo(), player->getMissionsByKey("world_01_0_1"));
}

} // namespace
