// The battle screen's layout drawn with the built atlases and fonts: its HUD widgets built from
// the game's "gameScreen" layout under a plain screen, bound to a fight's robots and charges at
// sample values, the board bound to a scripted rules' board and the two robots' built puppets
// standing in their slots, compared with a golden image.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "content/DrawnContent.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightEventRelay.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/screen/game/FrenzyMeter.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "rivetfall/ui/screen/game/KeyMeter.hpp"
#include "rivetfall/ui/screen/game/MoveCounter.hpp"
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"
#include "rivetfall/ui/screen/game/RobotDisplay.hpp"
#include "rivetfall/ui/screen/game/TotalMovesCounter.hpp"
#include "rivetfall/ui/widget/HealthMeter.hpp"
#include "rivetfall/ui/widget/ShieldMeter.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"
#include "tindrel/animation/puppet/PuppetFileReader.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using platform::runtime::Value;
using namespace rivetfall::ui::screen::game;
namespace rules = rivetfall::game;
using rivetfall::ui::widget::HealthMeter;
using rivetfall::ui::widget::ShieldMeter;
using tindrel::animation::puppet::AnimationComponentMap;
using tindrel::animation::puppet::AnimationSet;
using tindrel::animation::puppet::Puppet;
using tindrel::animation::puppet::PuppetData;

namespace {

// The fixture gathers what drawing the battle screen takes: built textures, every font size, a
// game loop, these tweakable values and a fight with fixed seeds. The test then builds the layout
// and joins it to the models in order: robots and charges, their displays, the scripted board, and
// last the sample values. The models and widgets share the one FightContext, and through its
// events the attack preview is announced. Two seconds of frames then let animations settle before
// the stage is compared, so whatever varies between runs would break the image. The destructor
// gives back the global hooks and releases the screen before the rules it shows.
const std::string TWEAKABLES = R"({
    "powerupStrengthBonusAmount": 3, "powerupHealthAmount": 20, "powerupBombAmount": 15,
    "powerupConverterAmount": 4, "fusionThreshold": 6, "lengthBonusModifier": 0.5,
    "bonusPowerupThreshold": 8, "chainReactionThresholds": [5, 8, 11], "upgradePointValue": 0.5,
    "actionEffectThreshold_Big": 15, "actionEffectThreshold_Super": 30, "actionEffectThreshold_Mega": 50,
    "closedTileTextureLocations": [["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],
        ["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],
        ["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"]],
    "frenzyMeter": {"max": 100, "scoreMultipliers": [1, 2, 3, 4, 5], "iconValue": 4, "chainLengthModifier": 1,
                    "activatedNumTurns": 3, "segmentPercentageToRemoveOnHit": 0.5, "bonusMultiplier": 1.5},
    "powerUpMaxes": [5, 10, 20, 30]})";

/// The player's power-ups in plain counts.
struct Stock : rules::meters::IPowerUpStock {
    // A type with no entry counts as none, and looking it up does not add one to the map.
    int getNumPowerUps(int type) const override
    {
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    void usePowerUp(int type) override { --counts[type]; }
    std::map<int, int> counts;
};

// Holds the fight and the objects built on it, so that they outlive the test body and are disposed
// in one place even when an assertion ends the test early.
class TheGameScreenDrawn : public content::testing::DrawnContent {
  protected:
    TheGameScreenDrawn() : DrawnContent(platform::display::Rectangle{0, 0, 1280, 800}, 0x000000)
    {
        // The engine keeps a plain pointer to the loop, a member of this fixture, so the
        // destructor has to clear it again.
        tindrel::Engine::setGameLoop(&loop);
        using namespace platform::display;
        TextureAtlas robotArt(
            GLTexture::fromBitmap(*framework.context(),
                                  PngCodec::readFile(content::testing::builtContent("textures/shared/robots.png"))),
            content::testing::readFile(content::testing::builtContent("textures/shared/robots.xml")));
        // The pictures come from the PNG atlas but are filed under the .atf path, so that a lookup
        // by that path and the sprite's name finds them.
        for (const auto& sprite : robotArt.getNames())
            env.assets->textures["textures/shared/robots.atf:" + sprite] = robotArt.getTexture(sprite);
        registerEveryFontSize();
        // Needed before the layout is built, so that its widgets are made as the game's own
        // classes, which item() then asks for by type.
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
        // Stored ahead of the fight and the meters, since the settings of the charges are read
        // from this record.
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", TWEAKABLES);
        // The fixed seeds keep whatever the fight draws at random the same on every run, as a
        // golden image needs.
        fight = std::make_unique<rules::fight::FightContext>(rules::fight::FightContext::Seeds{5, 6});
        rules::fight::FightEventRelay::attach(fight->events());
    }
    // The screen goes first because its widgets are bound to the robots and the board. The null
    // checks cover a test that ended before these were built.
    ~TheGameScreenDrawn() override
    {
        if (screen)
            screen->dispose();
        for (const auto& robot : robots)
            robot->dispose();
        if (board)
            board->dispose();
        // Only the faces this fixture registered are taken out; those that were there before it
        // stay.
        for (const auto& face : extraFaces)
            tindrel::ui::widget::TextField::unregisterBitmapFont(face);
        rivetfall::tutorial::TutorialManager::dispose();
        tindrel::core::AudioManager::destroyInstance();
        // Cleared here, before the members are destroyed, so that the engine is not left pointing
        // at a loop that is gone.
        tindrel::Engine::setGameLoop(nullptr);
        tindrel::Engine::setObjectConstructor(nullptr);
    }

