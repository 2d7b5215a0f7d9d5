// The battle screen's side of the game's flags: the fight seed and the observer of GameScreen,
// installed as the way BattleScreenOptions reach the battle screens. The program links this file
// together with the battle screen (src/app/CMakeLists.txt).
#include <memory>
#include <optional>

#include "app/BattleDecisions.hpp"
#include "app/BattleScreenOptions.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"

namespace app {
namespace {

using rivetfall::ui::screen::game::GameScreen;

void applyToGameScreens(const BattleScreenOptions& options)
{
    GameScreen::setFightSeed(options.seed);
    BattleDecisions* decisions = options.decisions;
    if (!decisions) {
        GameScreen::setObserver({});
        return;
    }
    GameScreen::Observer observer;
    observer.fightCreated = [decisions](GameScreen& screen) {
        auto* fight = screen.fight();
        if (!fight)
            return;
        // The screen is read only while it is there.
        const std::weak_ptr<GameScreen> shown = std::static_pointer_cast<GameScreen>(screen.shared_from_this());
        decisions->fightCreated(fight->events(), [shown](int playerId) -> std::optional<double> {
            const auto held = shown.lock();
            const auto* robot = held ? held->getRobot(playerId) : nullptr;
            return robot ? std::optional<double>(robot->health()) : std::nullopt;
        });
    };
    observer.missionEnded = [decisions](GameScreen&, bool won) { decisions->missionEnded(won); };
    GameScreen::setObserver(std::move(observer));
}

[[maybe_unused]] const bool installed = [] {
    BattleScreenOptions::installer() = applyToGameScreens;
    return true;
}();

} // namespace
} // namespace app
