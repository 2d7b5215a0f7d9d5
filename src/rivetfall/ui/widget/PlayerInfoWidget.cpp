/*
 * Shows the player's balances and lives and turns button presses into store tabs. init() looks up
 * the layout items, fills in the balances and starts listening; from then on bus events redraw
 * single texts, while the life timer is recomputed on each update. The item pointers and
 * _listening belong together: the flag turns true only once the lookups have succeeded, and
 * dispose() clears it before dropping the pointers.
 */
#include "rivetfall/ui/widget/PlayerInfoWidget.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/events/Listening.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using data::TweakableData;
using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::events::GlobalEventBus;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::IProgressBar;
using tindrel::ui::widget::TextField;

namespace {

// Can return null, so callers test the result before reading from it.
const data::player::PlayerInfo* player()
{
    return core::Rivetfall::instance().playerInfo();
}

void showNumber(TextField& field, std::int64_t value)
{
    field.setText(std::to_string(value));
}

} // namespace

void PlayerInfoWidget::init()
{
    // T is deduced from the pointer passed in, so an item of the wrong kind fails the cast and
    // throws just like a missing one. The pointers do not own the items; the widget's tree keeps
    // them alive.
    const auto required = [this]<typename T>(const std::string& id, T*& into) {
        into = dynamic_cast<T*>(getLayoutItem(id).get());
        if (!into)
            throw platform::runtime::Error(MISSING_ITEM + id);
    };
    required("botBucksTxt", _botBucksTxt);
    required("premiumTxt", _premiumTxt);
    required("keysTxt", _keysTxt);
    required("livesTxt", _livesTxt);
    required("timerTxt", _timerTxt);
    required("liveTimerProgressBar", _lifeTimerBar);
    required("storeButton", _storeButton);
    required("livesButton", _livesButton);
    required("botBucksButton", _botBucksButton);
    required("premiumButton", _premiumButton);
    required("keysButton", _keysButton);
    if (const auto* p = player()) {
        showNumber(*_botBucksTxt, p->botBucks());
        showNumber(*_premiumTxt, p->qbits());
        showNumber(*_keysTxt, p->keys());
    }
    // Comes after the lookups because listen() dereferences the button pointers.
    listen(true);
    updateLivesDisplay();
    // The handler ignores its argument, so an empty event is enough to fill in the lives text for
    // the first time.
    Event none{""};
    onLivesChanged(none);
    SpriteBase::init();
}

void PlayerInfoWidget::listen(bool on)
{
    // Keeps additions and removals paired. It also lets dispose() run before init(), after a
    // failed init() or twice, since the null button pointers are then not touched.
    if (on == _listening)
        return;
    _listening = on;
    const auto button = [on](ButtonBase& target, const EventListener& listener) {
        tindrel::events::setListening(target, ButtonBase::TRIGGERED, listener, on);
    };
    // The listeners are built afresh on each call, so switching off relies on one made from the
    // same object and method matching the one registered earlier.
    button(*_storeButton, EventListener::member(this, &PlayerInfoWidget::onLivesButton));
    button(*_livesButton, EventListener::member(this, &PlayerInfoWidget::onLivesButton));
    button(*_botBucksButton, EventListener::member(this, &PlayerInfoWidget::onBotBucksButton));
    button(*_premiumButton, EventListener::member(this, &PlayerInfoWidget::onPremiumButton));
    button(*_keysButton, EventListener::member(this, &PlayerInfoWidget::onKeysButton));
    const auto bus = [on](const std::string& type, const EventListener& listener) {
        tindrel::events::setListening(GlobalEventBus::instance(), type, listener, on);
    };
    bus(RivetfallEvents::LIVES_CHANGED, EventListener::member(this, &PlayerInfoWidget::onLivesChanged));
    bus(RivetfallEvents::BOT_BUCKS_UPDATED, EventListener::member(this, &PlayerInfoWidget::onBotBucksChanged));
    bus(RivetfallEvents::Q_BITS_UPDATED, EventListener::member(this, &PlayerInfoWidget::onQBitsChanged));
    bus(RivetfallEvents::MISSION_KEYS_UPDATED, EventListener::member(this, &PlayerInfoWidget::onKeysChanged));
}

