/*
 * Moves a hand picture along a path of board cells in an endless loop of tweens. start() attaches
 * the tutor, masks the board and calls activateCursor(), which presses and sets off; each finished
 * move calls onArrival(), which picks the next leg or the way back, and that ends in
 * activateCursor() again. _currentIndex tracks the place on the path, and _target holds the last
 * position aimed at.
 */
#include "rivetfall/ui/widget/SelectionTutor.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"

namespace rivetfall::ui::widget {

using platform::display::Tween;
using platform::runtime::Function;

SelectionTutor::SelectionTutor(screen::game::GameBoard& gameboard, SpriteBase& effectsLayer,
                               std::vector<Point> tileLocations)
    : _tileLocations(std::move(tileLocations)), _gameboard(&gameboard), _effectsLayer(&effectsLayer)
{
    // The first leg goes straight to index 1, so a shorter path would be read past its end.
    if (_tileLocations.size() < 2)
        throw platform::runtime::Error(PATH_TOO_SHORT + "[" + std::to_string(_tileLocations.size()) + "]");
    setTouchable(false);
    setSnapToPixels(false);
    _cursor = std::make_shared<SpriteBase>();
    _cursor->setSnapToPixels(false);
    addChild(_cursor);
    showHand(false);
}

void SelectionTutor::showHand(bool down)
{
    _pressing = down;
    const std::string& texture = down ? HAND_DOWN : HAND_UP;
    if (screen::game::BoardAssets::hasTexture(texture))
        _cursor->setImage(texture);
    // A column width of 90 gives r = 45 and pivots of -21 and -30; without rules the fallback
    // gives the same result.
    const double r = _gameboard && _gameboard->rules() ? _gameboard->rules()->columnWidth() / 2 : 45.0;
    // The fingertip sits on the cell's centre.
    _cursor->setPivotX(24 - r);
    _cursor->setPivotY(15 - r);
}

void SelectionTutor::start()
{
    // Must come first: cellPosition() converts into the parent's coordinates, and there is no
    // parent until now. The tutor must already be held by a shared_ptr.
    _effectsLayer->addChild(std::static_pointer_cast<SpriteBase>(shared_from_this()));
    _target = cellPosition(0, Point{0, 0});
    _cursor->setX(_target.x);
    _cursor->setY(_target.y);
    if (const auto& rules = _gameboard->rules()) {
        std::vector<std::pair<int, int>> cells;
        for (const auto& p : _tileLocations)
            cells.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
        rules->setupTilesForSelectionTutor(cells);
    }
    activateCursor();
}

// Falls back to the previous position when there are no rules or no tile in the cell, so the hand
// stays put.
SelectionTutor::Point SelectionTutor::cellPosition(std::size_t index, const Point& previous) const
{
    const auto& rules = _gameboard->rules();
    if (!rules)
        return previous;
    const auto& cell = _tileLocations[index];
    // The row goes first here, while the points hold the column in x.
    const auto tile = rules->getTileAtLocation(static_cast<int>(cell.y), static_cast<int>(cell.x));
    if (!tile)
        return previous;
    const auto global = _gameboard->tileLayer()->localToGlobal(Point{tile->x(), tile->y()});
    return parent() ? parent()->globalToLocal(global) : global;
}

void SelectionTutor::moveTo(std::size_t index, double time, const std::string& transition, double delay)
{
    // Looked up anew for each leg, so the hand aims at where the tile is now.
    _target = cellPosition(index, _target);
    _move = std::make_shared<Tween>(_cursor, time, transition);
    _move->setDelay(delay);
    _move->moveTo(_target.x, _target.y);
    _move->setOnComplete(Function::keyed(this, "arrive", [this] { onArrival(); }));
    addAnimatable(_move);
}

void SelectionTutor::activateCursor()
{
    delayCall(PAUSE_TIME, Function::keyed(this, "press", [this] {
        _target = cellPosition(0, _target);
        _cursor->setX(_target.x);
        _cursor->setY(_target.y);
        _cursor->setAlpha(1);
        showHand(true);
        moveTo(1, MOVE_TIME_EASE, "easeIn");
    }));
    _currentIndex = 0;
}

void SelectionTutor::onArrival()
{
    ++_currentIndex;
    // With four cells last is 3: index 2 moves on linearly, index 3 eases out to the final cell,
    // and index 4 lifts the hand and heads back.
    const int last = static_cast<int>(_tileLocations.size()) - 1;
    if (_currentIndex == last) {
        moveTo(static_cast<std::size_t>(last), MOVE_TIME_EASE, "easeOut");
    } else if (_currentIndex > last) {
        _currentIndex = 0;
        showHand(false);
        _target = cellPosition(0, _target);
        _move = std::make_shared<Tween>(_cursor, MOVE_TIME_RESET, "easeInOut");
        _move->setDelay(PAUSE_TIME);
        _move->moveTo(_target.x, _target.y);
        _move->setOnComplete(Function::keyed(this, "again", [this] { activateCursor(); }));
        addAnimatable(_move);
        // Two passes of 0.5 s, the second reversed, fade the hand out and in again during the
        // one-second move back; both tweens share the same delay.
        auto blink = std::make_shared<Tween>(_cursor, 0.5);
        blink->setDelay(PAUSE_TIME);
        blink->fadeTo(0);
        blink->setRepeatCount(2);
        blink->setReverse(true);
        addAnimatable(blink);
    } else {
        moveTo(static_cast<std::size_t>(_currentIndex), MOVE_TIME_NORMAL, "linear");
    }
}

void SelectionTutor::dispose()
{
    // The board's tiles are reset while the pointer is still held; clearing it afterwards makes a
    // second dispose() skip the reset.
    if (_gameboard && _gameboard->rules())
        _gameboard->rules()->resetTilesForSelectionTutor();
    _gameboard = nullptr;
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::widget
