/*
 * Follows a starter robot from its making to its place with the player. A robot is first made from
 * a type and a random source, then given to a player, which activates it and sends the events. The
 * random source is fixed, so the name drawn is known in advance.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/PlayerRecordsTestSupport.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using rivetfall::ui::screen::BotSelectionScreen;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class BotSelectionScreenTest : public rivetfall::testing::PlayerRecordsTest {
  protected:
    void SetUp() override
    {
        // The base setup comes first, as the names are added to the records it prepares.
        PlayerRecordsTest::SetUp();
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase", Value::parse(R"({"dictionary": {"NAME_A": "Sprocket", "NAME_B": "Cog"}})")));
        rivetfall::testing::addRecord<rivetfall::data::RobotNames>("playerbotNames", R"(["NAME_A", "NAME_B"])");
    }
};

TEST_F(BotSelectionScreenTest, TheStarterRobotIsOfLevelOneWithATranslatedNameDrawnFromThePlayersGroup)
{
    EXPECT_THAT(BotSelectionScreen::STARTER_ROBOT_TYPES, ElementsAre("basebot"));
    // With two names in the group, 0.6 * 2 is 1.2, which picks index 1: NAME_B, translated to
    // "Cog". The 0.0 used in the other test picks index 0, "Sprocket".
    rivetfall::testing::FixedRandom random({0.6});
    const auto starter = BotSelectionScreen::makeStarterRobot("bolt", random);
    EXPECT_EQ(starter->id(), 0);
    EXPECT_EQ(starter->level(), 1);
    EXPECT_EQ(starter->name(), "Cog");
    EXPECT_EQ(starter->data(), bolt);
    // A type without a record is refused with an error.
    EXPECT_THROW(BotSelectionScreen::makeStarterRobot("nobot", random), platform::runtime::Error);
}

TEST_F(BotSelectionScreenTest, TheRobotChosenJoinsThePlayerAsItsActiveRobotAndIsAnnounced)
{
    PlayerInfo player;
    // A robot the player already has, so that becoming active is a real change. The events it
    // caused are cleared before the part under test.
    player.addRobot("Old", bolt);
    heard.clear();
    rivetfall::testing::FixedRandom random({0.0});
    const auto id = BotSelectionScreen::giveRobot(player, *BotSelectionScreen::makeStarterRobot("bolt", random));
    // The starter was made with id 0. The id returned is the one it gets within the player.
    EXPECT_EQ(id, 1);
    ASSERT_NE(player.activeRobot(), nullptr);
    EXPECT_EQ(player.activeRobot()->id(), 1);
    EXPECT_EQ(player.activeRobot()->name(), "Sprocket");
    EXPECT_TRUE(player.hasSeenEquipment("helm")) << "the type's base equipment comes with it";
    // The equipment goes on before the robot is announced as active, so a listener to the change
    // finds it equipped.
    EXPECT_THAT(heard, ElementsAre("ITEM_EQUIPPED head", "ACTIVE_BOT_CHANGED"));
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_THAT(analytics->events[0], HasSubstr(R"("botType":"bolt")"));
}

} // namespace
