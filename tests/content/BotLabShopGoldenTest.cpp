// The Bot Lab's shop as a player sees it, in a window on a copy of the built content: the shop
// tab open on all points for a starter robot with its head unlocked, and the purchase dialog of
// a visor over it, each compared with its golden image.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GoldenFrames.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "rivetfall/ui/widget/BotLabStoreInfoScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::drawnFrameAgainstGolden;
using content::testing::StartedGame;
using rivetfall::ui::screen::BotSelectionScreen;
using rivetfall::ui::screen::menu::BotLabScreen;
using rivetfall::ui::widget::BotLabStoreInfoScreen;
using tindrel::core::ScreenManager;

/// Opens the shop on all points, optionally pushes the purchase dialog of the visor, and
/// compares the frame with the golden image.
void drawShop(bool withDialog, const std::string& golden)
{
    StartedGame game{false, false};
    game.framework().setDrawEvery(1000);
    BotSelectionScreen::setNameRandom(std::make_shared<tindrel::utils::Random>(7));
    bool matched = false;
    std::string message;
    const auto dialogShown = [] {
        return !ScreenManager::instance().getAllScreensWithClass<BotLabStoreInfoScreen>(
                                             ScreenManager::SCREEN_LAYER_DIALOG)
                    .empty();
    };
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [] {
             auto* player = rivetfall::data::player::PlayerInfo::current();
             tindrel::utils::Random random(3);
             BotSelectionScreen::giveRobot(*player, *BotSelectionScreen::makeStarterRobot("basebot", random));
             player->setAttachPointStatus("head", rivetfall::data::player::PlayerInfo::ATTACH_POINT_UNLOCKED);
             player->setBotBucks(500);
             player->setQbits(30);
             BotLabScreen::pushForActiveRobot([](BotLabScreen& botLab) { botLab.openShopPanel(nullptr, "blank"); });
         }},
        {[] {
             return std::dynamic_pointer_cast<BotLabScreen>(
                        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU)) != nullptr &&
                    StartedGame::firstScreenHasComeIn();
         },
         [withDialog] {
             if (!withDialog)
                 return;
             auto dialog = tindrel::core::LayoutManager::instance().createScreen(BotLabStoreInfoScreen::LAYOUT);
             ScreenManager::instance().pushScreen(
                 ScreenManager::SCREEN_LAYER_DIALOG, dialog, [](const ScreenManager::Screen& shown) {
                     if (auto* info = dynamic_cast<BotLabStoreInfoScreen*>(shown.get()))
                         info->setupWithEquipmentData(
                             rivetfall::data::BotEquipmentData::getEquipmentByName("gearVisor"), "blank");
                 });
         }},
        {[withDialog, dialogShown] { return !withDialog || dialogShown(); }, [] {}},
        // Half way through the glow's pulse, so that it shows.
        StartedGame::wait(45),
        {[] { return true; },
         [&] {
             const auto result = drawnFrameAgainstGolden(game, golden, 2000);
             matched = result.matches;
             message = result.message;
         }},
    }));
    EXPECT_TRUE(matched) << message;
}

TEST(TheBotLabShopDrawn, OnAllPointsWithTheOpenPiecesFirst)
{
    drawShop(false, "bot_lab_shop.png");
}

TEST(TheBotLabShopDrawn, WithThePurchaseDialogOfAVisor)
{
    drawShop(true, "bot_lab_shop_dialog.png");
}

} // namespace
