#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/Point.hpp"
#include "tindrel/core/IUpdateable.hpp"

namespace platform::display {
class Framework;
class DisplayObject;
} // namespace platform::display

namespace platform::runtime {
class Application;
}

namespace rivetfall::game::board {
class ChainBoard;
}

namespace rivetfall::game::fight {
class FightBot;
}

namespace rivetfall::game::robot {
class GameRobot;
}

namespace rivetfall::ui::screen::game {
class GameScreen;
}

namespace app {

/// `--bot`: the fight bot plays the player's side of every battle on screen, through the mouse.
/// It decides as the headless fight's bot does, from the same random stream and at the same
/// moments (once the player may move and a think time has passed): kelvo mode when the meter is
/// full, a ready power-up, else the best chain. It then acts as a player would: it taps the kelvo
/// meter or the power-up meter and drags the chain over the tiles, as SDL mouse events a tick
/// apart. It answers the extra-moves offer by the bot's rule.
///
/// Ownership: the caller keeps it until the game loop has stopped ticking; the framework
/// outlives it. It holds the screen it plays on weakly.
class ScreenBot : public tindrel::core::IUpdateable {
  public:
    /// Seconds the bot waits, once it may move, before it acts (the headless bot's).
    static constexpr double THINK_TIME = 0.4;
    /// Seconds it waits for a tap to take effect before it thinks again.
    static constexpr double TAP_TIME_OUT = 2.0;
    /// Ticks the bot looks at the summary before it goes on.
    static constexpr int SUMMARY_READ_TICKS = 30;

    /// Ticks from a mission's end to the end of the run, when the run is to end with it.
    static constexpr int EXIT_AFTER_TICKS = 30;

    explicit ScreenBot(platform::display::Framework& framework);
    /// Ends the run (status 0) shortly after the bot has gone on from a summary and the battle
    /// has gone: the first mission it played has ended.
    void exitWhenMissionEnds(platform::runtime::Application& application) { _application = &application; }
    /// With exitWhenMissionEnds, the mission is played `times` times in a row before the run
    /// ends: each time the battle has gone after the summary, `again` starts it once more.
    void playMissionTimes(int times, std::function<void()> again)
    {
        _missionTimes = times;
        _again = std::move(again);
    }
    /// Missions the bot has gone on from the summary of.
    int missionsEnded() const { return _missionsEnded; }
    ~ScreenBot() override;

    void update(double millis) override;

    /// The bot plays to lose: the weakest chain it finds, no power-up and no kelvo mode, and it
    /// declines more moves, as a player who does not try would.
    void setPlaysToLose(bool loses) { _playsToLose = loses; }

    /// Chains drawn, power-ups and kelvo modes tapped.
    int chainsDrawn() const { return _chains; }

  private:
    enum class State { Thinking, KelvoTapped, Drawing };

    /// The battle screen on the game layer, or null.
    static std::shared_ptr<rivetfall::ui::screen::game::GameScreen> findScreen();
    void attach(rivetfall::ui::screen::game::GameScreen& screen);
    bool mayMove(rivetfall::ui::screen::game::GameScreen& screen) const;
    /// Acts once the think time is over; `afterKelvo` skips the kelvo step.
    void act(rivetfall::ui::screen::game::GameScreen& screen, bool afterKelvo);
    void tap(const platform::display::DisplayObject& target);
    platform::display::Point tileStagePoint(rivetfall::ui::screen::game::GameScreen& screen, int column, int row) const;

    platform::display::Framework& _framework;
    std::weak_ptr<rivetfall::ui::screen::game::GameScreen> _screen;
    std::unique_ptr<rivetfall::game::fight::FightBot> _bot;
    const rivetfall::game::robot::GameRobot* _botEnemy = nullptr;
    const rivetfall::game::board::ChainBoard* _botBoard = nullptr;
    State _state = State::Thinking;
    bool _kelvoPending = false;
    double _waited = 0.0;
    /// Stage points still to press through, one a tick; the last one is let go.
    std::vector<platform::display::Point> _path;
    std::size_t _pathNext = 0;
    int _chains = 0;
    platform::runtime::Application* _application = nullptr; // not owned
    int _ticksSinceMissionEnd = -1;
    int _summaryWait = 0;
    bool _leftSummary = false;
    bool _playsToLose = false;
    int _missionTimes = 1;
    int _missionsEnded = 0;
    std::function<void()> _again;
};

} // namespace app
