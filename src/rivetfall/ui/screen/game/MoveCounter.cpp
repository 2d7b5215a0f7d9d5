/*
 * Shows what is left of a wait and fades itself in and out. The activation event delivers the
 * wait, the counter passes itself to it, and from then on the wait drives setType and updateCount
 * through the IWaitCounter interface. The kind stored by setType decides how later counts are
 * written, so it has to be set before the first count of a new wait.
 */
#include "rivetfall/ui/screen/game/MoveCounter.hpp"

#include <algorithm>
#include <cmath>

#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/agent/WaitAgentAction.hpp"
#include "rivetfall/game/meters/CounterArithmetic.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen::game {

using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Tween;
using tindrel::events::GlobalEventBus;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;
using widget::requiredChild;

MoveCounter::MoveCounter(const std::string& imageName) : SpriteBase(imageName)
{
}

void MoveCounter::init()
{
    _countdownBg = requiredChild<SpriteBase>(*this, "countdownBg", "MoveCounter");
    _countdownText = requiredChild<TextField>(*this, "countdownText", "MoveCounter");
    _titleBg = requiredChild<SpriteBase>(*this, "titleBg", "MoveCounter");
    _titleText = requiredChild<TextField>(*this, "titleText", "MoveCounter");
    setVisible(false);
    _titleBg->setVisible(false);
    _titleText->setVisible(false);
    SpriteBase::init();
    GlobalEventBus::addEventListener(RivetfallEvents::WAIT_AGENT_ACTION_ACTIVATED,
                                     EventListener::member(this, &MoveCounter::onWaitActivated));
    _listening = true;
}

void MoveCounter::dispose()
{
    if (_listening)
        GlobalEventBus::removeEventListener(RivetfallEvents::WAIT_AGENT_ACTION_ACTIVATED,
                                            EventListener::member(this, &MoveCounter::onWaitActivated));
    _listening = false;
    _fade.reset();
    SpriteBase::dispose();
    _countdownBg.reset();
    _countdownText.reset();
    _titleBg.reset();
    _titleText.reset();
}

// A timer count is raised to at least 0 and then rounded up in seconds: 2100 gives 2.1 and reads
// 3, 1000 reads 1, and -50 reads 0.
std::string MoveCounter::countText(double count, bool isTimer)
{
    if (!isTimer)
        return rivetfall::game::meters::waitCountText(count, false);
    // The wait hands over milliseconds that fall frame by frame: the player reads whole seconds.
    return std::to_string(static_cast<long long>(std::ceil(std::max(count, 0.0) / 1000.0)));
}

void MoveCounter::onWaitActivated(Event& event)
{
    // An action of another type, or none, gives null and leaves the counter as it was.
    const auto wait = event.data().get("action").asObject<rivetfall::game::agent::WaitAgentAction>();
    if (!wait)
        return;
    // The wait holds the counter weakly: it hands it a pointer that shares this sprite's life.
    const auto self = std::static_pointer_cast<MoveCounter>(shared_from_this());
    wait->setMoveCounter(std::static_pointer_cast<rivetfall::game::agent::IWaitCounter>(self));
    setVisible(true);
}

// Changes the title and the stored kind, but not the number on show, which is rewritten at the
// next updateCount.
void MoveCounter::setType(bool isTimer)
{
    _isTimer = isTimer;
    _titleText->setTextId(isTimer ? TITLE_TIME : TITLE_MOVES);
}

// The alpha alone cannot tell whether the counter is on its way out: just after a fade-out starts
// it may still be 1, and the stored target of 0 is what makes a positive count fade it back in. A
// negative count starts no fade but still writes its text.
void MoveCounter::updateCount(double count)
{
    // A fade-out still under way when the next wait starts counts as not shown.
    if (count == 0)
        fadeTo(0);
    else if (count > 0 && (alpha() != 1 || _fadeTarget == 0))
        fadeTo(1);
    _countdownText->setText(countText(count, _isTimer));
}

void MoveCounter::fadeTo(double target)
{
    // The running tween is taken off before its pointer is replaced, so that two tweens do not
    // pull the same alpha towards different targets.
    if (_fade)
        removeAnimatable(_fade.get());
    _fadeTarget = target;
    _fade = std::make_shared<Tween>(shared_from_this(), FADE_SECONDS);
    _fade->fadeTo(target);
    addAnimatable(_fade);
}

} // namespace rivetfall::ui::screen::game
