/*
 * Works out which player the campaign expects at each mission, plays a mission headless with such
 * a player, and checks the content by doing this for the whole campaign. campaignMissions walks
 * the missions in display order with a scratch player and records its level and equipment before
 * each one; playCampaignMission rebuilds that player, runs the fight and reports rewards as
 * differences in the player record. checkCampaign first tests equipment, robots and store items,
 * then plays each mission once. The static data must be loaded beforehand. The current PlayerInfo,
 * GameInfo and MissionRandom are process-wide, so plays must not overlap.
 */
#include "CampaignPlay.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/MissionStep.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/reward/MissionReward.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/GameInfoFightRun.hpp"
#include "rivetfall/game/fight/PlayerInfoHoldings.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace tools {

namespace {

using namespace rivetfall::data;
using rivetfall::data::player::MissionInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::player::RobotInfo;
using platform::runtime::Value;
namespace fs = std::filesystem;

// These paths only label the problems that checkCampaign reports; the records themselves come from
// the static data already loaded.
const char* const EQUIPMENT_FILE = "data/botEquipment.json";
const char* const ROBOTS_FILE = "data/robots.json";
const char* const STORE_FILE = "data/storeItems.json";

// The error texts in checkCampaign spell these names out again, so a name added here has to be
// added there too.
const std::set<std::string> STORE_TABS = {"tabLives", "tabBotBucks", "tabQBits", "tabKeys"};
// What an item may be paid with, as against what it may grant in the next set: "money" can pay but
// is not granted, while "lives" are granted but cannot pay.
const std::set<std::string> CURRENCIES = {"botbucks", "qbits", "keys", "money"};
const std::set<std::string> CURRENCY_ITEMS = {"lives", "botbucks", "keys", "qbits"};

tindrel::data::StaticDataManager& store() { return tindrel::data::StaticDataManager::instance(); }

// A type without any records gives an empty list, so callers can loop over the result without a
// test.
template <class T> std::vector<std::shared_ptr<T>> all()
{
    return store().getAllAsArray<T>().value_or(std::vector<std::shared_ptr<T>>{});
}

/// The player robot type: the first robot type, as the first-robot screen offers it.
std::shared_ptr<RobotData> playerRobotType()
{
    const auto robots = all<RobotData>();
    // Guards the front() call at the end, which needs at least one record.
    if (robots.empty())
        throw platform::runtime::Error("The game data holds no robot.");
    // The key "basebot" wins wherever it stands in the list; only without it does the first record
    // count.
    for (const auto& robot : robots)
        if (robot->key() == "basebot")
            return robot;
    return robots.front();
}

/// The board layouts of the content folder's layout files, by name, as the fight command finds them.
rivetfall::game::fight::BoardLayoutLookup boardLayouts(const std::string& dir)
{
    std::map<std::string, rivetfall::game::board::BoardLayout> found;
    const fs::path root = fs::path(dir) / "layouts";
    // With the error code, a missing layouts folder raises no exception: the map stays empty and
    // each lookup falls back to the default layout.
    std::error_code ec;
    if (fs::is_directory(root, ec))
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json")
                continue;
            const Value file = Value::parse(
                platform::runtime::LocalFile::read(entry.path(), platform::runtime::SizeLimit::DATA_FILE));
            if (!file.isMap())
                continue;
            // One file can hold several layouts, each under its member name. Members whose layout
            // is of another class are passed over, and a name met again replaces the layout stored
            // before.
            for (const auto& [name, member] : file.asMap()) {
                const Value item = member.get("layout");
                const Value type = item.get("classType");
                if (type.isString() && type.asString().ends_with("GameBoard"))
                    found[name] = rivetfall::game::board::BoardLayout::fromData(item);
            }
        }
    // The map is captured by copy, because the returned lookup is called after this function has
    // ended.
    return [found](const std::string& name) {
        const auto layout = found.find(name);
        return layout != found.end() ? layout->second : rivetfall::game::fight::defaultBoardLayout(name);
    };
}

