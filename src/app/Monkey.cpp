/*
 * Plays random gestures from a seeded generator and watches whether the game responds. update()
 * drives it: each tick checks for uncaught errors, compares the state text from fingerprint() with
 * the last one, then either sends one point of the gesture in progress or counts down to the next.
 * gesture() only fills _path, and later ticks press through it. A listener on the last tapped
 * button reports back through _answered. A runtime timer covers the case where update() is no
 * longer called, and every way of ending goes through stop().
 */
#include "app/Monkey.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>

#include <fmt/format.h>

#include "app/InputScriptPlayer.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/fight/FightController.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::EventListener;
using platform::display::Point;
using rivetfall::ui::screen::game::GameScreen;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::utils::Debugger;

namespace {

const std::vector<std::string>& layers()
{
    static const std::vector<std::string> names = {
        ScreenManager::SCREEN_LAYER_GAME,   ScreenManager::SCREEN_LAYER_HUD,      ScreenManager::SCREEN_LAYER_MENU,
        ScreenManager::SCREEN_LAYER_DIALOG, ScreenManager::SCREEN_LAYER_TUTORIAL, ScreenManager::SCREEN_LAYER_BLOCKER,
        ScreenManager::SCREEN_LAYER_SYSTEM};
    return names;
}

// Null before the screen manager exists and while the game layer holds no such screen, so callers
// test the result.
std::shared_ptr<GameScreen> battleScreen()
{
    if (!ScreenManager::hasInstance())
        return nullptr;
    const auto screens = ScreenManager::instance().getAllScreensWithClass<GameScreen>(ScreenManager::SCREEN_LAYER_GAME);
    return screens.empty() ? nullptr : screens.front();
}

/// Whether the object and every parent up to the stage are visible and touchable.
bool reachable(const DisplayObject& object)
{
    for (const DisplayObject* at = &object; at; at = at->parent())
        if (!at->visible() || !at->touchable())
            return false;
    // A detached object can pass the whole parent walk, so being on a stage is tested separately.
    return object.stage() != nullptr;
}

// Walks up from the hit object, since a touch usually lands on something within the target, such
// as a button's label. A null hit gives false.
bool inside(const DisplayObject* hit, const DisplayObject& target)
{
    for (const DisplayObject* at = hit; at; at = at->parent())
        if (at == &target)
            return true;
    return false;
}

} // namespace

Monkey::Monkey(std::uint64_t seed, platform::display::Framework& framework, platform::runtime::Application& application,
               double millisToPlay, std::function<std::vector<std::string>()> uncaughtErrors)
    : _seed(seed), _framework(framework), _application(application), _millisToPlay(millisToPlay),
      _uncaughtErrors(std::move(uncaughtErrors)), _random(seed), _lastTickAt(application.clock().millis())
{
    // Runs on the application's timers because update() cannot notice that it is no longer being
    // called. It looks once a second, so a standstill is found up to about a second after the
    // limit.
    _watchTimer = _application.timers().setInterval(
        1000.0, platform::runtime::Function::keyed(this, "monkey's watch", [this] {
            const std::int64_t still = _application.clock().millis() - _lastTickAt;
            if (!_stopped && static_cast<double>(still) >= STILL_LIMIT_MILLIS)
                stop(1, fmt::format("the game loop has not ticked for {} s after tick {}", still / 1000, _ticks));
        }));
}

Monkey::~Monkey()
{
    // The timer's function holds this, so it must be cleared before the object goes.
    _application.timers().clear(_watchTimer);
    unwatchButton();
}

std::vector<std::pair<std::shared_ptr<DisplayObject>, Point>> Monkey::reachableButtons() const
{
    std::vector<std::pair<std::shared_ptr<DisplayObject>, Point>> found;
    const auto stage = _framework.stage();
    if (!stage)
        return found;
    // A breadth-first walk, so buttons nearer the stage come first in the result. A hidden or
    // untouchable container is dropped with everything in it.
    std::deque<const DisplayObjectContainer*> open;
    open.push_back(stage.get());
    while (!open.empty()) {
        const DisplayObjectContainer* container = open.front();
        open.pop_front();
        for (int i = 0; i < container->numChildren(); ++i) {
            auto child = container->getChildAt(i);
            if (!child || !child->visible() || !child->touchable())
                continue;
            if (const auto* button = dynamic_cast<const ButtonBase*>(child.get()); button && button->enabled()) {
                const auto box = child->getBounds(nullptr);
                const Point middle{box.x + box.width / 2, box.y + box.height / 2};
                // The middle must lie on the stage, and the topmost object there must belong to
                // the button, so one covered by a dialog is left out. A box at x 100 with width 60
                // is tested at x 130.
                if (box.width > 0 && box.height > 0 && middle.x >= 0 && middle.y >= 0 &&
                    middle.x < stage->stageWidth() && middle.y < stage->stageHeight() && reachable(*child) &&
                    inside(stage->hitTest(middle, true), *child))
                    found.emplace_back(child, middle);
                continue;
            }
            if (const auto* inner = dynamic_cast<const DisplayObjectContainer*>(child.get()))
                open.push_back(inner);
        }
    }
    return found;
}

