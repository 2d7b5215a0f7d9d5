// The mission rewards' displays built headless from the game's reward display layouts (the
// source of the layout file the build copies) with stand-in textures and the game's strings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PlayerRecordsTestSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/DataFile.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using platform::runtime::Value;
using rivetfall::core::Rivetfall;
using rivetfall::data::BotEquipmentData;
using rivetfall::data::GameInfo;
using rivetfall::data::MissionRandom;
using rivetfall::data::RobotData;
using rivetfall::data::player::MissionInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::reward::MissionReward;
using rivetfall::testing::FixedRandom;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;

namespace {

// Start of the names of the board images: the atlas path up to the colon, to which a test adds the
// image's own name.
const std::string BOARD = "textures/shared/board_FX.atf:";

// Sets up what the rewards reach through global state while they build a display: the static data,
// the strings, the current player with its active robot, and the run. The layouts are left to the
// tests, because the last one depends on their absence.
class MissionRewardDisplaysTest : public rivetfall::testing::PlayerRecordsTest {
  protected:
    void SetUp() override
    {
        PlayerRecordsTest::SetUp();
        // A Value shares its map with its copies, so setting an entry here changes the loaded
        // record itself.
        Value tweakables = tindrel::data::StaticDataManager::instance()
                               .getStaticData<rivetfall::data::TweakableData>(rivetfall::data::TweakableData::RECORD_KEY)
                               ->data();
        // Empty score tables are enough, as no test here scores a tile.
        tweakables.set("baseScoreFormula", Value::parse(R"({"tileScores": [], "fusionTileScoreBonus": []})"));
        std::ifstream in(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/en-us.json");
        std::stringstream strings;
        strings << in.rdbuf();
        Value table = Value::parse(strings.str()).get("localizationDatabase");
        // The hat below is made up for these tests, so its name has to be added to the game's
        // strings before they become the dictionary.
        table.get("dictionary").set("HAT_NAME", "Tin Hat");
        tindrel::utils::Localization::setDictionary(
            std::make_shared<tindrel::data::LocalizationData>("localizationDatabase", table));
        // The layouts' own images, and the icons the rewards set, each of its own size.
        env.assets->add("textures/shared/main_menu.atf:botbucks_hud_icon", 48, 48);
        env.assets->add("textures/shared/main_menu.atf:premium_hud_icon", 48, 48);
        env.assets->add(BOARD + "powerup_heart_icon", 48, 48);
        // The width and height differ on purpose: a pivot that mixed up the two would show in the
        // power-up test.
        env.assets->add(BOARD + "powerup_bomb_icon", 40, 30);
        env.assets->add(BOARD + "powerup_elemental_fire_icon", 44, 44);
        env.assets->add(BOARD + "bomb_shield", 36, 36);
        env.assets->add(BOARD + "powerup_meter_empty", 200, 40);
        env.assets->add(BOARD + "powerup_heart_panel", 64, 64);
        // Half of this width is the pivot that the equipment test expects.
        env.assets->add("textures/equipment/hat_thrown.png", 120, 90);
        // The only equipment filed for every test in this fixture. Its value of 100 lies within
        // the 0 to 400 range the item tests ask for.
        hat = rivetfall::testing::addRecord<BotEquipmentData>("hat", R"({"attachmentPoints": [{"point": "head",
            "thrownRewardIcon": "textures/equipment/hat_thrown.png"}], "currencyType": "botbucks", "value": 100,
            "locId": "HAT_NAME", "tags": ["hat"]})");
        // A robot with an element, for the converter test to switch to.
        rivetfall::testing::addRecord<RobotData>("ember", R"({"element": "fire", "baseHealth": 40})");
        player = std::make_unique<PlayerInfo>();
        // The current player is a plain pointer and the fixture keeps ownership, so TearDown has
        // to clear it before the player is destroyed.
        PlayerInfo::setCurrent(player.get());
        player->setActiveRobot(player->addRobot("A", bolt));
        mission = std::make_unique<MissionInfo>(m1);
        run = std::make_shared<GameInfo>(*mission);
        Rivetfall::instance().setGameInfo(run);
    }
    // Takes the global state down before the fixture's members go. Destroying the Rivetfall
    // instance comes first, while the player and the mission of its run still exist, and the base
    // fixture goes last because SetUp started with it.
    void TearDown() override
    {
        Rivetfall::destroyInstance();
        PlayerInfo::setCurrent(nullptr);
        MissionRandom::set(nullptr);
        // Tests in this fixture file different layouts under the same name, botBucksRewardDisplay
        // for one, so the layout manager is disposed between them.
        tindrel::core::LayoutManager::instance().dispose();
        PlayerRecordsTest::TearDown();
    }

    // Files the game's own widget layouts as static data. A test calls it before it asks for a
    // display; without it the request ends in the "is not loaded" error checked in the last test.
    static void fileTheGameLayouts()
    {
        tindrel::data::DataFile::add(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/layouts/screen/widgets.json",
                                     tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                     {{"", tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>()}});
    }
    // Builds a reward from a class descriptor, the way game data names one, with null in place of
    // the conditions that would make it unavailable. The result is null if the class is not a
    // MissionReward. Power-up and equipment rewards draw their random numbers during construction,
    // so draws() has to come before this call.
    static std::shared_ptr<MissionReward> make(const std::string& kind, const std::string& data)
    {
        return std::dynamic_pointer_cast<MissionReward>(tindrel::Engine::createObject(Value::parse(
            R"({"classType": "com.quorvane.rivetfall.data.reward::)" + kind + R"(", "args": [)" + data + ", null]}")));
    }
    // Replaces the random source of the missions with fixed values. TearDown takes it out again.
    static void draws(std::vector<double> values)
    {
        MissionRandom::set(std::make_shared<FixedRandom>(std::move(values)));
    }
    // Gives a marker with the id when the field is missing, so a wrong layout fails the comparison
    // with a readable message rather than crashing on a null pointer.
    static std::string text(const std::shared_ptr<SpriteBase>& display, const std::string& id)
    {
        const auto field = display->getLayoutItem<TextField>(id);
        return field ? field->getText() : "(no field " + id + ")";
    }
    // The tests use the result without a null check, so this is only for displays whose layout has
    // an icon.
    std::shared_ptr<SpriteBase> icon(const std::shared_ptr<SpriteBase>& display) const
    {
        return display->getLayoutItem<SpriteBase>("icon");
    }
    /// The name of the texture the display's icon shows, or "" when it shows none.
    std::string iconTexture(const std::shared_ptr<SpriteBase>& display) const
    {
        const auto image = icon(display)->image();
        // Compares the texture objects themselves, not their sizes, because several of the images
        // above are equally large.
        for (const auto& [name, texture] : env.assets->textures)
            if (image && image->texture() == texture)
                return name;
        return "";
    }

    // Built together with the fixture, so its assets are there by the time SetUp adds the
    // textures.
    tindrel::ui::testing::SpriteEnvironment env;
    std::shared_ptr<BotEquipmentData> hat;
    std::unique_ptr<PlayerInfo> player;
    // Declared before the run that is built on it, so it is destroyed after the fixture's share of
    // that run.
    std::unique_ptr<MissionInfo> mission;
    std::shared_ptr<GameInfo> run;
};

} // namespace