    /// The bitmap fonts of every size the font data lists, mapped to their families' size
    /// ranges as the loading screen maps them.
    void registerEveryFontSize()
    {
        using namespace platform::display;
        const Value families =
            Value::parse(content::testing::readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/fontData.json"))
                .get("fontData");
        for (const auto& [family, sizes] : families.asMap())
            for (const Value& size : sizes.asList()) {
                const std::string name = size.get("name").asString();
                // A face that is already registered is not loaded again, and stays out of the list
                // the destructor unregisters.
                if (!tindrel::ui::widget::TextField::getBitmapFont(name)) {
                    const auto font = std::make_shared<BitmapFont>(
                        GLTexture::fromBitmap(*framework.context(), PngCodec::readFile(content::testing::builtContent(
                                                                        size.get("textureAsset").asString()))),
                        content::testing::readFile(content::testing::builtContent(size.get("fntFile").asString())));
                    extraFaces.push_back(tindrel::ui::widget::TextField::registerBitmapFont(font, name));
                }
                // Done for known faces as well, since a face being registered does not mean that
                // its range of sizes is mapped for this family.
                tindrel::ui::widget::TextField::mapBitmapFontSize(
                    family, name, static_cast<int>(size.get("min").toInt()), static_cast<int>(size.get("max").toInt()));
            }
    }

    std::shared_ptr<tindrel::data::StaticData> readPuppetFile(const std::string& path)
    {
        const std::string bytes = content::testing::readFile(content::testing::builtContent(path));
        // The span only borrows the bytes of the local string, so the file has to be read to the
        // end before this method returns.
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return tindrel::animation::puppet::PuppetFileReader::read(path, view,
                                                                  tindrel::data::StaticDataManager::instance());
    }
    /// The built puppet of a robot type in its base items, at a fight's scale, in its idle pose.
    std::shared_ptr<Puppet> puppet(const std::string& type, bool enemy)
    {
        const Value robotsFile =
            Value::parse(content::testing::readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/robots.json"));
        const Value equipment = Value::parse(
            content::testing::readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/botEquipment.json"));
        const Value record = robotsFile.get("robots").get(type);
        // The reader returns the general record type, so each caller casts to the kind it expects
        // of that file.
        auto set = std::dynamic_pointer_cast<AnimationSet>(readPuppetFile(record.get("baseAnimationFile").asString()));
        // Takes the first entry of the record's first component map, so the robot type must list
        // at least one.
        const auto& [mapFile, mapKey] = *record.get("componentMaps").at(0).asMap().begin();
        // The merges below change the map, so they go into a copy and the one that was read stays
        // as it was.
        auto map = std::dynamic_pointer_cast<AnimationComponentMap>(readPuppetFile(mapFile))->copy();
        const auto items =
            std::dynamic_pointer_cast<AnimationComponentMap>(readPuppetFile("puppets/robots/equipment.cmp"));
        // For each base item, the parts it puts at its own attachment point are merged into the
        // robot's map, so the puppet is drawn wearing its equipment.
        for (const auto& [point, item] : record.get("baseEquipmentKeys").asMap())
            for (const Value& entry : equipment.get(item.asString()).get("attachmentPoints").asList()) {
                // An item can list several points; only the one it is worn at counts, and only if
                // it names a component map.
                if (entry.get("point").asString() != point || !entry.has("componentMapKey"))
                    continue;
                std::map<std::string, std::string> names;
                for (const auto& [key, name] : entry.get("componentMapComponents").asMap())
                    names[key] = name.asString();
                map->merge(*items, &names);
            }
        // The pictures were put into the test's assets by the constructor, so the puppet is left
        // with no files to wait for.
        map->requiredFiles().clear();
        auto made = std::make_shared<Puppet>(PuppetData::fromData(type, set, map), nullptr, 24);
        // The loop is turned by hand, which gives work queued with it a chance to run before the
        // puppet is scaled and posed.
        loop.tick();
        loop.tick();
        // A negative horizontal scale mirrors the enemy, so that the two robots face each other at
        // the same size.
        made->setScaleX(enemy ? -0.5 : 0.5);
        made->setScaleY(0.5);
        made->play("idle");
        // Puts the idle pose on the parts with no time passed, so the puppet is already posed
        // before its first frame.
        made->onUpdateAfterChildren(0);
        return made;
    }
    /// A robot of the rules with a record of the game that loads no puppet of its own.
    std::shared_ptr<rules::robot::GameRobot> robot(int playerId, const std::string& name, int armour, int shield)
    {
        // With nothing added per level the health maximum stays at 120 whatever the robot's level,
        // which the meter text checked at the end relies on.
        auto type = std::make_shared<rivetfall::data::RobotData>(
            "hudbot", Value::parse(R"({"baseHealth": 120, "healthPerLevel": 0, "element": "fire",
                "classificationLocId": "CLASS_TITAN", "baseShield": )" +
                                   std::to_string(shield) + R"(, "armourRating": )" + std::to_string(armour) + "}"));
        // Each call appends to both lists, so infos[0] and robots[0] belong to player 0 only as
        // long as the player's robot is made first.
        infos.push_back(std::make_shared<rivetfall::data::player::RobotInfo>(playerId + 1, name, type, 4));
        // The rules' robot is given a record around the same RobotInfo, so health set on infos[i]
        // is what both the rules and the display work from.
        robots.push_back(rules::robot::GameRobot::create(
            playerId, std::make_shared<rules::robot::RobotInfoRecord>(infos.back()), *fight));
        return robots.back();
    }
    // Needs the screen to be built. A missing or wrongly typed item is reported by its id and
    // still returned as null, because a method with a result cannot end the test with an
    // assertion.
    template <class T> std::shared_ptr<T> item(const std::string& id) const
    {
        auto found = screen->getLayoutItem<T>(id);
        EXPECT_NE(found, nullptr) << id;
        return found;
    }

    // Declared ahead of the loop, which is constructed with it.
    platform::runtime::ManualClock clock;
    tindrel::core::GameLoop loop{clock, nullptr, 30, true};
    std::vector<std::string> extraFaces;
    // Declared before the robots and the board, which are built on it; members are destroyed in
    // reverse order, so the fight goes after them.
    std::unique_ptr<rules::fight::FightContext> fight;
    std::vector<std::shared_ptr<rivetfall::data::player::RobotInfo>> infos;
    std::vector<std::shared_ptr<rules::robot::GameRobot>> robots;
    std::shared_ptr<rules::board::ChainBoard> board;
    std::shared_ptr<tindrel::ui::screen::ScreenBase> screen;
};

} // namespace

TEST_F(TheGameScreenDrawn, TheHudFramesTheBoardAndTheRobotsWithTheMetersAtSampleValues)
{
    // Reuses the game's layout under a plain screen class, so the widgets are all there while the
    // battle screen's own code does not run and cannot change the sample values.
    env.storeRoot("gameScreenAsPlainScreen",
                  R"({"layout": "gameScreen", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"})");
    screen = std::dynamic_pointer_cast<tindrel::ui::screen::ScreenBase>(
        tindrel::core::LayoutManager::instance().createLayout("gameScreenAsPlainScreen"));
    ASSERT_NE(screen, nullptr);
    framework.stage()->addChild(screen);

