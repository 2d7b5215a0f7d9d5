/*
 * Keeps a pair of log-in and log-out buttons in step with the social manager, which holds the real
 * state. Presses start a log-in or ask about a log-out, and the manager's events lead back to
 * refreshButtons. Listeners are added in init and removed in dispose, while a shared token tells a
 * late log-in callback whether the widget is still in use.
 */
#include "rivetfall/ui/widget/FacebookLoginWidget.hpp"

#include "rivetfall/social/FacebookManager.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace rivetfall::ui::widget {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using social::FacebookManager;
using tindrel::ui::widget::ButtonBase;

void FacebookLoginWidget::setupFromLayout(const Value& itemDescriptor)
{
    SpriteBase::setupFromLayout(itemDescriptor);
}

void FacebookLoginWidget::init()
{
    SpriteBase::init();
    // Both buttons are looked up before any listener is added, so a missing one throws with
    // nothing registered.
    _loginBtn = requiredChild<ButtonBase>(*this, LOGIN_BUTTON, "FacebookLoginWidget").get();
    _logoutBtn = requiredChild<ButtonBase>(*this, LOGOUT_BUTTON, "FacebookLoginWidget").get();
    listen(true);
    refreshButtons();
}

void FacebookLoginWidget::listen(bool on)
{
    // Makes repeated calls harmless: listeners are added or removed only when the state really
    // changes.
    if (on == _listening)
        return;
    _listening = on;
    const auto loginEvent = EventListener::member(this, &FacebookLoginWidget::onLoginEvent);
    if (on) {
        _loginBtn->addEventListener(ButtonBase::TRIGGERED,
                                    EventListener::member(this, &FacebookLoginWidget::onLoginTriggered));
        _logoutBtn->addEventListener(ButtonBase::TRIGGERED,
                                     EventListener::member(this, &FacebookLoginWidget::onLogoutTriggered));
        for (const auto* name :
             {&FacebookManager::LOGIN_SUCCESS, &FacebookManager::LOGIN_FAILED, &FacebookManager::LOGGED_OUT})
            FacebookManager::instance().addEventListener(*name, loginEvent);
        return;
    }
    _loginBtn->removeEventListener(ButtonBase::TRIGGERED,
                                   EventListener::member(this, &FacebookLoginWidget::onLoginTriggered));
    _logoutBtn->removeEventListener(ButtonBase::TRIGGERED,
                                    EventListener::member(this, &FacebookLoginWidget::onLogoutTriggered));
    // The manager may already be gone when the widget is torn down, and then there is nothing to
    // remove.
    if (FacebookManager::exists())
        for (const auto* name :
             {&FacebookManager::LOGIN_SUCCESS, &FacebookManager::LOGIN_FAILED, &FacebookManager::LOGGED_OUT})
            FacebookManager::instance().removeEventListener(*name, loginEvent);
}

void FacebookLoginWidget::refreshButtons()
{
    // The pointers are null before init and after dispose.
    if (!_loginBtn || !_logoutBtn)
        return;
    const bool loggedIn = FacebookManager::instance().loggedIn();
    _loginBtn->setVisible(!loggedIn);
    _logoutBtn->setVisible(loggedIn);
}

void FacebookLoginWidget::onLoginEvent(Event&)
{
    refreshButtons();
}

void FacebookLoginWidget::onLoginTriggered(Event&)
{
    auto& social = FacebookManager::instance();
    // The state may have changed since the buttons were last drawn; a stale press only corrects
    // them.
    if (social.loggedIn()) {
        refreshButtons();
        return;
    }
    // The callback can arrive after the widget is gone, so it holds a weak copy of the token and
    // touches this only while the token lives. The error dialog does not need the widget and
    // appears either way.
    const std::weak_ptr<bool> alive = _alive;
    social.logIn([this, alive](bool success, bool userCancelled, const std::string& error) {
        if (!success && !userCancelled)
            RivetfallDialogUtil::oneButtonDialog("FACEBOOK_ERROR_MESSAGE", Value::map({{"error", error}}),
                                                 "FACEBOOK_ERROR_OK");
        if (!alive.expired())
            refreshButtons();
    });
}

void FacebookLoginWidget::onLogoutTriggered(Event&)
{
    if (!FacebookManager::instance().loggedIn()) {
        refreshButtons();
        return;
    }
    // The lambda captures nothing, so the dialog may outlive the widget. The buttons change
    // through the LOGGED_OUT listener, not here.
    RivetfallDialogUtil::twoButtonDialog("FACEBOOK_CONFIRM_LOGOUT", {}, "FACEBOOK_LOGOUT_ACCEPT",
                                         "FACEBOOK_LOGOUT_CANCEL", [] { FacebookManager::instance().logOut(); });
}

void FacebookLoginWidget::dispose()
{
    // Dropped first, so that a log-in still under way no longer refreshes this widget, even if
    // something else keeps the object alive.
    _alive.reset();
    // listen(false) uses both buttons, so it has to run before the pointers are cleared.
    if (_listening && _loginBtn && _logoutBtn)
        listen(false);
    _listening = false;
    _loginBtn = _logoutBtn = nullptr;
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::widget