Point Monkey::randomStagePoint()
{
    const auto stage = _framework.stage();
    const double width = stage ? stage->stageWidth() : 1280.0;
    const double height = stage ? stage->stageHeight() : 800.0;
    return {std::floor(chance() * width), std::floor(chance() * height)};
}

// Builds one text to compare with the last tick's, and notes newly seen screens in _screensSeen on
// the way. The layers are read in a fixed order, so an unchanged state gives the same text.
std::string Monkey::fingerprint()
{
    std::string text;
    if (ScreenManager::hasInstance()) {
        auto& screens = ScreenManager::instance();
        for (const auto& name : layers()) {
            const auto layer = screens.getLayer(name);
            if (!layer)
                continue;
            const auto current = screens.getCurrentScreen(name);
            const std::string shown = current ? platform::runtime::Value(current).toString() : "-";
            // The address tells a fresh screen from an earlier one that prints the same, and the
            // count shows screens stacked under the current one.
            text += fmt::format("{}:{}:{}:{};", name, shown, static_cast<const void*>(current.get()),
                                layer->screens().size());
            if (current && std::find(_screensSeen.begin(), _screensSeen.end(), shown) == _screensSeen.end())
                _screensSeen.push_back(shown);
        }
    }
    if (const auto* player = rivetfall::data::player::PlayerInfo::current())
        text += fmt::format("lives {} keys {} qbits {} bucks {};", player->lives(), player->keys(), player->qbits(),
                            player->botBucks());
    if (const auto battle = battleScreen())
        if (const auto* controller = battle->controller())
            text += fmt::format("turn {} score {} won {} over {};", controller->isPlayersTurn(),
                                controller->lastScore(), controller->fightsWon(), controller->missionOver());
    return text;
}

// Drops the previous button first, so one button at most carries the listener. It stays watched
// after the tap, until the next button tap or the destructor, which leaves time for a late answer.
void Monkey::watchButton(const std::shared_ptr<DisplayObject>& button)
{
    unwatchButton();
    _watched = button;
    button->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &Monkey::onButtonTriggered));
}

void Monkey::unwatchButton()
{
    // The button may have been destroyed since; the weak pointer then gives nothing and there is
    // no listener to remove. The listener is built from the same object and method as in
    // watchButton(), so keep the two alike.
    if (const auto button = _watched.lock())
        button->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &Monkey::onButtonTriggered));
    _watched.reset();
}

void Monkey::onButtonTriggered(platform::display::Event&)
{
    _answered = true;
    ++_buttonsAnswered;
}

void Monkey::stop(int code, const std::string& why)
{
    // The flags and the reason are set before report() is called, because it reads them.
    _stopped = true;
    _failed = code != 0;
    _why = why;
    _path.clear();
    Debugger::log(this, "The monkey stops: " + report());
    _application.exit(code);
}

