/*
 * Builds missions and reward records from JSON text and stages the summary screen for them inside
 * a StartedGame. play() hands the game two steps: one gives the player a starter robot and swaps
 * the summary into the menu layer, the other polls the test's watch until it returns true.
 * keyOrientations and unspentPoints are inputs and must be set before play(), while summary,
 * robot, heard, seconds and the continue fields fill up as it runs. The event listeners hold a
 * pointer to the ShownSummary, so they are registered and removed with it.
 */
#pragma once
// The mission summary shown in the started game for a mission record of a test's own, played tick
// by tick; the test watches every tick and may press buttons through SDL's mouse events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/InputScriptPlayer.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Random.hpp"

namespace content::testing {

using platform::display::Point;
using platform::runtime::Value;
using rivetfall::data::MissionCompleteInfo;
using rivetfall::data::MissionData;
using rivetfall::data::player::MissionInfo;
using rivetfall::ui::screen::menu::MissionSummaryScreen;
using tindrel::core::ScreenManager;

// Length of one tick in seconds, so 45 watched ticks add up to 1.5 in `seconds`.
inline constexpr double TICK = 1.0 / 30.0;

/// A mission of the given steps (each "{...}" a step record without its bots) and keys.
inline std::shared_ptr<MissionInfo> makeMission(const std::vector<std::string>& steps)
{
    // The opening brace and the bot fields are written here and end in a comma, so each entry must
    // be a non-empty run of fields without outer braces: `"a": 1` becomes `{"numBots": 1, ...,
    // "a": 1}`.
    std::string list;
    for (const auto& step : steps)
        list += (list.empty() ? "" : ",") + std::string(R"({"numBots": 1, "agentSelectFunction": "agentSelect",
            "agentSelectArgs": {"agentKey": "scrapper"}, "agentLevelFunction": "levelRange",
            "agentLevelArgs": {"agentLevelMin": 0, "agentLevelMax": 1}, )") +
                step + "}";
    auto data = std::make_shared<MissionData>(
        "world_01_0_1", Value::parse(R"({"nameLocId": "MISSION_WORLD_01_0_1", "keyScores": [150, 400, 800],
            "totalMoves": 14, "keysToUnlock": 0, "steps": [)" +
                                     list + "]}"));
    auto mission = std::make_shared<MissionInfo>(data);
    mission->setupRewards();
    return mission;
}

// The record's args are an object with the amount and a null: botBucks(50) gives `[{"amount": 50},
// null]`.
inline std::string botBucks(int amount)
{
    return R"({"classType": "com.quorvane.rivetfall.data.reward.MissionBotBuckReward", "args": [{"amount": )" +
           std::to_string(amount) + "}, null]}";
}

// Same shape as botBucks(), with only the class type differing.
inline std::string xp(int amount)
{
    return R"({"classType": "com.quorvane.rivetfall.data.reward.MissionXPReward", "args": [{"amount": )" +
           std::to_string(amount) + "}, null]}";
}

/// The started game with a robot of its own, the summary shown for a mission and the events it
/// sends heard.
class ShownSummary {
  public:
    explicit ShownSummary(bool headless) : game{false, headless}
    {
        // Each listener is keyed by this object and "heard" plus the event name, so the destructor
        // can name it again without keeping the lambda.
        for (const auto& name : {MissionSummaryScreen::ROBOT_LEVEL_UP_COMPLETE,
                                 MissionSummaryScreen::MISSION_ATTEMPT_COMPLETE, MissionSummaryScreen::KEY_AWARDED})
            tindrel::events::GlobalEventBus::instance().addEventListener(
                name,
                platform::display::EventListener::keyed(this, "heard" + name, [this](platform::display::Event& e) {
                    heard.push_back({e.type(), e.data()});
                }));
    }
    // Runs before the members are destroyed, so no listener is left pointing at a `heard` that is
    // gone.
    ~ShownSummary()
    {
        // The names and keys must match the constructor's; the empty handler only fills the
        // argument, as the key identifies the listener.
        for (const auto& name : {MissionSummaryScreen::ROBOT_LEVEL_UP_COMPLETE,
                                 MissionSummaryScreen::MISSION_ATTEMPT_COMPLETE, MissionSummaryScreen::KEY_AWARDED})
            tindrel::events::GlobalEventBus::instance().removeEventListener(
                name, platform::display::EventListener::keyed(this, "heard" + name, [](platform::display::Event&) {}));
    }

