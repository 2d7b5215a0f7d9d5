/*
 * Turns three offers, social, purchase and decline, into callbacks followed by the dialog's
 * removal from its layer. init() has to run before setupDialog(), because the reward texts go into
 * widgets that init() looks up. Pressing a button leads to its handler, which runs the matching
 * callback and then close(); the social path gets there only later, through the answer to an
 * invite or login. close() acts once, and dispose() ends the listening and cuts off any social
 * answer still on its way.
 */
#include "rivetfall/ui/screen/NeedMoreDialog.hpp"

#include "platform/display/Image.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/social/FacebookFriend.hpp"
#include "rivetfall/social/FacebookManager.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/transition/TransitionSlide.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using social::FacebookManager;
using tindrel::core::ScreenManager;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextField;

// Types without a case of their own share the default, so 0 (moves) and an unknown 7 both give
// "NEED_MORE_MOVES_REWARD".
std::string NeedMoreDialog::rewardTextId(int type)
{
    switch (type) {
    case NEED_MORE_TYPE_LIVES:
        return "NEED_MORE_LIVES_REWARD";
    case NEED_MORE_TYPE_HEALTH:
        return "NEED_MORE_HEALTH_REWARD";
    default:
        return "NEED_MORE_MOVES_REWARD";
    }
}

// All the lookups come before listen(true). If one throws, _listening is still false, so dispose()
// does not reach through button pointers that were never set.
void NeedMoreDialog::init()
{
    ScreenBase::init();
    // T appears only in the result and cannot be deduced from the path, which is why the calls
    // below spell out operator()<T>.
    const auto required = [this]<typename T>(const std::string& path) {
        auto* found = getLayoutItem<T>(path).get();
        if (!found)
            throw platform::runtime::Error(MISSING_ITEM + path);
        return found;
    };
    _background = required.operator()<SpriteBase>("background");
    _inviteGroup = required.operator()<SpriteBase>("inviteFriendButton");
    _inviteButton = required.operator()<ButtonBase>("inviteFriendButton.button");
    _inviteReward = required.operator()<TextField>("inviteFriendButton.reward");
    _photo = required.operator()<SpriteBase>("inviteFriendButton.inviteFriendPhoto");
    _loginGroup = required.operator()<SpriteBase>("facebookLoginButton");
    _loginButton = required.operator()<ButtonBase>("facebookLoginButton.button");
    _loginReward = required.operator()<TextField>("facebookLoginButton.reward");
    _purchaseButton = required.operator()<ButtonBase>("purchaseButton.button");
    _cost = required.operator()<TextField>("purchaseButton.cost");
    _purchaseReward = required.operator()<TextField>("purchaseButton.reward");
    _declineButton = required.operator()<ButtonBase>("declineButton");

    // Read once and kept, so the cost on the button, the check against the player's qbits and the
    // amount taken are the same number while the dialog is open.
    _price = data::TweakableData::getIntData("needMoreDialogPurchaseQBitsCost");
    _cost->setTextId("NEED_MORE_PURCHASE", Value::map({{"cost", _price}}));
    listen(true);

    auto& social = FacebookManager::instance();
    if (social.loggedIn()) {
        _inviteGroup->setVisible(true);
        _inviteButton->setVisible(true);
        _loginGroup->setVisible(false);
        // Kept in _friend so that socialPressed() invites the same friend whose photo is shown
        // here.
        _friend = social.popNextFriendToInvite();
        // With nobody left to invite, the group stays visible but its button is disabled, so
        // socialPressed() is not offered without a friend.
        if (!_friend)
            _inviteButton->setEnabled(false);
        else if (const auto& picture = _friend->picture())
            _photo->addChild(std::make_shared<platform::display::Image>(picture));
    } else {
        _inviteGroup->setVisible(false);
        _loginGroup->setVisible(true);
    }
}

// Adds or removes all four button listeners together. A call that matches the current state does
// nothing, so listeners are never doubled. Removal builds the listeners anew and relies on their
// matching the added ones by object and method.
void NeedMoreDialog::listen(bool on)
{
    if (on == _listening)
        return;
    _listening = on;
    const auto apply = [on](ButtonBase& button, const EventListener& listener) {
        if (on)
            button.addEventListener(ButtonBase::TRIGGERED, listener);
        else
            button.removeEventListener(ButtonBase::TRIGGERED, listener);
    };
    apply(*_inviteButton, EventListener::member(this, &NeedMoreDialog::socialPressed));
    apply(*_loginButton, EventListener::member(this, &NeedMoreDialog::socialPressed));
    apply(*_purchaseButton, EventListener::member(this, &NeedMoreDialog::purchasePressed));
    apply(*_declineButton, EventListener::member(this, &NeedMoreDialog::declinePressed));
}