/// The player of a mission: a fresh player record with the expected robot, its lives full.
struct ExpectedPlayer {
    // The player must be the current one before its robot is built and equipped. By the time this
    // body runs, the member initializer of "previous" has already saved the player that was
    // current.
    explicit ExpectedPlayer(const CampaignMission& mission)
    {
        PlayerInfo::setCurrent(&player);
        player.increaseLife(TweakableData::getIntData("maxLives"), true);
        player.setActiveRobot(player.addRobot("Player", playerRobotType()));
        robot = player.activeRobot();
        robot->setLevel(mission.playerLevel);
        // The points of every level, spent one at a time on the four stats in turn, under the caps.
        int points = TweakableData::getIntData("pointsPerLevel") * std::max(mission.playerLevel - 1, 0);
        const auto& type = *robot->data();
        for (int turn = 0; points > 0 && turn < 4 * points + 4; ++turn) {
            switch (turn % 4) {
            case 0:
                // The comma operator puts the decrement under the same condition as the raise, so
                // a stat already at its cap costs no point and the turn passes to the next stat.
                // The other three cases work the same way.
                if (robot->getPhysicalStrength(false) < type.physicalStrengthMax())
                    robot->setPhysicalStrength(robot->getPhysicalStrength(false) + 1), --points;
                break;
            case 1:
                if (robot->getElementalStrength(false) < type.elementalStrengthMax())
                    robot->setElementalStrength(robot->getElementalStrength(false) + 1), --points;
                break;
            case 2:
                if (robot->getDefenseStrength(false) < type.defenseStrengthMax())
                    robot->setDefenseStrength(robot->getDefenseStrength(false) + 1), --points;
                break;
            default:
                if (robot->shieldCapacity() < type.shieldCapacityMax())
                    robot->setShieldCapacity(robot->shieldCapacity() + 1), --points;
                break;
            }
        }
        robot->setUnspentPoints(0);
        // A piece the new robot already wears is left in place. Adding it anyway would put a
        // second copy among the player's owned equipment.
        for (const auto& [point, key] : mission.equipment)
            if (!robot->getEquipment(point) || robot->getEquipment(point)->data()->key() != key)
                robot->setEquipment(point, player.addNewEquipment(BotEquipmentData::getEquipmentByName(key)));
        // Comes last because the maximum is asked of the finished robot, with its level, stats and
        // equipment in place.
        robot->setHealth(robot->getMaxHealth());
    }
    // Runs when playCampaignMission returns and also when it throws after the player was built.
    // Only the player goes back to its earlier value; the current GameInfo and the mission random
    // source are cleared.
    ~ExpectedPlayer()
    {
        GameInfo::setCurrent(nullptr);
        PlayerInfo::setCurrent(previous);
        MissionRandom::set(nullptr);
    }
    // Has to stay a member initializer: read inside the constructor body after setCurrent, it
    // would name this object's own player, and the destructor would restore a pointer to a dying
    // record.
    PlayerInfo* previous = PlayerInfo::current();
    PlayerInfo player;
    std::shared_ptr<RobotInfo> robot;
};

} // namespace