    /// Shows the summary once the start-up is done (`more` first sees the screen before it is set
    /// up); `watch` runs every tick after that, and the run ends when it says so (or after the
    /// tick limit).
    bool play(MissionInfo& mission, int stepIndex, bool won, const MissionCompleteInfo& info,
              std::function<bool()> watch, std::function<void(MissionSummaryScreen&)> more = {}, int tickLimit = 2400)
    {
        // The game puts its own wait for the first-robot screen ahead of these steps, and the
        // result is true only if all of them were played. tickLimit is shared with that wait: 2400
        // ticks are 80 seconds of TICK.
        return game.playOnTheFirstScreen(
            {{[] { return true; },
              [&, stepIndex, won, info, more] {
                  auto* player = rivetfall::data::player::PlayerInfo::current();
                  // A fixed seed gives the starter robot the same random sequence in every run.
                  tindrel::utils::Random random(3);
                  rivetfall::ui::screen::BotSelectionScreen::giveRobot(
                      *player, *rivetfall::ui::screen::BotSelectionScreen::makeStarterRobot("basebot", random));
                  // The robot has to be given before it can be read back as the active one.
                  robot = player->activeRobot();
                  robot->setUnspentPoints(unspentPoints);
                  auto screen = tindrel::core::LayoutManager::instance().createScreen("missionSummaryScreen");
                  ScreenManager::instance().swapScreen(
                      ScreenManager::SCREEN_LAYER_MENU, screen,
                      [&, stepIndex, won, info, more](const ScreenManager::Screen& shown) {
                          summary = std::dynamic_pointer_cast<MissionSummaryScreen>(shown);
                          if (more)
                              more(*summary);
                          summary->setMissionCompleteInfo(info);
                          summary->setGlobalKeyOrientations(keyOrientations);
                          // The step is passed as a pointer into the mission's own data, and
                          // stepIndex counts from 0 and is not checked here.
                          summary->setupWithMissionAndStep(
                              mission, &mission.missionData()->steps()[static_cast<std::size_t>(stepIndex)], won);
                          summary->setScreenSpaceRewardGenerationPoint({1130, 400});
                          summary->resetXPDisplay();
                          summary->setContinueCallback([this](const std::vector<Value>& args) {
                              ++continued;
                              continueArgs = args;
                          });
                          // Known values for a test to compare with continueArgs once `continued`
                          // has gone up.
                          summary->setContinueCallbackArgs(std::vector<Value>{Value("world_01_0_1"), Value(1)});
                      });
              }},
             {[&] {
                  // Time counts only from the moment the summary exists, and the tick is added
                  // before watch() looks, so its first call sees 1/30. The null check below lets
                  // watch() use `summary` freely.
                  if (summary)
                      seconds += TICK;
                  return summary && watch();
              },
              [] {}}},
            tickLimit);
    }
    // Needs a shown summary, as the pointer is not checked; call it from watch() or after play().
    template <class T> std::shared_ptr<T> item(const std::string& id) const { return summary->getLayoutItem<T>(id); }
    std::string text(const std::string& id) const
    {
        const auto field = item<tindrel::ui::widget::TextField>(id);
        return field ? field->text() : "<none>";
    }
    int count(const std::string& event) const
    {
        int n = 0;
        for (const auto& [type, data] : heard)
            n += type == event ? 1 : 0;
        return n;
    }
    /// Presses a display object through the mouse: down this tick, up the next.
    void press(const platform::display::DisplayObject& target, bool down)
    {
        // Aims at the middle: a box at x 100 and 40 wide is pressed at 120, then converted to
        // window coordinates. One call sends half a press, so a full one takes two.
        const auto box = target.getBounds(nullptr);
        app::InputScriptPlayer::pushMouse(
            app::InputScriptPlayer::windowPoint(game.framework(), {box.x + box.width / 2, box.y + box.height / 2}),
            down ? app::InputScriptPlayer::Press::Down : app::InputScriptPlayer::Press::Up);
    }

    // Declared first, so it is destroyed last, after the summary and robot pointers below.
    StartedGame game;
    std::shared_ptr<MissionSummaryScreen> summary;
    std::shared_ptr<rivetfall::data::player::RobotInfo> robot;
    std::vector<rivetfall::ui::screen::game::KeyOrientation> keyOrientations;
    int unspentPoints = 0;
    std::vector<std::pair<std::string, Value>> heard;
    // Not reset by play(), so a second run adds to it, as it does to `heard` and `continued`.
    double seconds = 0;
    int continued = 0;
    std::vector<Value> continueArgs;
};

} // namespace content::testing
