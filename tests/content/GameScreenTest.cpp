// The battle screen's own behaviour on a copy of the built content, once --mission's start has
// brought it onto the game layer: its full-screen overlays, its shake, the match clock and the
// bot-bucks counter, driven through its operations and the bus events it hears, the frames run
// by the game loop.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "tindrel/core/action/ActionQueue.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MissionStart.hpp"
#include "content/StartedGame.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using platform::runtime::Value;
using rivetfall::events::RivetfallEvents;
using rivetfall::ui::screen::game::GameScreen;
using testing_support::Script;
using tindrel::core::ScreenManager;

// Looks the screen up afresh on each call, so steps run on different frames hold no pointer to it
// in between. The result is null while the game layer has no GameScreen. onTheBattleScreen waits
// for that to change before the caller's steps run, which is why they use the result without a
// check.
std::shared_ptr<GameScreen> battle()
{
    const auto screens = ScreenManager::instance().getAllScreensWithClass<GameScreen>(ScreenManager::SCREEN_LAYER_GAME);
    return screens.empty() ? nullptr : screens.front();
}

/// The children of the layer that carry the name.
std::vector<std::shared_ptr<platform::display::DisplayObject>> named(GameScreen& screen, bool aboveBoard,
                                                                     const std::string& name)
{
    // Takes the layer's own children only, not what lies deeper, in child order: front() is the
    // match lowest in the layer and back() the one drawn last. An absent name gives an empty list,
    // so ask for the size first where that can happen.
    std::vector<std::shared_ptr<platform::display::DisplayObject>> found;
    const auto layer = screen.getEffectsLayer(aboveBoard);
    for (int i = 0; i < layer->numChildren(); ++i)
        if (const auto child = layer->getChildAt(i); child && child->name() == name)
            found.push_back(child);
    return found;
}