// Each entry describes the player on arrival at a mission, so the loop records first and applies
// the win afterwards. The walk fights nothing; it estimates the experience from the mission data.
std::vector<CampaignMission> campaignMissions()
{
    auto missions = all<MissionData>();
    // The stable sort keeps missions of equal display order in the order the registry gave them.
    std::stable_sort(missions.begin(), missions.end(),
                     [](const auto& a, const auto& b) { return a->displayOrder() < b->displayOrder(); });
    PlayerInfo* previous = PlayerInfo::current();
    PlayerInfo player;
    PlayerInfo::setCurrent(&player);
    // Puts the earlier player back on return and on an exception. It is declared after the scratch
    // player and so destroyed before it, which means the current pointer never outlives the record
    // it names.
    struct Restore {
        PlayerInfo* previous;
        ~Restore() { PlayerInfo::setCurrent(previous); }
    } restore{previous};
    player.setActiveRobot(player.addRobot("Player", playerRobotType()));
    const auto robot = player.activeRobot();
    const int multiplier = TweakableData::getIntData("xpGainMultiplier");
    std::vector<CampaignMission> out;
    for (const auto& mission : missions) {
        CampaignMission expected;
        expected.key = mission->key();
        expected.displayOrder = mission->displayOrder();
        expected.playerLevel = robot->level();
        for (const std::string& point : RobotInfo::ATTACHMENT_POINTS) {
            std::shared_ptr<BotEquipmentData> best;
            // Only pieces with a currency compete, and a missing value counts as 0. The comparison
            // is strict, so the first of equals stays: with values 100, 250 and 250 the second
            // piece is chosen.
            for (const auto& piece : BotEquipmentData::getAvailableEquipment(robot->data()->key(), point))
                if (piece->currencyType() && (!best || piece->value().value_or(0) > best->value().value_or(0)))
                    best = piece;
            // Without such a piece the robot's base equipment fills the point; a point that has
            // neither gets no entry.
            if (best)
                expected.equipment.emplace_back(point, best->key());
            else if (const auto base = robot->getBaseEquipment(point))
                expected.equipment.emplace_back(point, base->data()->key());
        }
        // Stored before the win is applied, so the experience of this mission counts from the next
        // one on.
        out.push_back(expected);
        // Winning it: each fight's experience and the mission's experience rewards.
        int xp = 0;
        const Value steps = mission->data().get("steps");
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const Value step = steps.at(s);
            const int bots = static_cast<int>(step.get("numBots").toNumber());
            const Value range = step.get("agentLevelArgs");
            // A level range is taken at its middle, cut to a whole number: 4 to 7 gives 5. Without
            // a range the opponents have the robot's own level.
            const int level = range.isMap() ? static_cast<int>((range.get("agentLevelMin").toNumber() +
                                                                 range.get("agentLevelMax").toNumber()) / 2)
                                            : robot->level();
            // Each opponent counts its lead in levels, at least 1, times the multiplier. Three
            // opponents of level 5 against a robot of level 3 give 3 * 2 = 6 times the multiplier;
            // against a robot of level 8 they give 3 * 1 = 3 times. The robot's level stays the
            // same for all steps, since the experience is added only after them.
            xp += std::max(bots, 0) * std::max(level - robot->level(), 1) * multiplier;
        }
        const Value rewards = mission->rewards();
        for (std::size_t r = 0; r < rewards.size(); ++r)
            if (rewards.at(r).get("classType").toString().ends_with("MissionXPReward"))
                xp += static_cast<int>(rewards.at(r).get("args").at(0).get("amount").toNumber());
        robot->addXP(xp, false);
        // Marks the mission as beaten on the current player for the rest of the walk; the maximum
        // keeps a count that is already higher.
        if (MissionInfo* info = player.getMissionsByKey(mission->key()))
            info->numTimesBeat = std::max(info->numTimesBeat, 1);
    }
    return out;
}