    // The fight's two robots and the charges the battle owns.
    const auto player = robot(0, "Rivet", 0, 30);
    // The enemy has armour and no shield, the player a shield and no armour, so the picture shows
    // both kinds of display.
    const auto enemy = robot(1, "Rustbucket", 3, 0);
    rules::meters::FrenzyMeterModel kelvo(rules::meters::FrenzyMeterModel::Settings::read(), fight->events());
    kelvo.setupForPlayer(0, true);
    Stock stock;
    // Different counts for the three types, so that a mix-up between slots would change the
    // picture.
    stock.counts = {{rules::meters::PowerUpTypes::HEALTH, 2},
                    {rules::meters::PowerUpTypes::BOMB, 3},
                    {rules::meters::PowerUpTypes::CONVERTER, 1}};
    // The meters are bound to the models by reference; holding each one by pointer keeps its
    // address fixed while the vector grows.
    std::vector<std::unique_ptr<rules::meters::PowerUpMeterModel>> charges;
    std::vector<std::shared_ptr<PowerUpMeter>> meters;
    for (int slot = 0; slot < 3; ++slot) {
        charges.push_back(std::make_unique<rules::meters::PowerUpMeterModel>(slot, fight->events(), stock));
        // Slots 0 and 1 pass true and slot 2 false, with 1, 2 and 3 as the last argument, so the
        // three meters are drawn in different states.
        charges.back()->setupForPlayer(0, slot < 2, slot + 1);
        meters.push_back(item<PowerUpMeter>("powerUpMeter_" + std::to_string(slot)));
        meters.back()->bind(*charges.back());
    }