// One draw picks the kind of gesture. Over an open board, 10% go to buttons, 80% to tile paths and
// 10% to free drags; elsewhere 45% go to buttons, 45% to taps at random points and 10% to drags.
// When no button is reachable the same draw falls through, so 0.05 becomes a tile path or a random
// tap.
void Monkey::gesture()
{
    ++_gestures;
    const double pick = chance();
    _path.clear();
    _pathNext = 0;
    const auto battle = battleScreen();
    // In a fight the board is where a player's hand goes; elsewhere, the buttons.
    bool onBoard = battle && battle->rulesBoard() && battle->gameboard() && battle->gameboard()->tileLayer();
    if (onBoard) {
        // Only while nothing covers it, as the pause screen does.
        const auto stage = _framework.stage();
        const auto box = battle->gameboard()->getBounds(nullptr);
        onBoard = stage &&
                  inside(stage->hitTest({box.x + box.width / 2, box.y + box.height / 2}, true), *battle->gameboard());
    }
    if (pick < (onBoard ? 0.1 : 0.45)) {
        // A button the player can see and reach, as a player tries what is offered.
        const auto buttons = reachableButtons();
        if (!buttons.empty()) {
            const auto& [button, middle] = buttons[static_cast<std::size_t>(below(static_cast<int>(buttons.size())))];
            watchButton(button);
            ++_buttonTaps;
            // The same point twice makes a tap: pressed on one tick, let go on the next.
            _path = {middle, middle};
            return;
        }
    }
    if (pick < 0.9 && onBoard) {
        // A short path over neighbouring tiles: a chain when the tiles agree, a scribble when not.
        const auto& board = *battle->rulesBoard();
        // At least 1, because below() takes a remainder by its argument and zero would be invalid.
        int column = below(std::max(board.columns(), 1));
        int row = below(std::max(board.rows(), 1));
        // Two to six tiles, which makes four to twelve points.
        const int length = 2 + below(5);
        // Half the paths keep to one kind of tile where a neighbour allows, as a player looks for
        // a chain; the others wander.
        const bool sameKind = chance() < 0.5;
        // Takes the column first while tileAt() takes the row first. A cell without a tile counts
        // as kind -1.
        const auto kindAt = [&board](int c, int r) {
            const auto tile = board.tileAt(r, c);
            return tile ? tile->type() : -1;
        };
        const int kind = kindAt(column, row);
        for (int i = 0; i < length; ++i) {
            // The tile's centre, turned from the tile layer's coordinates into stage coordinates.
            const auto [x, y] = board.calculateTilePosition(column, row);
            const Point at = battle->gameboard()->tileLayer()->localToGlobal(
                {x + board.columnWidth() / 2, y + board.rowHeight() / 2});
            _path.push_back(at);
            _path.push_back(at); // two ticks on a tile, as a finger lingers
            int nextColumn = column;
            int nextRow = row;
            // Each try moves -1, 0 or 1 on both axes, so diagonals and staying put are possible,
            // and the clamp holds it on the board: column 0 with a step of -1 stays 0. If eight
            // tries find no tile of the kind, the last one is used anyway.
            for (int attempt = 0; attempt < (sameKind ? 8 : 1); ++attempt) {
                nextColumn = std::clamp(column + below(3) - 1, 0, std::max(board.columns() - 1, 0));
                nextRow = std::clamp(row + below(3) - 1, 0, std::max(board.rows() - 1, 0));
                if (!sameKind || kindAt(nextColumn, nextRow) == kind)
                    break;
            }
            column = nextColumn;
            row = nextRow;
        }
        ++_boardDrags;
        return;
    }
    if (pick < 0.9) {
        const Point at = randomStagePoint();
        _path = {at, at};
        return;
    }
    // A drag from one random place to another, over a few ticks.
    const Point from = randomStagePoint();
    const Point to = randomStagePoint();
    // Three to ten steps, with both ends included. From x 100 to x 300 in four steps gives 100,
    // 150, 200, 250 and 300.
    const int steps = 3 + below(8);
    for (int i = 0; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        _path.push_back({std::round(from.x + (to.x - from.x) * f), std::round(from.y + (to.y - from.y) * f)});
    }
}

void Monkey::update(double millis)
{
    if (_stopped)
        return;
    ++_ticks;
    _played += millis;
    // Read from the runtime's clock, not summed from millis, because the watch timer compares it
    // with that same clock.
    _lastTickAt = _application.clock().millis();
    if (_uncaughtErrors) {
        if (const auto errors = _uncaughtErrors(); !errors.empty()) {
            stop(1, "an uncaught error on tick " + std::to_string(_ticks) + ": " + errors.front());
            return;
        }
    }
    const std::string now = fingerprint();
    // A button may answer without changing anything in the fingerprint, so its trigger resets the
    // still time as well.
    if (now != _lastFingerprint || _answered) {
        _lastFingerprint = now;
        _answered = false;
        _still = 0.0;
    } else {
        _still += millis;
    }
    if (_still >= STILL_LIMIT_MILLIS) {
        stop(1,
             fmt::format("nothing answered for {:.0f} s of game time up to tick {}: {}", _still / 1000.0, _ticks, now));
        return;
    }
    // Tested after the errors and the still time, so a run that fails on its last tick ends as
    // failed.
    if (_played >= _millisToPlay) {
        stop(0, "");
        return;
    }
    if (!_path.empty()) {
        // First point down, last point up, the rest held. This needs at least two points, which
        // every path from gesture() has; a single one would be pressed and never let go.
        const auto press = _pathNext == 0                  ? InputScriptPlayer::Press::Down
                           : _pathNext + 1 == _path.size() ? InputScriptPlayer::Press::Up
                                                           : InputScriptPlayer::Press::Held;
        // Converted as each point is sent, so a window resized during a gesture is taken into
        // account.
        InputScriptPlayer::pushMouse(InputScriptPlayer::windowPoint(_framework, _path[_pathNext]), press);
        if (++_pathNext >= _path.size()) {
            _path.clear();
            // A pause of 4 to 43 ticks, counted down only while no path is in progress. The tick
            // that reaches zero just fills the path, and the press follows one tick later.
            _nextGestureIn = 4 + below(40);
        }
        return;
    }
    if (--_nextGestureIn <= 0)
        gesture();
}

std::string Monkey::report() const
{
    std::string screens;
    for (const auto& s : _screensSeen)
        screens += (screens.empty() ? "" : ", ") + s;
    const std::string done =
        fmt::format("monkey seed {}: {} gestures over {:.0f} s of game time ({} ticks), {} button taps of which {} "
                    "answered, {} drags over the board; screens seen: {}",
                    _seed, _gestures, _played / 1000.0, _ticks, _buttonTaps, _buttonsAnswered, _boardDrags, screens);
    // The reason is added only for a failed run; one that reached its time, or is still going,
    // gives the plain summary.
    return _failed ? "FAILED " + done + "; " + _why : done;
}

} // namespace app