TEST_F(MissionRewardDisplaysTest, BucksPremiumAndExperienceShowTheirAmountsAndNothingForZero)
{
    fileTheGameLayouts();
    // Two layouts and two texts per kind, because the list display and the thrown one are checked
    // apart. Only experience words them differently: "30" in the list, "+30 XP" when thrown.
    struct Case {
        std::string kind;
        std::string listLayout, thrownLayout, listText, thrownText;
    };
    for (const auto& c : {Case{"MissionBotBuckReward", "botBucksRewardDisplay", "thrownBotBucksRewardDisplay", "30", "30"},
                          Case{"MissionPremiumReward", "premiumRewardDisplay", "thrownPremiumRewardDisplay", "30", "30"},
                          Case{"MissionXPReward", "xpRewardDisplay", "thrownXpRewardDisplay", "30", "+30 XP"}}) {
        SCOPED_TRACE(c.kind);
        const auto reward = make(c.kind, R"({"amount": 30})");
        const auto list = reward->getRewardDisplay();
        const auto thrown = reward->getThrowRewardDisplay();
        // Stops the test here, since the checks that follow dereference both displays.
        ASSERT_NE(list, nullptr);
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(list->name(), "widget_" + c.listLayout);
        EXPECT_EQ(thrown->name(), "widget_" + c.thrownLayout);
        EXPECT_EQ(text(list, "amountTxt"), c.listText);
        EXPECT_EQ(text(thrown, "amountTxt"), c.thrownText);
        // Each call builds a display of its own for the caller.
        EXPECT_NE(reward->getRewardDisplay(), list);

        // A negative amount counts as nothing to show, just like 0: the caller gets null and must
        // expect it.
        for (const char* amount : {R"({"amount": 0})", R"({"amount": -4})"}) {
            const auto nothing = make(c.kind, amount);
            EXPECT_EQ(nothing->getRewardDisplay(), nullptr) << amount;
            EXPECT_EQ(nothing->getThrowRewardDisplay(), nullptr) << amount;
        }
    }
}

