/*
 * Keeps two numbers on the battle screen, moves and frenzy turns, in step with a mission record
 * and three global bus events. Calls and events feed a readout that holds both numbers, and the
 * text is drawn from what it then says. init must come before setup, because drawing uses the
 * children it finds; until setup binds a record, refresh and the turn event do nothing. A separate
 * flight animation sends a short-lived child to a stage point.
 */
#include "rivetfall/ui/screen/game/TotalMovesCounter.hpp"

#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui::screen::game {

using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Tween;
using platform::runtime::Function;
using tindrel::events::GlobalEventBus;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;
using widget::requiredChild;

TotalMovesCounter::TotalMovesCounter(const std::string& imageName) : SpriteBase(imageName)
{
}

void TotalMovesCounter::init()
{
    _border = requiredChild<SpriteBase>(*this, "countdownBorder", "TotalMovesCounter");
    _movesText = requiredChild<TextField>(*this, "movesText", "TotalMovesCounter");
    _frenzyBg = requiredChild<SpriteBase>(*this, "kelvoMovesCounterBG", "TotalMovesCounter");
    _frenzyMovesText = requiredChild<TextField>(*this, "kelvoMovesText", "TotalMovesCounter");
    showFrenzy(false);
    SpriteBase::init();
    // Listening starts last, so no event reaches a handler before the children are found.
    listen(true);
}

void TotalMovesCounter::listen(bool on)
{
    // Asking again for the present state does nothing, so a repeated init cannot register twice
    // and a dispose without init removes nothing.
    if (on == _listening)
        return;
    _listening = on;
    // The listeners are built anew at each call, so removal relies on one made from the same
    // object and method matching the one added earlier.
    const std::pair<const std::string&, EventListener> listeners[] = {
        {RivetfallEvents::TURN_COMPLETE, EventListener::member(this, &TotalMovesCounter::onTurnComplete)},
        {RivetfallEvents::ACTIVATE_FRENZY, EventListener::member(this, &TotalMovesCounter::onActivateFrenzy)},
        {RivetfallEvents::DEACTIVATE_FRENZY, EventListener::member(this, &TotalMovesCounter::onDeactivateFrenzy)}};
    for (const auto& [name, listener] : listeners) {
        if (on)
            GlobalEventBus::addEventListener(name, listener);
        else
            GlobalEventBus::removeEventListener(name, listener);
    }
}

void TotalMovesCounter::dispose()
{
    listen(false);
    _missionInfo = nullptr;
    _pulse.reset();
    SpriteBase::dispose();
    _border.reset();
    _movesText.reset();
    _frenzyBg.reset();
    _frenzyMovesText.reset();
}

void TotalMovesCounter::setup(data::player::MissionInfo& missionInfo)
{
    _missionInfo = &missionInfo;
    _readout.setup(missionInfo.remainingMoves());
    redraw();
}

void TotalMovesCounter::decreaseMoves(int decreaseCount)
{
    // The readout does the subtraction and its result goes to the record, so the two agree; with
    // no record bound the readout still counts down.
    const int left = _readout.decreaseMoves(decreaseCount);
    if (_missionInfo)
        _missionInfo->setRemainingMoves(left);
    redraw();
}

void TotalMovesCounter::refresh()
{
    // With 12 shown and 12 on the record this stops here and the border stays still; with 15 on
    // the record the text changes and the border pulses.
    if (!_missionInfo || _missionInfo->remainingMoves() == _readout.movesShown())
        return;
    _readout.setup(_missionInfo->remainingMoves());
    redraw();
}

void TotalMovesCounter::onTurnComplete(Event&)
{
    if (_missionInfo && _readout.onTurnComplete(_missionInfo->remainingMoves()))
        redraw();
}

void TotalMovesCounter::onActivateFrenzy(Event& event)
{
    const Value& data = event.data();
    _readout.onActivateFrenzy(static_cast<int>(data.get("playerId").toInt()),
                              static_cast<int>(data.get("numTurns").toInt()));
    // The text is set here and not through redraw, so the border does not pulse when a frenzy
    // starts.
    if (_readout.frenzyShown()) {
        showFrenzy(true);
        _frenzyMovesText->setText(std::to_string(_readout.frenzyMovesShown()));
    }
}

void TotalMovesCounter::onDeactivateFrenzy(Event& event)
{
    _readout.onDeactivateFrenzy(static_cast<int>(event.data().get("playerId").toInt()));
    // The readout is asked again, because an event that leaves its frenzy running must leave the
    // display up.
    if (!_readout.frenzyShown())
        showFrenzy(false);
}

void TotalMovesCounter::showFrenzy(bool shown)
{
    _frenzyBg->setVisible(shown);
    _frenzyMovesText->setVisible(shown);
}

void TotalMovesCounter::redraw()
{
    // A new pulse starts from the border at rest.
    if (_pulse)
        removeAnimatable(_pulse.get());
    // A pulse cut off midway leaves the border enlarged and faded, so its look is put back by
    // hand.
    _border->setScaleX(1);
    _border->setScaleY(1);
    _border->setAlpha(1);
    // The border grows from 1 to 1.5 while its alpha falls from 1 to 0; without the reset on
    // completion it would stay invisible.
    _pulse = std::make_shared<Tween>(_border, PULSE_SECONDS, "easeOut");
    _pulse->scaleTo(PULSE_SCALE);
    _pulse->fadeTo(0);
    _pulse->setOnComplete(Function::keyed(this, "pulseDone", [this] {
        if (!_border)
            return;
        _border->setScaleX(1);
        _border->setScaleY(1);
        _border->setAlpha(1);
    }));
    addAnimatable(_pulse);
    _movesText->setText(std::to_string(_readout.movesShown()));
    _frenzyMovesText->setText(std::to_string(_readout.frenzyMovesShown()));
}

void TotalMovesCounter::animateElementToPosition(int x, int y, double duration,
                                                 std::function<void()> onCompleteCallback)
{
    const auto element = BoardAssets::createLayout<SpriteBase>(FLYING_ELEMENT_LAYOUT);
    if (!element) {
        tindrel::utils::Debugger::logWarning(this, "No layout [" + FLYING_ELEMENT_LAYOUT + "] to fly.");
        if (onCompleteCallback)
            onCompleteCallback();
        return;
    }
    element->setX(width() / 2);
    element->setY(height() / 2);
    addChild(element);
    // The target is a stage point, but the element is a child of this counter and moves in the
    // counter's coordinates.
    const Point target = globalToLocal(Point{static_cast<double>(x), static_cast<double>(y)});
    auto flight = std::make_shared<Tween>(element, duration, "easeOut");
    flight->moveTo(target.x, target.y);
    // The caller's callback runs before the clean-up and may already have let the element go, so
    // the completion holds it weakly and tests it.
    const std::weak_ptr<SpriteBase> weak = element;
    flight->setOnComplete(Function::keyed(this, "elementLanded", [weak, done = std::move(onCompleteCallback)] {
        if (done)
            done();
        if (const auto landed = weak.lock()) {
            landed->removeFromParent();
            landed->dispose();
        }
    }));
    addAnimatable(flight);
}

} // namespace rivetfall::ui::screen::game
