/*
 * Checks what a fight runs on: two random streams, a copy of the tuning, clocks and an event bus.
 * Calls handed to a clock wait until advance reaches them, so the tests move time by hand. The bus
 * knows a listener by its owner and a key, which lets a freshly made callback cancel an earlier
 * one. Watchers are told before and after the listeners, and the relay after them. Callbacks write
 * to a log in the test body, so the order of its lines is the order of the calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"

using platform::runtime::Value;
using rivetfall::game::fight::FightClock;
using rivetfall::game::fight::FightClocks;
using rivetfall::game::fight::FightContext;
using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using testing::ElementsAre;

namespace {

class FightContextTest : public testing::Test {
  protected:
    void SetUp() override
    {
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({
            "fusionThreshold": 6, "powerupBombAmount": 25, "closedTileTextureLocations": [["a"]]
        })");
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

std::vector<double> draws(tindrel::utils::IRandom& random, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.nextDouble());
    return values;
}

/// A listener owner that notes every event it hears.
struct Listener : std::enable_shared_from_this<Listener> {
    explicit Listener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void hear(const FightEvent& event) { log.push_back(name + " " + event.type); }
    // Makes a new object on each call, yet the bus takes those of one owner and method for the
    // same listener. Because the class can share itself, the bus can also tell when the owner is
    // gone.
    FightEventBus::Listener callback() { return FightEventBus::Listener::member(this, &Listener::hear); }
    std::string name;
    std::vector<std::string>& log;
};

} // namespace

TEST_F(FightContextTest, TheSameSeedsReplayTheLogicStreamWhateverTheCosmeticStreamDraws)
{
    FightContext first({.logic = 7, .cosmetic = 1});
    FightContext second({.logic = 7, .cosmetic = 99});
    // These extra draws would shift the second fight's logic values if both streams shared one
    // generator.
    draws(second.cosmeticRandom(), 5);
    EXPECT_EQ(draws(first.logicRandom(), 4), draws(second.logicRandom(), 4));
    FightContext other({.logic = 8, .cosmetic = 1});
    EXPECT_NE(draws(other.logicRandom(), 4), draws(FightContext({.logic = 7, .cosmetic = 1}).logicRandom(), 4));
}

TEST_F(FightContextTest, TheTuningIsReadOnceWhenTheFightBegins)
{
    FightContext fight({}, 2.0);
    EXPECT_EQ(fight.tuning().fusionThreshold, 6.0);
    EXPECT_EQ(fight.tuning().powerupBombAmount, 25.0);
    // The record has no such key, and the missing number reads as 0.
    EXPECT_EQ(fight.tuning().lengthBonusModifier, 0.0);
    EXPECT_EQ(fight.tuning().closedTileTextureLocations.size(), 1u);
    rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({"fusionThreshold": 9})");
    // The fight keeps the copy taken at its construction, so the new 9 does not reach it in the
    // middle of play.
    EXPECT_EQ(fight.tuning().fusionThreshold, 6.0);
    // Tiles of the fight take the board's radius at its scale factor.
    EXPECT_EQ(fight.makeTile(0, 1, 2)->radius(), 22.0);
    EXPECT_EQ(FightContext::makeDataTile(1, 3)->element(), 3);
}

TEST_F(FightContextTest, TheEnemyComboChainHoldsEachTypeInOrderWithFusionsBetween)
{
    const rivetfall::game::board::TileCombo combo(Value::parse(R"(["defense", "physical", "elemental"])"));
    const auto tiles = FightContext::comboDataTiles(combo, 2);
    std::vector<int> types;
    for (const auto& tile : tiles)
        types.push_back(tile->type());
    // The types come in ascending number, not in the order of the names: defense was named first,
    // but its 2 stands last. The 4 is the fusion tile.
    EXPECT_THAT(types, ElementsAre(0, 4, 1, 4, 2));
    EXPECT_EQ(tiles[0]->element(), 2);
    EXPECT_EQ(tiles[2]->radius(), 0.0);
    const auto signature = rivetfall::game::board::TileCombo::calculateSignature(tiles);
    // The chain has to satisfy the combo it was made from: bits 1 + 2 + 4 = 7, and two fusions for
    // three names.
    EXPECT_TRUE(combo.isCompleteMatch(signature.signature, signature.fusionCount, tiles));
}

TEST_F(FightContextTest, ADelayOfZeroRunsOnTheNextAdvanceAndCallsRunInTimeOrder)
{
    FightClock clock;
    std::vector<std::string> log;
    clock.delayCall(0.5, [&] { log.push_back("half"); });
    // Runs at 0.25, inside advance(0.5). The call it adds is due at once but waits for the next
    // advance, so a call that keeps adding itself without delay cannot hold up a single advance.
    clock.delayCall(0.25, [&] {
        log.push_back("quarter");
        clock.delayCall(0, [&] { log.push_back("next"); });
    });
    const auto dropped = clock.delayCall(0.3, [&] { log.push_back("dropped"); });
    clock.removeCall(dropped);
    clock.advance(0.5);
    EXPECT_THAT(log, ElementsAre("quarter", "half"));
    clock.setPaused(true);
    // The paused second is not caught up later, which is why elapsed ends at 0.5.
    clock.advance(1);
    EXPECT_THAT(log, ElementsAre("quarter", "half"));
    clock.setPaused(false);
    // Even a step of no length runs the calls that are due.
    clock.advance(0);
    EXPECT_THAT(log, ElementsAre("quarter", "half", "next"));
    EXPECT_EQ(clock.elapsed(), 0.5);
}

TEST_F(FightContextTest, APauseStopsTheTweenListsWhileTheLoopClockAndUpdatesGoOn)
{
    FightClocks clocks;
    std::vector<std::string> log;
    double millis = 0;
    clocks.tweens("board").delayCall(0.1, [&] { log.push_back("tween"); });
    clocks.animation().delayCall(0.1, [&] { log.push_back("animation"); });
    clocks.loop().delayCall(0.1, [&] { log.push_back("loop"); });
    // The clocks advance in seconds, but update listeners hear milliseconds: 0.1 arrives as 100.
    const auto id = clocks.addUpdateListener([&](double ms) { millis += ms; });
    clocks.setTweensPaused(true);
    clocks.advance(0.1);
    EXPECT_THAT(log, ElementsAre("animation", "loop"));
    EXPECT_DOUBLE_EQ(millis, 100.0);
    clocks.setTweensPaused(false);
    clocks.removeUpdateListener(id);
    clocks.advance(0.1);
    EXPECT_THAT(log, ElementsAre("animation", "loop", "tween"));
    EXPECT_DOUBLE_EQ(millis, 100.0);
}

TEST_F(FightContextTest, EventsAreDeliveredInRegistrationOrderOnceEachAsTheEnginesBusDoes)
{
    FightContext fight({});
    std::vector<std::string> log;
    auto a = std::make_shared<Listener>("a", log);
    auto b = std::make_shared<Listener>("b", log);
    auto late = std::make_shared<Listener>("late", log);
    auto& bus = fight.events();
    bus.addEventListener("TURN_COMPLETE", a->callback());
    // The same owner and method again: this adds no second delivery.
    bus.addEventListener("TURN_COMPLETE", a->callback());
    // It has the same owner as the callback above but another key, so both stay registered. It
    // changes the list during delivery: b, still to come, is dropped at once, while late waits for
    // the next event.
    bus.addEventListener("TURN_COMPLETE", FightEventBus::Listener::keyed(a.get(), "remover", [&](const FightEvent&) {
                             log.push_back("remover");
                             bus.removeEventListener("TURN_COMPLETE", b->callback());
                             bus.addEventListener("TURN_COMPLETE", late->callback());
                         }));
    bus.addEventListener("TURN_COMPLETE", b->callback());
    std::vector<std::string> relayed;
    bus.setRelay([&](const std::string& type, const Value&) { relayed.push_back(type); });

    bus.dispatchEventWith("TURN_COMPLETE", Value::map({{"playerId", 0}}));
    EXPECT_THAT(log, ElementsAre("a TURN_COMPLETE", "remover"));
    log.clear();
    // Ends both listeners owned by a, its callback and the remover, without any call to remove
    // them.
    a.reset();
    bus.dispatchEventWith("TURN_COMPLETE");
    EXPECT_THAT(log, ElementsAre("late TURN_COMPLETE"));
    EXPECT_THAT(relayed, ElementsAre("TURN_COMPLETE", "TURN_COMPLETE"));
}

TEST_F(FightContextTest, AWatcherSeesEachEventBeforeAndAfterItsListenersWheneverItJoined)
{
    FightContext fight({});
    auto& bus = fight.events();
    std::vector<std::string> log;
    auto listener = std::make_shared<int>(0);
    // A listener registered first answers the move with a turn at once.
    bus.addEventListener("SELECTION_COMPLETE",
                         FightEventBus::Listener::keyed(listener.get(), "answer", [&](const FightEvent&) {
                             log.push_back("listener");
                             bus.dispatchEventWith("TURN_COMPLETE");
                         }));
    struct Owner : std::enable_shared_from_this<Owner> {};
    auto watcher = std::make_shared<Owner>();
    const auto watch = FightEventBus::Watcher::keyed(watcher.get(), "watch", [&](const FightEvent& e, bool done) {
        log.push_back((done ? "after " : "before ") + e.type);
    });
    bus.addWatcher(watch);
    bus.addWatcher(watch);
    std::vector<std::string> relayed;
    bus.setRelay([&](const std::string& type, const Value&) { relayed.push_back(type); });

    bus.dispatchEventWith("SELECTION_COMPLETE");
    // The nested TURN_COMPLETE runs from start to end inside the listener, so its two lines sit
    // between the outer ones. The relay is called after the listeners and therefore hears the
    // inner event first.
    EXPECT_THAT(log, ElementsAre("before SELECTION_COMPLETE", "listener", "before TURN_COMPLETE", "after TURN_COMPLETE",
                                 "after SELECTION_COMPLETE"));
    EXPECT_THAT(relayed, ElementsAre("TURN_COMPLETE", "SELECTION_COMPLETE"));

    log.clear();
    bus.removeWatcher(watch);
    bus.dispatchEventWith("MATCH_START");
    bus.addWatcher(watch);
    // The watch object is still held here, but it does not keep its owner alive, and the bus no
    // longer calls it. The empty log covers both this and the explicit removal.
    watcher.reset();
    bus.dispatchEventWith("MATCH_START");
    EXPECT_THAT(log, testing::IsEmpty());
}

TEST_F(FightContextTest, ASelectionEventTravelsOnTheBusAsAnObject)
{
    FightContext fight({});
    auto tile = fight.makeTile(0, 0, 0);
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> chain{tile};
    auto event = std::make_shared<rivetfall::events::SelectionCompleteEvent>(0, &chain, nullptr, 5, 0, nullptr, true);
    std::shared_ptr<rivetfall::events::SelectionCompleteEvent> heard;
    auto owner = std::make_shared<int>(0);
    fight.events().addEventListener(event->type(),
                                    FightEventBus::Listener::keyed(owner.get(), "hear", [&](const FightEvent& e) {
                                        heard = e.data.asObject<rivetfall::events::SelectionCompleteEvent>();
                                    }));
    fight.events().dispatchEventWith(event->type(), Value(event));
    // Compares pointers: the listener gets the same object, not a copy. A null has to end the test
    // here, before the next line reads through it.
    ASSERT_EQ(heard, event);
    EXPECT_EQ(heard->selection.front(), tile);
}