// Rewards are found by comparing the player record before and after the fight, not by asking the
// fight for them. Throws when the game data has no such mission; a play that does not end is
// returned, with fight.ended false.
CampaignPlay playCampaignMission(const std::string& dir, const CampaignMission& expected, std::uint64_t seed,
                                 bool keepLog)
{
    // Seeded before the player is built, so that random draws from here on follow from the seed.
    MissionRandom::seed(seed);
    ExpectedPlayer player(expected);
    MissionInfo* mission = player.player.getMissionsByKey(expected.key);
    if (!mission)
        throw platform::runtime::Error("No mission [" + expected.key + "] in the game data.");
    // The counts are taken after the expected player is fully equipped; otherwise its starting
    // equipment would show up as a reward.
    const int bucksBefore = player.player.botBucks();
    const int qbitsBefore = player.player.qbits();
    const std::size_t itemsBefore = player.player.ownedEquipment().size();
    const int slotsBefore = player.player.numPowerUpSlotsOwned() + player.player.numPowerUpSlotsUnlocked();
    int powerUpsBefore = 0;
    for (int type = 0; type < 7; ++type)
        powerUpsBefore += player.player.getNumPowerUps(type);
    const int levelBefore = player.robot->level();
    const int xpBefore = player.robot->xp();

    // The fight run works on this object by reference while the same object is the current
    // GameInfo, so the score and bucks read from it afterwards are those of this fight.
    const auto held = std::make_shared<GameInfo>(*mission);
    GameInfo::setCurrent(held);
    rivetfall::game::fight::GameInfoFightRun fightRun(*held);
    fightRun.setOpponent(player.robot, nullptr, nullptr);
    rivetfall::game::fight::HeadlessMission m;
    m.seed = seed;
    m.boardLayouts = boardLayouts(dir);
    // The mission settings keep only a pointer to the holdings, so this local has to live until
    // the play call returns.
    rivetfall::game::fight::PlayerInfoHoldings holdings(player.player);
    m.holdings = &holdings;
    CampaignPlay play;
    play.fight = rivetfall::game::fight::playHeadlessMission(
        m, fightRun, std::make_shared<rivetfall::game::robot::RobotInfoRecord>(player.robot), keepLog);
    play.score = held->totalScore();
    play.botBucks = held->botBucksEarned();
    // Only gains are listed: bucks going from 100 to 130 add "bb+30", while 100 to 80 or no change
    // adds nothing.
    auto note = [&](const std::string& what, long amount) {
        if (amount > 0)
            play.rewards.push_back(what + "+" + std::to_string(amount));
    };
    note("bb", player.player.botBucks() - bucksBefore);
    note("q", player.player.qbits() - qbitsBefore);
    note("lv", player.robot->level() - levelBefore);
    // Experience is listed only when the level stayed the same, for instance "xp+50" for 40 to 90;
    // after a level gain the "lv" entry stands alone.
    if (player.robot->level() == levelBefore)
        note("xp", player.robot->xp() - xpBefore);
    // Both sizes are made signed before subtracting, as an unsigned difference would wrap to a
    // huge number if the list had shrunk.
    note("item", static_cast<long>(player.player.ownedEquipment().size()) - static_cast<long>(itemsBefore));
    int powerUps = 0;
    for (int type = 0; type < 7; ++type)
        powerUps += player.player.getNumPowerUps(type);
    note("pu", powerUps - powerUpsBefore);
    // Owned and unlocked slots are summed, so a slot that merely moves from one count to the other
    // is not a gain.
    note("slot", player.player.numPowerUpSlotsOwned() + player.player.numPowerUpSlotsUnlocked() - slotsBefore);
    return play;
}

