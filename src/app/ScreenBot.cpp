/*
 * Plays the game by itself through the same pointer events a player would cause. Each update looks
 * up the game screen, then either sends the next event of a path, deals with the summary, waits
 * for a kelvo tap to take, or thinks and acts. Acting and tapping only store a path and switch the
 * state to Drawing; the updates that follow send it point by point. Once the last summary has been
 * left and the screen is gone, the bot starts the mission again or ends the run.
 */
#include "app/ScreenBot.hpp"

#include "app/InputScriptPlayer.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/Application.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/fight/FightBot.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightController.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/ui/screen/game/FrenzyMeter.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

using platform::display::Point;
using rivetfall::ui::screen::game::GameScreen;
using rivetfall::ui::screen::menu::MissionSummaryScreen;
using tindrel::utils::Debugger;
namespace fight = rivetfall::game::fight;

ScreenBot::ScreenBot(platform::display::Framework& framework) : _framework(framework)
{
}

// FightBot is a complete type here, which deleting it through its smart pointer requires.
ScreenBot::~ScreenBot() = default;

// Returns null when there is no screen manager yet or its game layer holds no such screen; with
// several, the first one counts.
std::shared_ptr<GameScreen> ScreenBot::findScreen()
{
    using tindrel::core::ScreenManager;
    if (!ScreenManager::hasInstance())
        return nullptr;
    const auto screens = ScreenManager::instance().getAllScreensWithClass<GameScreen>(ScreenManager::SCREEN_LAYER_GAME);
    return screens.empty() ? nullptr : screens.front();
}

void ScreenBot::attach(GameScreen& screen)
{
    // The old bot was built on the previous screen's board and robots, so it must go with them;
    // act() builds the next one when it is first needed.
    _bot.reset();
    _botEnemy = nullptr;
    _botBoard = nullptr;
    _state = State::Thinking;
    _waited = 0.0;
    _path.clear();
    // The offer is answered by the bot's rule, on the fight's random stream, as headless.
    std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(screen.shared_from_this());
    // The screen holds this handler, so the handler holds the screen weakly; a strong pointer
    // would make the screen keep itself alive. Whether the bot plays to lose is copied now, so a
    // later change reaches this handler only at the next attach.
    screen.setExtraMovesOfferHandler(
        [weak, loses = _playsToLose](std::function<void(int)> accept, std::function<void()> decline) {
            const auto current = weak.lock();
            if (loses) {
                decline();
                return;
            }
            auto* player = rivetfall::data::player::PlayerInfo::current();
            const auto* enemy = current ? current->getRobot(GameScreen::PLAYER_2) : nullptr;
            if (!current || !player || !enemy || !current->fight()) {
                decline();
                return;
            }
            // An enemy at 30 of 120 counts as 0.25; a maximum of zero counts as full health, which
            // also avoids the division.
            const double maxHealth = enemy->record().maxHealth();
            const double fraction = maxHealth > 0 ? enemy->record().health() / maxHealth : 1.0;
            const int cost = rivetfall::data::TweakableData::getIntData("needMoreDialogPurchaseQBitsCost");
            const int moves = fight::FightBot::answerExtraMoves(
                current->fight()->logicRandom(), player->qbits(), cost, fraction,
                rivetfall::data::TweakableData::getIntData("needMoreMovesPurchaseReward"));
            if (moves > 0) {
                // The price is taken before the moves are granted: 50 with a cost of 20 leaves 30.
                player->setQbits(player->qbits() - cost);
                accept(moves);
            } else {
                decline();
            }
        });
}

// All conditions must hold at once: a blocked input, a selection being made or tiles still
// selected each keep the bot waiting, even on the player's turn.
bool ScreenBot::mayMove(GameScreen& screen) const
{
    const auto* controller = screen.controller();
    const auto* board = screen.rulesBoard();
    return controller && board && controller->isPlayersTurn() && board->blockInputCount() == 0 &&
           !board->makingSelection() && board->selection().empty();
}

// Half a cell is added to aim at the tile's middle: a tile at (120, 60) in cells of 60 by 60 gives
// (150, 90), which is then turned into stage coordinates. The board and its view must exist, as
// update() has checked.
Point ScreenBot::tileStagePoint(GameScreen& screen, int column, int row) const
{
    const auto& board = *screen.rulesBoard();
    const auto [x, y] = board.calculateTilePosition(column, row);
    // The rules' board coordinates are those of the view's tile layer.
    return screen.gameboard()->tileLayer()->localToGlobal({x + board.columnWidth() / 2, y + board.rowHeight() / 2});
}

