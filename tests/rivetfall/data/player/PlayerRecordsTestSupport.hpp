/*
 * Surrounds a player-record test with a small, known set of game data, an event recorder and an
 * analytics recorder. SetUp installs the class registry, stores the records, then subscribes to
 * the global event bus and the analytics manager; TearDown drops the subscriptions before the
 * engine state goes. Game events travel through the bus into heard and lastData, while analytics
 * events travel through the manager into a list of JSON strings. The numbers in the records are
 * the ones the tests' expected values are worked out from.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Value.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/reward/MissionReward.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::testing {

/// A reward of no kind of its own, available while none of its invalidating conditions holds.
struct PlainReward : data::reward::MissionReward {
    // The name the class is registered under in SetUp. Being inline, it has one definition even
    // when several test files include this header.
    static inline const std::string KEY = "com.quorvane.test.PlainReward";
    PlainReward(platform::runtime::Value data, platform::runtime::Value invalidate)
        : MissionReward(std::move(data), std::move(invalidate))
    {
    }
};

/// Keeps every analytics event it is handed, as its JSON data.
struct KeptAnalytics : tindrel::analytics::IAnalyticLogger {
    void logEvent(const std::shared_ptr<tindrel::analytics::IAnalyticEvent>& event) override
    {
        // Dumped to text at once, so later changes to the event's data cannot alter what was kept.
        events.push_back(event->eventData().dump());
    }
    void batchLogEvents(const tindrel::analytics::AnalyticEventList& list) override
    {
        // A batch is flattened: two events in one batch leave two entries, the same as two single
        // calls.
        for (const auto& event : list)
            logEvent(event);
    }
    std::vector<std::string> events;
};

/// The game's static data for the player records: tweakables, a robot type "bolt" with a base
/// helmet, equipment, two missions and one world; the game's registry with FixedCondition; a
/// recorder of the events the records send and of the analytics events.
class PlayerRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Adds the test-only classes on top of those the core constructor brings. FixedCondition
        // is built from one value, PlainReward from two: its data and its invalidating conditions.
        struct Constructor : core::CustomObjectConstructorCore {
            Constructor()
            {
                registerClassType(tindrel::core::ClassType::of<FixedCondition>(
                    FixedCondition::KEY, tindrel::core::ClassType::constructor<FixedCondition, platform::runtime::Value>()));
                registerClassType(tindrel::core::ClassType::of<PlainReward>(
                    PlainReward::KEY,
                    tindrel::core::ClassType::constructor<PlainReward, platform::runtime::Value, platform::runtime::Value>()));
            }
        };
        // Installed before the first record is added, so that a record naming a classType, such as
        // the world's MissionNodes, finds the registry in place.
        tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
        addRecord<data::TweakableData>("tweakables", R"({"maxLives": 5, "millisBetweenLives": 1000,
            "maxHighScores": 3, "pointsPerLevel": 2, "repairCosts": {"head": 3, "weaponLeft": 5}})");
        // Health is 46 plus 4 per level, so a level 1 robot has 50 and a level 2 robot 54, before
        // equipment.
        bolt = addRecord<data::RobotData>("bolt", R"({"nameLocId": "BOLT", "baseHealth": 46, "healthPerLevel": 4,
            "baseShield": 10, "baseEquipmentKeys": {"head": "helm"}})");
        // Worn, it adds 4 health. Its 10 durability and price of 200 make each point of durability
        // worth 20 when it is sold.
        helm = addRecord<data::BotEquipmentData>("helm", R"({"attachmentPoints": [{"point": "head"}],
            "currencyType": "botbucks", "sellCurrency": "botbucks", "sellPrice": 200, "durability": 10,
            "statEffects": [{"stat": "healthAmount", "amount": 4}]})");
        // Has no durability entry, which makes it the piece that does not wear out in the price
        // tests.
        sword = addRecord<data::BotEquipmentData>("sword", R"({"attachmentPoints": [{"point": "weaponLeft"},
            {"point": "weaponRight"}], "currencyType": "botbucks", "cost": 100, "sellPrice": 60})");
        visor = addRecord<data::BotEquipmentData>("visor", R"({"attachmentPoints": [{"point": "head"}],
            "botRestrictions": ["other"], "currencyType": "qbits"})");
        m1 = addRecord<data::MissionData>("m1", R"({"totalMoves": 20, "keyScores": [100, 500, 1000],
            "steps": [{"numBots": 3}, {"numBots": 2}]})");
        m2 = addRecord<data::MissionData>("m2", R"({"keysToUnlock": 2, "steps": [{"numBots": 1}]})");
        // Added after the missions its nodes name in their args. Region r2 has no nodes and no
        // first node.
        w1 = addRecord<data::WorldData>("w1", R"({"firstRegionKey": "r1", "regions": {
            "r1": {"firstNodeKey": "n1", "nodes": {
                "n1": {"classType": "com.quorvane.rivetfall.data::MissionNode", "args": ["m1"]},
                "n2": {"classType": "com.quorvane.rivetfall.data::MissionNode", "args": ["m2"]}}},
            "r2": {"nodes": {}}}})");
        _listener = platform::display::EventListener::keyed(this, "player", [this](platform::display::Event& e) {
            lastData = e.data();
            // The data of this event holds the robot and the pieces as objects, so only the point
            // goes into the text. For other events a plain value is appended as JSON, while null
            // or object data leaves the bare type.
            if (e.type() == "ITEM_EQUIPPED")
                heard.push_back("ITEM_EQUIPPED " + e.data().get("point").toString());
            else
                heard.push_back(e.type() + (e.data().isNull() || e.data().isObject() ? "" : " " + e.data().dump()));
        });
        for (const char* name : EVENTS)
            tindrel::events::GlobalEventBus::addEventListener(name, _listener);
        tindrel::analytics::AnalyticsManager::instance().addLogger(analytics);
    }

    void TearDown() override
    {
        // The listener captures this fixture and the bus is global, so one left behind would be
        // called after the fixture is gone.
        for (const char* name : EVENTS)
            tindrel::events::GlobalEventBus::removeEventListener(name, _listener);
        tindrel::analytics::AnalyticsManager::dispose();
        tearDownEngineState();
    }

    /// The stored tweakables, changed in place.
    static platform::runtime::Value tweakableRecord()
    {
        // The result is dereferenced without a check, so SetUp must have stored the record first.
        return tindrel::data::StaticDataManager::instance()
            .getStaticData<data::TweakableData>(data::TweakableData::RECORD_KEY)
            ->data();
    }

    // SetUp and TearDown both walk this list, so a name added here is subscribed and unsubscribed
    // together. An event that is not listed does not reach heard.
    static constexpr const char* EVENTS[] = {"LIVES_CHANGED",   "BOT_BUCKS_UPDATED",     "Q_BITS_UPDATED",
                                             "MISSION_KEYS_UPDATED", "NUM_POWERUPS_CHANGED", "ACTIVE_BOT_CHANGED",
                                             "ITEM_EQUIPPED",   "UNLOCKED_POWERUP_SLOT", "ITEM_PURCHASED"};

    std::shared_ptr<data::RobotData> bolt;
    std::shared_ptr<data::BotEquipmentData> helm, sword, visor;
    std::shared_ptr<data::MissionData> m1, m2;
    std::shared_ptr<data::WorldData> w1;
    // Grows from SetUp on. Tests clear it after their own preparations, since setting a balance
    // also sends an event.
    std::vector<std::string> heard;
    /// The data of the last event heard.
    platform::runtime::Value lastData;
    std::shared_ptr<KeptAnalytics> analytics = std::make_shared<KeptAnalytics>();

private:
    // Kept as a member because TearDown has to hand the bus the same listener that SetUp
    // registered.
    platform::display::EventListener _listener;
};

} // namespace rivetfall::testing
