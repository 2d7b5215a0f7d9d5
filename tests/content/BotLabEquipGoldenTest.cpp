// The Bot Lab's equipment tab as a player sees it, in a window on a copy of the built content:
// a starter robot wearing a broken visor at its head, with two more pieces in the parts bin that
// fit there, compared with its golden image.
#include <gtest/gtest.h>

#include <memory>

#include "content/GoldenFrames.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::drawnFrameAgainstGolden;
using content::testing::StartedGame;
using rivetfall::data::BotEquipmentData;
using rivetfall::data::player::PlayerInfo;
using rivetfall::ui::screen::BotSelectionScreen;
using rivetfall::ui::screen::menu::BotLabScreen;
using tindrel::core::ScreenManager;

TEST(TheBotLabDrawn, WithItsEquipmentTabOpenAtTheHead)
{
    StartedGame game{false, false};
    game.framework().setDrawEvery(1000);
    // The seed has to be set before the first step makes the robot, so that names drawn from it
    // repeat and the picture can match its golden image.
    BotSelectionScreen::setNameRandom(std::make_shared<tindrel::utils::Random>(7));
    // Stays false if the script never reaches the comparison, so the final check cannot pass by
    // default.
    bool matched = false;
    std::string message;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [] {
             auto* player = PlayerInfo::current();
             tindrel::utils::Random random(3);
             BotSelectionScreen::giveRobot(*player, *BotSelectionScreen::makeStarterRobot("basebot", random));
             // Sets the state of these points explicitly, four open and `weaponRight` locked, so
             // the picture does not depend on what a new player starts with.
             for (const char* point : {"head", "body", "fistRight", "fistLeft"})
                 player->setAttachPointStatus(point, PlayerInfo::ATTACH_POINT_UNLOCKED);
             player->setAttachPointStatus("weaponRight", PlayerInfo::ATTACH_POINT_LOCKED);
             player->setBotBucks(500);
             auto visor = player->addNewEquipment(BotEquipmentData::getEquipmentByName("rustyVisor"));
             // Zero durability is what makes the piece broken. It is set before the visor is worn
             // and before the screen is pushed, so the tab is built with the broken state.
             visor->curDurability = 0;
             player->activeRobot()->setEquipment("head", visor);
             player->addNewEquipment(BotEquipmentData::getEquipmentByName("gearVisor"));
             player->addNewEquipment(BotEquipmentData::getEquipmentByName("circuitHelm"))->curDurability = 9;
             // Pushed last, once points, money and pieces are in place, and opened straight at the
             // head.
             BotLabScreen::pushForActiveRobot([](BotLabScreen& botLab) { botLab.openEquipPanel(nullptr, "head"); });
         }},
        StartedGame::menuScreenHasComeIn<BotLabScreen>(),
        StartedGame::wait(60),
        {[] { return true; },
         [&] {
             // Runs only after the screen has come in and a further wait, so that the frame is not
             // taken during the entrance. The result is copied out because the expectation follows
             // after the script.
             const auto result = drawnFrameAgainstGolden(game, "bot_lab_equip.png", 2000);
             matched = result.matches;
             message = result.message;
         }},
    }));
    EXPECT_TRUE(matched) << message;
}

} // namespace