/// Starts the first mission, waits for its battle screen, then plays the steps on it.
bool onTheBattleScreen(StartedGame& game, std::vector<Script::Step> steps)
{
    // Each step is a condition and the action that follows once it holds. The mission starts at
    // once; the next step holds the script until the screen exists and has its controller, since a
    // screen alone is not yet ready to be driven.
    std::vector<Script::Step> all{
        {[] { return true; },
         [] {
             // A fixed seed, so the start draws the same random values on each run.
             tindrel::utils::Random names(3);
             app::MissionStart::start("world_01_0_1", names);
         }},
        {[] { return battle() && battle()->controller(); }, [] {}},
        // The countdown and the screen's fade-in behind it.
        StartedGame::wait(200),
    };
    // The caller's steps come after the wait, so their first frame already finds the battle
    // running.
    all.insert(all.end(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    return game.playOnTheFirstScreen(std::move(all), 3000);
}

// A step whose condition holds from the start, so its action waits for nothing but its turn in the
// script.
Script::Step act(std::function<void()> action)
{
    return {[] { return true; }, std::move(action)};
}

// googletest builds a new fixture for each test, so each has a started game of its own and no
// overlay, clock or unlock carries over from another. The fight seed is the exception: it is set
// on the GameScreen class, not on an object, and so has to be put back by hand.
class GameScreenOnContent : public testing::Test {
  protected:
    // Runs after the game member is built but before the test body starts the mission, so the seed
    // is in place when the battle screen comes up.
    void SetUp() override { GameScreen::setFightSeed(3); }
    // Without this the seed would stay set for whatever test runs next in the same process.
    void TearDown() override { GameScreen::setFightSeed(std::nullopt); }
    StartedGame game{false, true};
};

// Adding is counted, not merged: two adds of one name put two children on the layer, and each
// removal takes one of them off after a fade. Removing a name the layer does not hold leaves its
// children as they are.
TEST_F(GameScreenOnContent, AnOverlayAddedTwiceIsOnTwiceAndOneRemovalTakesOffOne)
{
    const std::string overlay = "fullScreenDarken";
    std::size_t afterTwoAdds = 0;
    std::size_t afterOneRemoval = 0;
    std::size_t afterAbsentRemoval = 0;
    double fadedIn = 0;
    bool stillOnWhileFading = false;
    ASSERT_TRUE(onTheBattleScreen(game, {
                                            act([&] {
                                                battle()->addFullScreenEffect(overlay, true);
                                                battle()->addFullScreenEffect(overlay, true);
                                            }),
                                            StartedGame::wait(15),
                                            act([&] {
                                                afterTwoAdds = named(*battle(), true, overlay).size();
                                                fadedIn = named(*battle(), true, overlay).front()->alpha();
                                                battle()->removeFullScreenEffect(overlay, true);
                                                // Asked in the same step as the removal, before
                                                // another frame can run, so the overlay has to count
                                                // as active straight after the call.
                                                stillOnWhileFading = battle()->hasActiveFullScreenEffect(overlay, true);
                                            }),
                                            StartedGame::wait(15),
                                            act([&] {
                                                afterOneRemoval = named(*battle(), true, overlay).size();
                                                // Counts the whole layer below the board, not just
                                                // this name, so that a removal taking some other
                                                // child would show too.
                                                const int before = battle()->getEffectsLayer(false)->numChildren();
                                                // The overlay is on above the board only; the same
                                                // name asked for on the other layer must find
                                                // nothing there.
                                                battle()->removeFullScreenEffect(overlay, false);
                                                battle()->removeFullScreenEffect("fullScreenSpinner", true);
                                                // A lost child would make the difference -1, which
                                                // the cast turns into a huge unsigned number, so the
                                                // comparison with 0 still fails.
                                                afterAbsentRemoval = static_cast<std::size_t>(
                                                    battle()->getEffectsLayer(false)->numChildren() - before);
                                            }),
                                        }));
    EXPECT_EQ(afterTwoAdds, 2u);
    EXPECT_DOUBLE_EQ(fadedIn, 1.0);
    EXPECT_TRUE(stillOnWhileFading);
    EXPECT_EQ(afterOneRemoval, 1u);
    EXPECT_EQ(afterAbsentRemoval, 0u);
}

TEST_F(GameScreenOnContent, APulseOverlayStartsAtItsMinimumAndFadesInFromNothing)
{
    // The layout's pulse swings the effect sprite between 0.3 and 0.85.
    const std::string overlay = "fullScreenLowHealthWarning";
    // An alpha is not negative, so -1 marks a value that no step has read.
    double effectAtStart = -1;
    double overlayAtStart = -1;
    double effectLater = -1;
    ASSERT_TRUE(onTheBattleScreen(game, {
                                            act([&] {
                                                // The overlay is added and read in one step, so the
                                                // two alphas are those it starts with, before a
                                                // frame has moved the pulse or the fade.
                                                battle()->addFullScreenEffect(overlay, false);
                                                const auto added = named(*battle(), false, overlay).back();
                                                const auto sprite =
                                                    std::dynamic_pointer_cast<tindrel::ui::SpriteBase>(added);
                                                effectAtStart = sprite->getLayoutItem("effectSprite")->alpha();
                                                overlayAtStart = added->alpha();
                                            }),
                                            StartedGame::wait(4),
                                            act([&] {
                                                const auto sprite = std::dynamic_pointer_cast<tindrel::ui::SpriteBase>(
                                                    named(*battle(), false, overlay).back());
                                                // Four frames on, the pulse must have left its
                                                // minimum: the checks below want more than 0.3 and
                                                // no more than 0.85, whatever the exact point of the
                                                // swing.
                                                effectLater = sprite->getLayoutItem("effectSprite")->alpha();
                                            }),
                                        }));
    EXPECT_DOUBLE_EQ(effectAtStart, 0.3);
    EXPECT_DOUBLE_EQ(overlayAtStart, 0.0);
    EXPECT_GT(effectLater, 0.3);
    EXPECT_LE(effectLater, 0.85);
}

TEST_F(GameScreenOnContent, AShakeMovesTheScreenAndLeavesItAtExactlyZero)
{
    bool moved = false;
    double x = -1;
    double y = -1;
    // The flag is only ever raised, so one frame off zero is enough, even if the shake passes
    // through zero on others.
    auto watch = [&] {
        if (battle()->x() != 0 || battle()->y() != 0)
            moved = true;
    };
    // The ten watching steps follow the shake directly, while it is still running; the wait after
    // them lets it run out before the resting position is read.
    std::vector<Script::Step> steps{act([&] { battle()->shakeScreen(40, 0.5); })};
    for (int frame = 0; frame < 10; ++frame)
        steps.push_back(act(watch));
    steps.push_back(StartedGame::wait(15));
    steps.push_back(act([&] {
        x = battle()->x();
        y = battle()->y();
    }));
    ASSERT_TRUE(onTheBattleScreen(game, std::move(steps)));
    EXPECT_TRUE(moved);
    // Compared exactly, not nearly: a small remainder left by a shake would keep the whole screen
    // out of place, and further shakes could add to it.
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST_F(GameScreenOnContent, AHealthLossDuringTheMatchShakesTheScreenAndARepairDoesNot)
{
    struct Case {
        double delta;
        bool shakes;
    };
    // The zero is the edge case: a health event that changes nothing counts as no loss.
    const std::vector<Case> cases{{-5, true}, {-40, true}, {5, false}, {0, false}};
    std::vector<bool> shook;
    std::vector<Script::Step> steps;
    for (const Case& c : cases) {
        // One flag for each case, shared by its steps. They run long after this loop has ended, so
        // a reference to a local of the loop body would dangle.
        auto moved = std::make_shared<bool>(false);
        steps.push_back(act([delta = c.delta] {
            tindrel::events::GlobalEventBus::dispatchEventWith(RivetfallEvents::HEALTH_CHANGED, false,
                                                               Value::map({{"playerId", 1}, {"delta", delta}}));
        }));
        for (int frame = 0; frame < 4; ++frame)
            steps.push_back(act([moved] {
                if (battle()->x() != 0 || battle()->y() != 0)
                    *moved = true;
            }));
        // The longest shake has run out before the next case.
        steps.push_back(StartedGame::wait(60));
        // Pushed in the order of the cases, so the index into shook is the index into cases.
        steps.push_back(act([&shook, moved] { shook.push_back(*moved); }));
    }
    ASSERT_TRUE(onTheBattleScreen(game, std::move(steps)));
    // Stops the test before the loop below could index past the end of shook.
    ASSERT_EQ(shook.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(shook[i], cases[i].shakes) << "delta " << cases[i].delta;
}

TEST_F(GameScreenOnContent, TheMatchClockStandsStillWhileTheScreenIsPaused)
{
    // Fetches the match on each call, so a reading is of the match current at that moment.
    auto millis = [] { return rivetfall::data::GameInfo::current()->match()->millisPlayed; };
    std::vector<std::int32_t> read;
    ASSERT_TRUE(onTheBattleScreen(game, {
                                            act([&] { read.push_back(millis()); }),
                                            StartedGame::wait(30),
                                            act([&] {
                                                // Read and paused in one step, with no frame between
                                                // them; that is what lets the next reading be
                                                // compared for equality.
                                                read.push_back(millis());
                                                battle()->setBattlePaused(true);
                                            }),
                                            StartedGame::wait(30),
                                            act([&] {
                                                read.push_back(millis());
                                                battle()->setBattlePaused(false);
                                            }),
                                            StartedGame::wait(30),
                                            act([&] { read.push_back(millis()); }),
                                        }));
    ASSERT_EQ(read.size(), 4u);
    // A second of frames at 30 a second, give or take the frame of the call.
    EXPECT_NEAR(read[1] - read[0], 1000, 70);
    // Thirty frames pass between these two readings, and not one millisecond of them may count.
    EXPECT_EQ(read[2], read[1]);
    // The paused second is not made up afterwards; if it were, this difference would be near 2000.
    EXPECT_NEAR(read[3] - read[2], 1000, 70);
}

TEST_F(GameScreenOnContent, BotBucksCollectedWhileCountingIsNotAllowedKeepTheTotal)
{
    // Reads the text on the screen, not a stored total, and does so right after each event: the
    // counter has to follow within the dispatch.
    auto counter = [] {
        return battle()->getLayoutItem<tindrel::ui::widget::TextField>("botBucksCollectedValue")->text();
    };
    auto collect = [](int delta) {
        tindrel::events::GlobalEventBus::dispatchEventWith(RivetfallEvents::BOT_BUCKS_COLLECTED, false,
                                                           Value::map({{"delta", delta}}));
    };
    std::vector<std::string> shown;
    ASSERT_TRUE(onTheBattleScreen(game, {
                                            act([&] {
                                                shown.push_back(counter());
                                                collect(30);
                                                shown.push_back(counter());
                                                battle()->setBotBucksCounting(false);
                                                collect(50);
                                                shown.push_back(counter());
                                                battle()->setBotBucksCounting(true);
                                                // A delta of 0 makes the counter show its total
                                                // again without adding to it. It reads 30 and not
                                                // 80, so the 50 was dropped and not merely kept back
                                                // until counting resumed.
                                                collect(0);
                                                shown.push_back(counter());
                                            }),
                                        }));
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "30", "30", "30"}));
}

TEST_F(GameScreenOnContent, EquipmentThatBecameUsableDuringTheMissionIsQueuedOnlyWithAPointThePlayerUnlocked)
{
    std::vector<std::string> atStart, withArmsLocked, withAnArmUnlocked;
    std::size_t queued = 0;
    // Asks the screen anew each time and copies the keys, so the three lists can be compared after
    // the player's state has moved on.
    const auto keys = [] {
        std::vector<std::string> found;
        for (const auto& item : battle()->newlyUnlockedEquipment())
            found.push_back(item->key());
        return found;
    };
    ASSERT_TRUE(onTheBattleScreen(
        game, {
                  act([&] {
                      auto* player = rivetfall::data::player::PlayerInfo::current();
                      atStart = keys();
                      // The arms' unlock: the second mission won, while the fight goes on.
                      player->getMissionsByKey("world_01_0_2")->numTimesBeat = 1;
                      // Both arms are set to locked explicitly, so the mission win is the only
                      // thing in the equipment's favour at this reading.
                      player->setAttachPointStatus("armRight", 1);
                      player->setAttachPointStatus("armLeft", 1);
                      withArmsLocked = keys();
                      // One arm is enough: the right one stays locked and boltArms still appears.
                      player->setAttachPointStatus("armLeft", 2);
                      withAnArmUnlocked = keys();
                      auto& queue = rivetfall::core::Rivetfall::instance().botEquipmentPusherActionQueue();
                      // The queue belongs to the game and not to this screen, so only the growth
                      // across the call is counted.
                      const std::size_t before = queue.numActions();
                      battle()->queueUnlockedEquipmentDialogs();
                      queued = queue.numActions() - before;
                      // Takes the dialogs off again, so that none is left to open once the step is
                      // over.
                      queue.clear();
                  }),
              }));
    EXPECT_TRUE(atStart.empty());
    EXPECT_THAT(withArmsLocked, testing::Not(testing::Contains("boltArms")));
    EXPECT_THAT(withAnArmUnlocked, testing::Contains("boltArms"));
    // The list is known to hold boltArms by now, so this cannot pass as 0 equal to 0.
    EXPECT_EQ(queued, withAnArmUnlocked.size()) << "one dialog for each";
}

TEST_F(GameScreenOnContent, TheChainGuideMasksAllButItsCellsAndANewGuideKeepsOnlyItsOwnAfterTheOldFades)
{
    // Sends the guide as the bus event the screen hears, each cell as a map with x for the column
    // and y for the row.
    const auto guide = [](bool show, std::vector<std::pair<int, int>> cells) {
        auto list = Value::list();
        for (const auto& [x, y] : cells)
            list.push(Value::map({{"x", x}, {"y", y}}));
        tindrel::events::GlobalEventBus::dispatchEventWith(RivetfallEvents::SELECTION_TUTOR_ACTION, false,
                                                           Value::map({{"show", show}, {"tileLocations", list}}));
    };
    // The cells (column, row) a player may take, of the 7 by 7 board.
    const auto open = [] {
        // Goes row by row and stores the column first, although getTileAtLocation takes the row
        // first. The expected lists have to follow that order: {4, 5} stands before {4, 6} because
        // row 5 is visited first.
        std::vector<std::pair<int, int>> cells;
        const auto& rules = battle()->gameboard()->rules();
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                if (const auto tile = rules->getTileAtLocation(row, column); tile && !tile->forceUnselectable())
                    cells.emplace_back(column, row);
        return cells;
    };
    using Cells = std::vector<std::pair<int, int>>;
    Cells first, replaced, afterTheFade, hidden;
    ASSERT_TRUE(onTheBattleScreen(game, {
                                            act([&] {
                                                guide(true, {{0, 6}, {1, 6}, {2, 6}});
                                                first = open();
                                                // Sent while the first guide is still up, with no
                                                // hide in between. The cells read next must already
                                                // be the new guide's two, with none of the old three
                                                // left open.
                                                guide(true, {{4, 5}, {4, 6}});
                                                replaced = open();
                                            }),
                                            StartedGame::wait(20),
                                            act([&] {
                                                // By now the old guide has faded out, and its end
                                                // must not have unmasked cells on the new guide's
                                                // behalf.
                                                afterTheFade = open();
                                                guide(false, {});
                                                hidden = open();
                                            }),
                                        }));
    EXPECT_EQ(first, (Cells{{0, 6}, {1, 6}, {2, 6}}));
    EXPECT_EQ(replaced, (Cells{{4, 5}, {4, 6}}));
    EXPECT_EQ(afterTheFade, (Cells{{4, 5}, {4, 6}})) << "the old guide's going lifts no mask of the new one";
    // 7 times 7: with the guide hidden, each cell of the board has a tile that can be selected
    // again.
    EXPECT_EQ(hidden.size(), 49u);
}

} // namespace