TEST_F(MissionRewardDisplaysTest, APowerUpRewardShowsItsCountAndIconAndIsThrownOnlyWhenItGivesSome)
{
    fileTheGameLayouts();
    // The first draw gives 1 + 0.5 × (3 - 1) = 2 power-ups. The second is for the reward without a
    // range further down, whose count stays 0 whatever is drawn.
    draws({0.5, 0.0});
    const auto two = make("MissionPowerUpItemReward", R"({"valueMin": 1, "valueMax": 3, "powerUpType": "BOMB"})");
    const auto list = two->getRewardDisplay();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name(), "widget_itemRewardDisplay");
    EXPECT_EQ(text(list, "itemNameText"), "2 power-ups");
    EXPECT_EQ(iconTexture(list), BOARD + "powerup_bomb_icon");
    const auto thrown = two->getThrowRewardDisplay();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->name(), "widget_thrownPowerUpItemRewardDisplay");
    EXPECT_EQ(text(thrown, "text"), "2");
    EXPECT_EQ(iconTexture(thrown), BOARD + "powerup_bomb_icon");
    // The thrown icon turns around its middle: half of the bomb image's 40 by 30.
    EXPECT_EQ(icon(thrown)->pivotX(), 20);
    EXPECT_EQ(icon(thrown)->pivotY(), 15);

    // A count of 0 still has its list display.
    const auto none = make("MissionPowerUpItemReward", R"({"powerUpType": "BOMB"})");
    ASSERT_NE(none->getRewardDisplay(), nullptr);
    EXPECT_EQ(text(none->getRewardDisplay(), "itemNameText"), "0 power-ups");
    EXPECT_EQ(none->getThrowRewardDisplay(), nullptr);
}

TEST_F(MissionRewardDisplaysTest, TheConverterIconFollowsTheActiveRobotsElement)
{
    fileTheGameLayouts();
    // A draw of 0.0 gives the minimum, 1 + 0.0 × (2 - 1) = 1, which is enough for a thrown
    // display.
    draws({0.0, 0.0});
    const auto converter = make("MissionPowerUpItemReward", R"({"valueMin": 1, "valueMax": 2, "powerUpType": "CONVERTER"})");
    // The first robot is of no element: its converter has no icon, and the layout's icon goes.
    EXPECT_EQ(iconTexture(converter->getRewardDisplay()), "");
    // The same reward object is asked again after the switch. Its icon changes, so the element is
    // looked up for each display and not fixed at construction.
    player->setActiveRobot(player->addRobot("B", tindrel::data::StaticDataManager::instance().getStaticData<RobotData>("ember")));
    EXPECT_EQ(iconTexture(converter->getRewardDisplay()), BOARD + "powerup_elemental_fire_icon");
    EXPECT_EQ(iconTexture(converter->getThrowRewardDisplay()), BOARD + "powerup_elemental_fire_icon");
}