    const auto playerSlot = item<RobotDisplay>("robotDisplay_0");
    const auto enemySlot = item<RobotDisplay>("robotDisplay_1");
    playerSlot->setupPlayer(0, player, infos[0], item<HealthMeter>("healthMeter_0"), item<ShieldMeter>("shieldMeter_0"),
                            meters, 2, {});
    // The enemy gets an empty list of meters, as the power-up charges belong to the player alone.
    enemySlot->setupPlayer(1, enemy, infos[1], item<HealthMeter>("healthMeter_1"), item<ShieldMeter>("shieldMeter_1"),
                           {}, 0, {});
    // The puppets are added by hand because the robots' records load none.
    playerSlot->robotContainer()->addChild(puppet("basebot", false));
    enemySlot->robotContainer()->addChild(puppet("sparkbot", true));

    // The board in the middle, on a scripted rules' board.
    rules::board::BoardLayout layout;
    // Rows and columns have to match the script below, seven strings of seven letters.
    layout.rows = 7;
    layout.columns = 7;
    board = std::make_shared<rules::board::ChainBoard>(*fight, layout);
    rivetfall::testing::script(*fight, *board,
                               {"PEDNFCP", "DDNNPPE", "CPEDNFD", "PPPEEDD", "NNCCPPE", "EDNPFCD", "PDENCPP"});
    board->setupForPlayer(0, player.get(), enemy.get(), rivetfall::testing::onlyType(0), Value());
    // The tiles are scripted and the board set up before the match starts, and the view is bound
    // only after that, so it finds a finished board.
    board->onMatchStart();
    // The board is built from its own layout into the container at the screen's board position,
    // as the battle screen builds it.
    env.storeRoot("hudBoard", Value::parse(content::testing::readFile(
                                               content::testing::builtContent("layouts/screen/gameBoards.json")))
                                  .get("gameBoardDefault_7x7")
                                  .get("layout")
                                  .toJson()
                                  .dump());
    const auto view =
        std::dynamic_pointer_cast<GameBoard>(tindrel::core::LayoutManager::instance().createLayout("hudBoard"));
    ASSERT_NE(view, nullptr);
    view->setX(325);
    view->setY(85);
    // The view goes into the screen's own container, so it is drawn at the right depth among the
    // HUD parts and is updated with them.
    item<tindrel::ui::SpriteBase>("gameBoardContainer")->addChild(view);
    view->bind(*fight, board, player.get());