// Collects the problems as "file: path: what" and carries on after each, so one run shows them
// all. The cheap record checks come first and the plays last. An empty list means that none of
// these checks failed.
std::vector<std::string> checkCampaign(const std::string& dir)
{
    std::vector<std::string> problems;
    auto problem = [&](const std::string& file, const std::string& path, const std::string& what) {
        problems.push_back(file + ": " + path + ": " + what);
    };
    // Every equipment combo, as the battle robot builds it from each point of a worn piece.
    for (const auto& piece : all<BotEquipmentData>()) {
        const Value entries = piece->data().get("attachmentPoints");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string at = piece->key() + ".attachmentPoints[" + std::to_string(i) + "]";
            const std::string point = entries.at(i).get("point").toString();
            if (std::find(RobotInfo::ATTACHMENT_POINTS.begin(), RobotInfo::ATTACHMENT_POINTS.end(), point) ==
                RobotInfo::ATTACHMENT_POINTS.end()) {
                problem(EQUIPMENT_FILE, at + ".point", "unknown attach point [" + point + "]");
                // With an unknown point, building the combo is not tried, so the entry yields one
                // problem and not two.
                continue;
            }
            // An entry without a trigger action defines no combo, so there is nothing to build.
            if (!entries.at(i).has("triggerAction"))
                continue;
            try {
                // A null result and an exception both count as a combo that cannot be built.
                if (!piece->createTileCombo(point))
                    problem(EQUIPMENT_FILE, at + ".triggerAction", "builds no tile combo");
            } catch (const std::exception& e) {
                problem(EQUIPMENT_FILE, at + ".triggerAction", e.what());
            }
        }
    }
    // Every robot type's base items, at points they fit.
    for (const auto& robot : all<RobotData>()) {
        const Value base = robot->baseEquipmentList();
        if (!base.isMap())
            continue;
        for (const auto& [point, key] : base.asMap()) {
            const std::string at = "robots." + robot->key() + ".baseEquipmentKeys." + point;
            // The order matters: the two later tests use the looked-up record, so its existence is
            // settled first. As a chain, it reports at most one problem per point.
            if (!store().hasStaticData<BotEquipmentData>(key.toString()))
                problem(ROBOTS_FILE, at, "unknown equipment [" + key.toString() + "]");
            else if (!BotEquipmentData::getEquipmentByName(key.toString())->supportsAttachmentPoint(point))
                problem(ROBOTS_FILE, at, "[" + key.toString() + "] has no attach point [" + point + "]");
            else if (!BotEquipmentData::getEquipmentByName(key.toString())->isAvailableForBot(robot->key()))
                problem(ROBOTS_FILE, at, "[" + key.toString() + "] may not be worn by [" + robot->key() + "]");
        }
    }
    // Every store item: a tab of the store, a currency it is paid in, what it grants, and a
    // product and revenue for real money.
    for (const auto& item : all<StoreItem>()) {
        // Equipment records also come up in the list of store items; they are not currency items,
        // so the tests below would not fit them.
        if (std::dynamic_pointer_cast<BotEquipmentData>(item))
            continue;
        const std::string at = "kelvoStore." + item->key();
        if (!item->tab() || !STORE_TABS.count(*item->tab()))
            problem(STORE_FILE, at + ".tab", "must be one of the store's tabs tabLives, tabBotBucks, tabQBits, tabKeys");
        if (!item->currencyType() || !CURRENCIES.count(*item->currencyType()))
            problem(STORE_FILE, at + ".currencyType", "must be botbucks, qbits, keys or money");
        // A price of 0 passes; only a negative cost is taken as missing.
        if (item->cost() < 0)
            problem(STORE_FILE, at + ".cost", "missing; the store charges it");
        // Comparing with an optional makes an absent item type fail as well, without a separate
        // test.
        if (item->itemType() != std::optional<std::string>("currency") || !item->itemName() ||
            !CURRENCY_ITEMS.count(*item->itemName()))
            problem(STORE_FILE, at + ".itemName", "must be a currency item of lives, botbucks, keys or qbits");
        if (item->quantity() <= 0)
            problem(STORE_FILE, at + ".quantity", "must be above 0");
        if (item->currencyType() == std::optional<std::string>("money") && (!item->productId() || !item->revenue()))
            problem(STORE_FILE, at + ".productId", "a real-money item needs its product id and revenue");
    }
    // Every mission played once by the bot, to its end.
    std::vector<CampaignMission> missions;
    // If the walk throws, the mission list stays empty and the loop below does nothing, yet the
    // problems found so far are still returned.
    try {
        missions = campaignMissions();
    } catch (const std::exception& e) {
        problem("data/worlds/worlds.json", "missions", std::string("cannot walk the campaign: ") + e.what());
    }
    for (const auto& mission : missions) {
        const std::string at = "missions." + mission.key;
        try {
            // The fixed seed 1 makes each check play the same fights, so a reported mission can be
            // played again.
            const CampaignPlay play = playCampaignMission(dir, mission, 1);
            if (!play.fight.ended)
                problem("data/worlds", at, "the bot's play did not end within " + std::to_string(
                                                   rivetfall::game::fight::HeadlessMission{}.maxTicks) + " ticks");
        } catch (const std::exception& e) {
            // Caught per mission, so one that cannot be played does not keep the later ones from
            // being tried.
            problem("data/worlds", at, std::string("cannot be played: ") + e.what());
        }
    }
    return problems;
}

} // namespace tools
