#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Point.hpp"
#include "tindrel/core/IUpdateable.hpp"
#include "tindrel/utils/Random.hpp"

namespace platform::display {
class Framework;
class DisplayObject;
class Event;
} // namespace platform::display

namespace platform::runtime {
class Application;
}

namespace app {

/// `--monkey SEED`: a test player with no plan. From its seed it taps the buttons it can reach,
/// taps and drags anywhere on the stage and draws short paths over the board's tiles, one
/// gesture every few ticks, as SDL mouse events, on whatever screen is up, for a given span of
/// game time; then it ends the run with status 0.
///
/// It watches the game as it goes: the screens on the layers, the player's lives and currencies
/// and the fight's turn and score. When none of them changes and no button it tapped answers for
/// STILL_LIMIT_MILLIS of game time, the game has stopped taking input: the run ends with status 1.
/// So it does when the game loop itself stands still for that long on the runtime's clock (a
/// pause that never ends), which a timer of the runtime watches.
/// An uncaught error (which the game reports and goes on from) ends it with status 1 as well.
/// report() says what it did, or why it stopped.
///
/// Ownership: the caller keeps it until the game loop has stopped ticking; the framework and the
/// application outlive it.
class Monkey : public tindrel::core::IUpdateable {
  public:
    /// Game time with nothing answering after which the game counts as stuck.
    static constexpr double STILL_LIMIT_MILLIS = 60'000.0;

    /// `uncaughtErrors` gives the texts of the uncaught errors so far (none when empty).
    Monkey(std::uint64_t seed, platform::display::Framework& framework, platform::runtime::Application& application,
           double millisToPlay, std::function<std::vector<std::string>()> uncaughtErrors = {});
    ~Monkey() override;

    void update(double millis) override;

    /// One line: the gestures made, the buttons that answered and the screens seen, or why the
    /// run was stopped.
    std::string report() const;
    bool failed() const { return _failed; }

  private:
    void gesture();
    /// The buttons on stage that a tap at their middle would reach, with those middles.
    std::vector<std::pair<std::shared_ptr<platform::display::DisplayObject>, platform::display::Point>>
    reachableButtons() const;
    /// The state the monkey watches, as text: a change is the game answering.
    std::string fingerprint();
    void watchButton(const std::shared_ptr<platform::display::DisplayObject>& button);
    void unwatchButton();
    void onButtonTriggered(platform::display::Event& event);
    void stop(int code, const std::string& why);
    platform::display::Point randomStagePoint();
    double chance() { return _random.nextDouble(); }
    int below(int n) { return static_cast<int>(chance() * n) % n; }

    std::uint64_t _seed;
    platform::display::Framework& _framework;
    platform::runtime::Application& _application;
    double _millisToPlay;
    std::function<std::vector<std::string>()> _uncaughtErrors;
    tindrel::utils::Random _random;

    std::uint64_t _watchTimer = 0;
    std::int64_t _lastTickAt = 0; // the runtime clock's milliseconds at the loop's last tick
    double _played = 0.0;
    double _still = 0.0;
    std::int64_t _ticks = 0;
    int _nextGestureIn = 90;
    /// Stage points still to press through, one a tick; the last one is let go.
    std::vector<platform::display::Point> _path;
    std::size_t _pathNext = 0;
    std::weak_ptr<platform::display::DisplayObject> _watched;
    bool _answered = false;
    std::string _lastFingerprint;
    std::vector<std::string> _screensSeen;

    int _gestures = 0;
    int _buttonTaps = 0;
    int _buttonsAnswered = 0;
    int _boardDrags = 0;
    bool _failed = false;
    bool _stopped = false;
    std::string _why;
};

} // namespace app