void PlayerInfoWidget::dispose()
{
    // Has to precede the clearing below, because removing the listeners still uses the button
    // pointers.
    listen(false);
    _botBucksTxt = _premiumTxt = _keysTxt = _livesTxt = _timerTxt = nullptr;
    _lifeTimerBar = nullptr;
    _storeButton = _livesButton = _botBucksButton = _premiumButton = _keysButton = nullptr;
    SpriteBase::dispose();
}

void PlayerInfoWidget::onUpdateAfterChildren(double deltaTime)
{
    SpriteBase::onUpdateAfterChildren(deltaTime);
    // updateLivesDisplay() does not check its item pointers; this flag guarantees they are set.
    if (_listening)
        updateLivesDisplay();
}

void PlayerInfoWidget::updateLivesDisplay()
{
    const auto* p = player();
    if (!p)
        return;
    const std::int64_t maxLives = TweakableData::getIntData("maxLives");
    // With full lives nothing is being waited for, so the bar is full and the timer text hidden;
    // the last line of the method shows it again once lives drop.
    if (p->lives() >= maxLives) {
        _lifeTimerBar->setProgress(1);
        _timerTxt->setVisible(false);
        return;
    }
    const std::int64_t interval = TweakableData::getIntData("millisBetweenLives");
    // A timer at 300000 of 1200000 ms gives 0.25. An interval of zero or less would not divide
    // sensibly, so the bar is shown full.
    _lifeTimerBar->setProgress(interval > 0 ? static_cast<double>(p->currentLifeTimer()) / interval : 1.0);
    // Each figure is the whole time left in its unit, not a remainder of the next one up.
    const std::int64_t seconds = (interval - p->currentLifeTimer()) / 1000;
    const std::int64_t mins = seconds / 60;
    const std::int64_t hours = mins / 60;
    // The largest unit that is not zero picks the text: 3725000 ms left gives 3725 seconds, 62
    // minutes and 1 hour, hence the hours text, while 59 seconds gives the seconds text.
    const char* id = hours > 0  ? "HOME_LIVES_TIMER_HOURS"
                     : mins > 0 ? "HOME_LIVES_TIMER_MINS"
                                : "HOME_LIVES_TIMER_SECONDS";
    _timerTxt->setTextId(id, Value::map({{"seconds", seconds}, {"mins", mins}, {"hours", hours}}));
    _timerTxt->setVisible(true);
}

void PlayerInfoWidget::onLivesChanged(Event&)
{
    // The text pointer is null after dispose(), so it is tested along with the player.
    if (const auto* p = player(); p && _livesTxt)
        _livesTxt->setTextId("HOME_LIVES_DISPLAY", Value::map({{"lives", p->lives()}}));
}

void PlayerInfoWidget::onBotBucksChanged(Event&)
{
    if (const auto* p = player(); p && _botBucksTxt)
        showNumber(*_botBucksTxt, p->botBucks());
}

void PlayerInfoWidget::onQBitsChanged(Event&)
{
    if (const auto* p = player(); p && _premiumTxt)
        showNumber(*_premiumTxt, p->qbits());
}

void PlayerInfoWidget::onKeysChanged(Event&)
{
    if (const auto* p = player(); p && _keysTxt)
        showNumber(*_keysTxt, p->keys());
}

void PlayerInfoWidget::onLivesButton(Event&)
{
    openStoreTab(TAB_LIVES);
}

void PlayerInfoWidget::onBotBucksButton(Event&)
{
    openStoreTab(TAB_BOT_BUCKS);
}

void PlayerInfoWidget::onKeysButton(Event&)
{
    openStoreTab(TAB_KEYS);
}

void PlayerInfoWidget::onPremiumButton(Event&)
{
    openStoreTab(TAB_QBITS);
}

void PlayerInfoWidget::openStoreTab(const std::string& tab)
{
    screen::menu::StoreScreen::openOnTab(tab);
}

} // namespace rivetfall::ui::widget
