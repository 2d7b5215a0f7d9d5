#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/IUpdateable.hpp"
#include "tindrel/utils/Random.hpp"

namespace app {

/// --mission KEY: the mission of that key started in the running game, for the player's active
/// robot, the way the game starts one (StartMissionAction: a new mission run, the menus popped,
/// the battle screen "gameScreen" swapped onto the game layer). A player without a robot is
/// given the first-robot screen's starter robot first, as choosing it there would.
///
/// Ownership: the caller keeps it until the game loop has stopped ticking (the loop points to
/// it as an updateable).
class MissionStart : public tindrel::core::IUpdateable {
    struct Token {
        explicit Token() = default;
    };

  public:
    /// Starts the mission now. Throws runtime::Error "No mission [KEY] in the game data." for a
    /// key the player's missions do not hold, before anything changes; "No player to start a
    /// mission for." before the player's save is loaded; and what starting the mission throws.
    /// `names` draws the starter robot's name.
    static void start(const std::string& missionKey, tindrel::utils::IRandom& names);
    /// The start in the running game: nothing happens until `ready` says so on a tick. An error
    /// then ends the run with status 1 and leaves its text in error().
    static std::shared_ptr<MissionStart> runWhenReady(tindrel::core::GameLoop& loop, std::string missionKey,
                                                      std::function<bool()> ready, std::uint64_t nameSeed);

    MissionStart(Token, tindrel::core::GameLoop& loop, std::string missionKey, std::function<bool()> ready,
                 std::uint64_t nameSeed);
    ~MissionStart() override;
    MissionStart(const MissionStart&) = delete;
    MissionStart& operator=(const MissionStart&) = delete;

    void update(double millis) override;

    /// Whether the mission has been started.
    bool started() const { return _started; }
    /// Why the start ended the run, or empty.
    const std::string& error() const { return _error; }

  private:
    tindrel::core::GameLoop& _loop;
    std::string _missionKey;
    std::function<bool()> _ready; // empty once the start has been tried
    tindrel::utils::Random _names;
    bool _started = false;
    std::string _error;
};

} // namespace app