TEST_F(MissionRewardDisplaysTest, AnUnlockRewardShowsTheSlotOrTheTypeItUnlocksAndNothingWhenItUnlocksNothing)
{
    fileTheGameLayouts();
    // Both flags are set and the unlock wins: the text announces a new slot, whereas an award
    // alone shows "1" below.
    const auto slot = make("MissionPowerUpUnlockReward", R"({"unlockSlot": true, "awardSlot": true})");
    const auto slotList = slot->getRewardDisplay();
    ASSERT_NE(slotList, nullptr);
    EXPECT_EQ(slotList->name(), "widget_itemRewardDisplay");
    EXPECT_EQ(iconTexture(slotList), BOARD + "powerup_meter_empty");
    // The meter image is 200 by 40, so a quarter of it takes up 50 by 10 in the list.
    EXPECT_EQ(icon(slotList)->scaleX(), 0.25);
    EXPECT_EQ(icon(slotList)->scaleY(), 0.25);
    EXPECT_EQ(text(slotList, "itemNameText"), "New power-up slot!");
    const auto slotThrown = slot->getThrowRewardDisplay();
    ASSERT_NE(slotThrown, nullptr);
    EXPECT_EQ(slotThrown->name(), "widget_thrownPowerUpItemRewardDisplay");
    EXPECT_EQ(iconTexture(slotThrown), BOARD + "powerup_heart_panel");
    EXPECT_EQ(text(slotThrown, "text"), "New power-up slot!");

    // An awarded slot uses the same two images as an unlocked one, so only the text tells them
    // apart.
    const auto award = make("MissionPowerUpUnlockReward", R"({"awardSlot": true})");
    EXPECT_EQ(text(award->getRewardDisplay(), "itemNameText"), "1");
    EXPECT_EQ(iconTexture(award->getRewardDisplay()), BOARD + "powerup_meter_empty");
    EXPECT_EQ(text(award->getThrowRewardDisplay(), "text"), "1");
    EXPECT_EQ(iconTexture(award->getThrowRewardDisplay()), BOARD + "powerup_heart_panel");

    // A type reward takes the icon of the power-up it unlocks, for the list and the throw alike.
    // It keeps its full scale, unlike the slot image, and the list has no text beside it.
    const auto type = make("MissionPowerUpUnlockReward", R"({"powerUpType": 4})");
    EXPECT_EQ(iconTexture(type->getRewardDisplay()), BOARD + "bomb_shield");
    EXPECT_EQ(icon(type->getRewardDisplay())->scaleX(), 1);
    EXPECT_EQ(text(type->getRewardDisplay(), "itemNameText"), "");
    EXPECT_EQ(iconTexture(type->getThrowRewardDisplay()), BOARD + "bomb_shield");

    // A number that matches no power-up type is treated like an empty reward and gives null, not
    // an error.
    for (const char* data : {"{}", R"({"powerUpType": 9})"}) {
        const auto nothing = make("MissionPowerUpUnlockReward", data);
        EXPECT_EQ(nothing->getRewardDisplay(), nullptr) << data;
        EXPECT_EQ(nothing->getThrowRewardDisplay(), nullptr) << data;
    }
}

TEST_F(MissionRewardDisplaysTest, AnEquipmentRewardShowsItsNameAndThrowsItsIconStandingOnThePoint)
{
    fileTheGameLayouts();
    // The equipment is picked by a weighted draw, and 0.0 takes the first candidate, here the hat.
    draws({0.0});
    const auto item = make("MissionItemReward", R"({"valueMin": 0, "valueMax": 400, "valueBaseLine": 100})");
    const auto list = item->getRewardDisplay();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name(), "widget_itemRewardDisplay");
    EXPECT_EQ(text(list, "itemNameText"), "Tin Hat");
    const auto thrown = item->getThrowRewardDisplay();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->name(), "widget_thrownItemRewardDisplay");
    EXPECT_EQ(iconTexture(thrown), "textures/equipment/hat_thrown.png");
    // Centred across, as 60 is half of the image's 120, with the pivot at the top edge. The icon
    // is then moved up by 40; the next test shows that this shift belongs to the image, since y
    // stays 0 without one.
    EXPECT_EQ(icon(thrown)->pivotX(), 60);
    EXPECT_EQ(icon(thrown)->pivotY(), 0);
    EXPECT_EQ(icon(thrown)->y(), -40);
}

TEST_F(MissionRewardDisplaysTest, AnEquipmentWithoutThrownIconIsThrownWithoutImageWhereTheLayoutPutsIt)
{
    fileTheGameLayouts();
    // No thrown icon and no locId, so both the image and the name have to cope with missing data.
    rivetfall::testing::addRecord<BotEquipmentData>("plain", R"({"attachmentPoints": [{"point": "head"}],
        "currencyType": "botbucks", "value": 50, "tags": ["plain"]})");
    draws({0.0});
    // Asking for the tag keeps the fixture's hat out, which is also within the value range and
    // would otherwise be a candidate.
    const auto item = make("MissionItemReward", R"({"valueMin": 0, "valueMax": 400, "valueBaseLine": 50,
        "tags": ["plain"]})");
    const auto thrown = item->getThrowRewardDisplay();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(iconTexture(thrown), "");
    // With no texture to measure, neither the pivot nor the position is touched.
    EXPECT_EQ(icon(thrown)->pivotX(), 0);
    EXPECT_EQ(icon(thrown)->y(), 0);
    // No locId: the name stays as the layout has it.
    EXPECT_EQ(text(item->getRewardDisplay(), "itemNameText"), "");
}