void ScreenBot::tap(const platform::display::DisplayObject& target)
{
    const auto box = target.getBounds(nullptr);
    const Point centre{box.x + box.width / 2, box.y + box.height / 2};
    // The point is there twice because the first is sent as a press and the last as a release; a
    // single point would be pressed and never let go.
    _path = {centre, centre};
    _pathNext = 0;
    _state = State::Drawing;
}

void ScreenBot::update(double millis)
{
    const auto screen = findScreen();
    if (!screen || !screen->controller() || !screen->rulesBoard() || !screen->gameboard()) {
        // A screen that still lacks its controller or boards counts as none. Forgetting it here
        // means it is attached afresh once it is complete.
        _screen.reset();
        // The player went on from the mission's last summary: the battle has gone.
        if (_application && _leftSummary && ++_ticksSinceMissionEnd >= EXIT_AFTER_TICKS) {
            ++_missionsEnded;
            // With three missions asked for, the first and second end start another one and the
            // third ends the run.
            if (_again && _missionsEnded < _missionTimes) {
                Debugger::log(this, "The bot's mission has ended (" + std::to_string(_missionsEnded) + " of " +
                                        std::to_string(_missionTimes) + "); it starts again");
                // The next mission must leave a summary of its own before ticks count again; from
                // -1, its first counted tick gives 0.
                _leftSummary = false;
                _ticksSinceMissionEnd = -1;
                _again();
                return;
            }
            Debugger::log(this, "The bot's mission has ended; the run ends");
            _application->exit(0);
            // Without the application this block is not entered again, so the exit is asked for
            // once.
            _application = nullptr;
        }
        return;
    }
    // A screen that has been destroyed locks to null and so differs from the one found.
    if (_screen.lock() != screen) {
        _screen = screen;
        attach(*screen);
    }
    if (_state == State::Drawing) {
        // One pointer event a tick: pressed on the first point, let go on the last.
        const auto press = _pathNext == 0                  ? InputScriptPlayer::Press::Down
                           : _pathNext + 1 == _path.size() ? InputScriptPlayer::Press::Up
                                                           : InputScriptPlayer::Press::Held;
        InputScriptPlayer::pushMouse(InputScriptPlayer::windowPoint(_framework, _path[_pathNext]), press);
        // A path of three points takes three updates: down, held, up. The thinking time starts
        // from zero after the release.
        if (++_pathNext >= _path.size()) {
            _path.clear();
            _state = _kelvoPending ? State::KelvoTapped : State::Thinking;
            _kelvoPending = false;
            _waited = 0.0;
        }
        return;
    }
    // The summary: the bot goes on from it as a player would, once its Continue has slid in.
    if (screen->summaryOpen()) {
        using tindrel::core::ScreenManager;
        auto& screens = ScreenManager::instance();
        // The level-up dialog first: its button leads to the Bot Lab, which the bot leaves again.
        const auto dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(
            screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
        if (auto* button = dialog ? dialog->btnYes() : nullptr) {
            // The counter comes last in the condition, so only ticks on which the button can be
            // pressed count. The three cases of the summary share it, and each sets it back to
            // zero when it acts.
            if (button->touchable() && button->stage() && ++_summaryWait >= SUMMARY_READ_TICKS) {
                _summaryWait = 0;
                Debugger::log(this, "Bot answers the dialog over the summary");
                tap(*button);
            }
            return;
        }
        const auto menu = screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
        const auto summary = std::dynamic_pointer_cast<MissionSummaryScreen>(menu);
        // Some other menu screen lies on top, or none is there yet. A screen is closed directly,
        // without a tap, once it is initialised and has been up long enough.
        if (!summary) {
            if (menu && menu->initialized() && ++_summaryWait >= SUMMARY_READ_TICKS) {
                _summaryWait = 0;
                Debugger::log(this, "Bot leaves the screen over the summary");
                screens.popScreen(ScreenManager::SCREEN_LAYER_MENU);
            }
            return;
        }
        auto button = summary->getLayoutItem<tindrel::ui::widget::ButtonBase>("continueBtn");
        if (button && summary->continueButtonIn() && button->touchable() && button->stage() &&
            ++_summaryWait >= SUMMARY_READ_TICKS) {
            _summaryWait = 0;
            Debugger::log(this, "Bot goes on from the summary");
            tap(*button);
            // Set when the tap is planned, before its events go out. Should the summary stay open
            // after them, the wait runs again and the button is tapped once more.
            _leftSummary = true;
        }
        return;
    }
    auto* kelvo = screen->frenzyModel();
    if (_state == State::KelvoTapped) {
        _waited += millis / 1000.0;
        // The tap has taken: the rest of the move comes at once, as the headless bot's does.
        if (kelvo && kelvo->frenzyAttackEngaged() && mayMove(*screen)) {
            _state = State::Thinking;
            // True keeps act() from tapping the kelvo meter a second time.
            act(*screen, true);
        } else if (_waited >= TAP_TIME_OUT) {
            // The tap did not take in time, so the bot goes back to thinking and may try the meter
            // again.
            _state = State::Thinking;
            _waited = 0.0;
        }
        return;
    }
    const bool may = mayMove(*screen);
    // Only unbroken time counts: one update on which the bot may not move sets the wait back to
    // zero.
    _waited = may ? _waited + millis / 1000.0 : 0.0;
    // The margin absorbs rounding in the sum: ten steps of 0.1 add up to slightly less than 1.0.
    if (may && _waited >= THINK_TIME - 1e-9) {
        _waited = 0.0;
        act(*screen, false);
    }
}

// Does one thing per call, in this order: tap the kelvo meter, tap a power-up meter, or draw a
// chain. After a meter tap the chain has to wait for a later call.
void ScreenBot::act(GameScreen& screen, bool afterKelvo)
{
    auto& board = *screen.rulesBoard();
    auto* player = screen.getRobot(GameScreen::PLAYER_1);
    auto* enemy = screen.getRobot(GameScreen::PLAYER_2);
    if (!player || !enemy)
        return;
    // The bot is bound to one enemy and one board, so a change of either needs a new one. Its
    // settings are handed over only at this point.
    if (!_bot || _botEnemy != enemy || _botBoard != &board) {
        _bot = std::make_unique<fight::FightBot>(board, *player, *enemy, screen.fight()->logicRandom());
        _bot->setShieldCapacity(player->record().maxShield());
        _bot->setMeters(screen.powerUpModels());
        _bot->setPlaysToLose(_playsToLose);
        _botEnemy = enemy;
        _botBoard = &board;
    }
    auto* kelvo = screen.frenzyModel();
    if (!afterKelvo && !_playsToLose && kelvo && fight::FightBot::kelvoReady(*kelvo) && screen.frenzyMeter()) {
        Debugger::log(this, "Bot taps the kelvo meter");
        tap(*screen.frenzyMeter());
        // Once the tap has gone through, the move goes on after the kelvo step.
        _kelvoPending = true;
        return;
    }
    const double maxHealth = player->record().maxHealth();
    const double fraction = maxHealth > 0 ? player->record().health() / maxHealth : 1.0;
    // The meter the headless bot would spend, tapped as a player would.
    const auto& meters = screen.powerUpMeters();
    // -1 means no meter is to be used, as when playing to lose. The upper bound skips a pick that
    // has no meter on the screen.
    if (const int pick = _playsToLose ? -1 : fight::FightBot::powerUpToUse(screen.powerUpModels(), fraction);
        pick >= 0 && static_cast<std::size_t>(pick) < meters.size()) {
        Debugger::log(this, "Bot taps power-up meter " + std::to_string(pick));
        tap(*meters[static_cast<std::size_t>(pick)]);
        return;
    }
    const auto chain = _bot->chooseChain();
    if (chain.empty()) {
        board.populateBoard(); // no chain at all: the board is filled anew
        return;
    }
    _path.clear();
    for (const auto& tile : chain)
        _path.push_back(tileStagePoint(screen, tile->column(), tile->row()));
    // The last tile is repeated so that the pointer reaches it while held and is let go there:
    // three tiles give down, held, held, up.
    _path.push_back(_path.back());
    _pathNext = 0;
    _state = State::Drawing;
    // Counts chains begun; the drawing is still to come.
    ++_chains;
}

} // namespace app