    // Sample values: the player hurt with some shield, the enemy low without shield and an
    // attack being drawn at it, kelvo charged into its third segment, a health power-up ready
    // and a bomb charging under an energy chain's preview, two keys and a part of the third.
    infos[0]->setHealth(86);
    infos[0]->setShield(12);
    // The values were set on the record, and this makes the slot's meters take them over.
    playerSlot->updateDisplay();
    // The fraction is there on purpose: the meter must cut it off and read 37, where rounding
    // would give 38.
    infos[1]->setHealth(37.8);
    enemySlot->updateDisplay();
    // Sent through the fight's events as a real selection would be. It only announces a loss of
    // 12, so the health stays at 37.8 and the text checked below still says 37.
    fight->events().dispatchEventWith(
        "SELECTION_PREVIEW_CHANGED",
        Value::map({{"targetPlayerId", 1}, {"type", 0}, {"delta", -12}, {"shieldDelta", 0}, {"show", true}}));
    std::vector<std::shared_ptr<rules::board::GameTile>> chain;
    // Thirteen loose tiles of type 0, made without a board, since the charge needs only the chain
    // itself.
    for (int i = 0; i < 13; ++i)
        chain.push_back(rules::fight::FightContext::makeDataTile(0));
    kelvo.add(chain);
    // Bound after the charge was added, so this meter has to show a value that already stands; the
    // power-up meters above were bound while empty and have to follow the changes.
    item<FrenzyMeter>("frenzyMeter")->bind(kelvo);
    charges[0]->add(12);
    charges[1]->add(9);
    // Comes after the 9 have been added, so the preview is drawn on top of a charge that is
    // already there.
    charges[1]->onSelectionPreview(3, 0, 6, true);
    const auto keys = item<KeyMeter>("keyMeter");
    keys->setup(std::vector<double>{500, 1000, 2000});
    // 1400 is past the first two thresholds and 400 of the 1000 points between the second and the
    // third, so two keys are won and the last is 0.4 of the way.
    keys->setScore(1400);
    // The plain screen has no code to fill these fields, so the score is written by hand and has
    // to agree with the one given to the key meter.
    item<tindrel::ui::widget::TextField>("currentScoreValue")->setText("1400");
    item<tindrel::ui::widget::TextField>("botBucksCollectedValue")->setText("35");
    rivetfall::data::player::MissionInfo mission(
        std::make_shared<rivetfall::data::MissionData>("hudMission", Value::parse(R"({"totalMoves": 24})")));
    // 17 of 24 moves are left, so the counter is drawn partly used up.
    mission.setRemainingMoves(17);
    item<TotalMovesCounter>("totalMovesCounter")->setup(mission);
    const auto wait = enemySlot->moveCounter();
    // Ends the test here if the slot has no counter, because the lines below use it directly.
    ASSERT_NE(wait, nullptr);
    wait->setVisible(true);
    wait->setType(false);
    wait->updateCount(2);

    // Sixty frames of a thirtieth of a second make two seconds. The fight's clocks, the screen and
    // the framework are advanced together, the screen in milliseconds and the others in seconds;
    // leaving one out would freeze its animations halfway.
    for (int frame = 0; frame < 60; ++frame) {
        fight->clocks().advance(1.0 / 30);
        screen->update(1000.0 / 30);
        framework.advanceTime(1.0 / 30);
    }
    // The texts are checked ahead of the image because a wrong number is easier to read from a
    // failed comparison than from a picture.
    EXPECT_EQ(item<HealthMeter>("healthMeter_1")->valueText()->text(), "37 / 120");
    // The enemy's record has a base shield of 0, so the meter has to cope with a maximum of zero.
    EXPECT_EQ(item<ShieldMeter>("shieldMeter_1")->valueText()->text(), "0 / 0");
    expectStageMatches("game_screen_hud.png");
}