void NeedMoreDialog::setupDialog(int type, int socialRewardAmount, int purchaseRewardAmount, Callback onAcceptSocial,
                                 Callback onAcceptPurchase, Callback onDecline)
{
    const auto id = rewardTextId(type);
    // Null until init() has found the widgets; the texts are then skipped, though the callbacks
    // below are still stored.
    if (_inviteReward) {
        _inviteReward->setTextId(id, Value::map({{"count", socialRewardAmount}}));
        _loginReward->setTextId(id, Value::map({{"count", socialRewardAmount}}));
        _purchaseReward->setTextId(id, Value::map({{"count", purchaseRewardAmount}}));
    }
    _onAcceptSocial = std::move(onAcceptSocial);
    _onAcceptPurchase = std::move(onAcceptPurchase);
    _onDecline = std::move(onDecline);
}

// The slide keeps x and moves y from the stage height, just below the visible area, to the
// dialog's current y. That y must therefore already be the resting position when the dialog starts
// to come in.
void NeedMoreDialog::onStartIn(platform::display::DisplayObjectContainer& parent)
{
    ScreenBase::onStartIn(parent);
    const auto* properties = tindrel::Engine::properties();
    // 800 stands in for the stage height when the engine has no properties.
    const double stageHeight = properties ? properties->stageHeight() : 800;
    auto me = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(self());
    // Made anew each time: uncovered by a store closed above it, the dialog slides in again.
    setInTransition(std::make_shared<tindrel::ui::transition::TransitionSlide>(
        me, SLIDE_SECONDS, platform::display::Transitions::EASE_OUT_BACK, x(), x(), stageHeight, y()));
}

// Needs both a parent, whose coordinates the position is given in, and the background found by
// init(); without either the position is left as it is. With a stage 480 wide at x 0, a background
// 400 wide gives a corner at 40. If the parent adds no offset or scale and the background sits at
// x 10 in the layout, the dialog goes to 30, and 30 + 10 is 40 again.
void NeedMoreDialog::alignFromLayout()
{
    auto* container = parent();
    if (!container || !_background)
        return;
    const auto stage = ScreenManager::instance().bounds();
    const platform::display::Point corner{stage.x + (stage.width - _background->width()) * 0.5,
                                          stage.y + (stage.height - _background->height()) * 0.5};
    const auto local = container->globalToLocal(corner);
    // Placed so that the background, wherever it sits in the layout, lands on that corner.
    setX(local.x - _background->x());
    setY(local.y - _background->y());
}

void NeedMoreDialog::close()
{
    if (_closed)
        return;
    // Set before the pop, so that a second call made while the screen is leaving returns at once.
    _closed = true;
    ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_DIALOG,
                                        std::dynamic_pointer_cast<ScreenBase>(self()));
}

void NeedMoreDialog::declinePressed(Event&)
{
    if (_onDecline)
        _onDecline();
    close();
}

void NeedMoreDialog::purchasePressed(Event&)
{
    // Without a current player there is nothing to charge, so the press is ignored and the dialog
    // stays.
    auto* player = data::player::PlayerInfo::current();
    if (!player)
        return;
    // Having exactly the price is enough: at a price of 50, a player with 50 ends at 0, while one
    // with 49 is sent to the store and pays nothing. The dialog stays open, so the purchase can be
    // pressed again afterwards.
    if (player->qbits() < _price) {
        menu::StoreScreen::openOnTab(menu::StoreScreen::STORE_TAB_QBITS);
        return;
    }
    // The qbits are taken before the callback runs, so the callback already sees the reduced
    // balance.
    player->setQbits(player->qbits() - _price);
    if (_onAcceptPurchase)
        _onAcceptPurchase();
    close();
}

void NeedMoreDialog::socialPressed(Event&)
{
    auto& social = FacebookManager::instance();
    // The answer may arrive after the dialog is gone. The lambda holds only a weak reference to
    // _alive, which dispose() resets, and touches `this` only while that reference has not
    // expired.
    const std::weak_ptr<bool> alive = _alive;
    auto answer = [this, alive](bool success, bool userCancelled, const std::string& error) {
        if (!alive.expired())
            onAcceptSocial(success, userCancelled, error);
    };
    if (social.loggedIn())
        social.inviteFriend(_friend, answer);
    else
        social.logIn(answer);
}

// A failure or cancellation changes nothing, so the player can try again or choose another way.
// The _closed check drops a success that arrives after the dialog was closed by another button, so
// a second reward is not given.
void NeedMoreDialog::onAcceptSocial(bool success, bool, const std::string&)
{
    if (!success || _closed)
        return;
    if (_onAcceptSocial)
        _onAcceptSocial();
    close();
}

void NeedMoreDialog::dispose()
{
    // Reset first, so that social answers are ignored from here on, before the callbacks are
    // cleared.
    _alive.reset();
    if (_listening)
        listen(false);
    _onAcceptSocial = _onAcceptPurchase = _onDecline = nullptr;
    ScreenBase::dispose();
}

} // namespace rivetfall::ui::screen