TEST_F(MissionRewardDisplaysTest, RewardsWithNothingToShowHaveNoDisplays)
{
    fileTheGameLayouts();
    draws({0.5});
    // No equipment is worth 5000 or more, so this reward holds no item.
    const auto noItem = make("MissionItemReward", R"({"valueMin": 5000, "valueMax": 6000})");
    // The experience reward inside would have displays of its own. The selector doesn't pass them
    // on, so a caller has to ask the rewards it holds.
    const auto selector = make("MissionRewardSelector", R"({"valueMin": 100, "valueMax": 200,
        "rewards": [{"classType": "com.quorvane.rivetfall.data.reward::MissionXPReward", "args": [{"amount": 5}, null]}]})");
    for (const auto& reward : {noItem, selector}) {
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->getRewardDisplay(), nullptr) << reward->qualifiedClassName();
        EXPECT_EQ(reward->getThrowRewardDisplay(), nullptr) << reward->qualifiedClassName();
    }
    // A plain reward from the shared test support, to reach the answer given by rewards that bring
    // no display of their own.
    const auto base = std::dynamic_pointer_cast<MissionReward>(tindrel::Engine::createObject(Value::parse(
        R"({"classType": ")" + rivetfall::testing::PlainReward::KEY + R"(", "args": [{}, null]})")));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getRewardDisplay(), nullptr);
    EXPECT_EQ(base->getThrowRewardDisplay(), nullptr);
}

TEST_F(MissionRewardDisplaysTest, AMissingLayoutOrChildIsAnErrorNamingTheLayoutAndTheChild)
{
    // The game's layouts are deliberately not filed here. Each part below files just enough for
    // the display to get one step further and fail at the next.
    const auto bucks = make("MissionBotBuckReward", R"({"amount": 30})");
    EXPECT_THAT([&] { bucks->getRewardDisplay(); },
                testing::ThrowsMessage<platform::runtime::Error>(
                    testing::StrEq("Reward display layout [botBucksRewardDisplay] is not loaded.")));

    // Puts a layout straight into the static data, without a file. The name has to be the one the
    // reward looks up, as it is also the one in the message.
    const auto file = [](const std::string& name, const std::string& root) {
        tindrel::data::StaticDataManager::instance().addParsedStaticData(
            tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(),
            std::make_shared<tindrel::data::LayoutData>(name, Value::parse(R"({"layout": )" + root + "}")));
    };
    // The field's id is amountText where the reward looks for amountTxt. The layout is now found
    // by the same reward object that failed before, so the earlier failure isn't remembered.
    file("botBucksRewardDisplay", R"({"id": "botBucksRewardDisplay", "classType": "com.quorvane.tindrel.ui.SpriteBase",
        "items": [{"id": "amountText", "classType": "com.quorvane.tindrel.ui.widget.TextField"}]})");
    EXPECT_THAT([&] { bucks->getRewardDisplay(); },
                testing::ThrowsMessage<platform::runtime::Error>(
                    testing::StrEq("Reward display [botBucksRewardDisplay] has no text field [amountTxt].")));
    // Has the text field but no icon, so the missing sprite is the only thing left to report.
    file("itemRewardDisplay", R"({"id": "itemRewardDisplay", "classType": "com.quorvane.tindrel.ui.SpriteBase",
        "items": [{"id": "itemNameText", "classType": "com.quorvane.tindrel.ui.widget.TextField"}]})");
    const auto slot = make("MissionPowerUpUnlockReward", R"({"unlockSlot": true})");
    EXPECT_THAT([&] { slot->getRewardDisplay(); },
                testing::ThrowsMessage<platform::runtime::Error>(
                    testing::StrEq("Reward display [itemRewardDisplay] has no sprite [icon].")));
}
