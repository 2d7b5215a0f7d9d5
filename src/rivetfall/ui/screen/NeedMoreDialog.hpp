#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
class TextField;
} // namespace tindrel::ui::widget
namespace rivetfall::social {
class FacebookFriend;
}

namespace rivetfall::ui::screen {

/// The offer made when something runs out (moves, lives or health): a social action that earns
/// the reward for nothing (inviting a friend while logged in to the social platform, else
/// logging in), buying the reward with qbits at the tuning value
/// "needMoreDialogPurchaseQBitsCost", or declining. A player short of qbits gets the store on its
/// qbits tab above the dialog, which stays. Any way taken runs its callback and closes the
/// dialog; a failed or cancelled social action leaves it waiting.
///
/// Layout "needMoreMovesDialog": "background", the groups "inviteFriendButton" (with "button",
/// "reward" and "inviteFriendPhoto") and "facebookLoginButton" (with "button" and "reward"), of
/// which one is shown, "purchaseButton" (with "button", "cost" and "reward") and
/// "declineButton", all required.
class NeedMoreDialog : public tindrel::ui::screen::ScreenBase {
  public:
    using Callback = std::function<void()>;

    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    static inline const std::string LAYOUT = "needMoreMovesDialog";
    static constexpr int NEED_MORE_TYPE_MOVES = 0;
    static constexpr int NEED_MORE_TYPE_LIVES = 1;
    static constexpr int NEED_MORE_TYPE_HEALTH = 2;
    static constexpr double SLIDE_SECONDS = 0.6;
    static inline const std::string MISSING_ITEM = "The need-more dialog's layout has no item ";

    std::string qualifiedClassName() const override { return PACKAGE + "::NeedMoreDialog"; }

    /// The reward texts of that kind of shortage and the three callbacks; called once, in the
    /// push's screen-available callback.
    void setupDialog(int type, int socialRewardAmount, int purchaseRewardAmount, Callback onAcceptSocial,
                     Callback onAcceptPurchase, Callback onDecline);
    /// The reward text id of a kind of shortage (the moves text for an unknown kind).
    static std::string rewardTextId(int type);

    void init() override;
    void dispose() override;
    /// Comes in as a screen does, sliding up from under the stage each time it comes in.
    void onStartIn(platform::display::DisplayObjectContainer& parent) override;
    /// Centres "background" on the stage.
    void alignFromLayout() override;

    int price() const { return _price; }
    const std::shared_ptr<social::FacebookFriend>& offeredFriend() const { return _friend; }

  protected:
    void declinePressed(platform::display::Event& event);
    void purchasePressed(platform::display::Event& event);
    void socialPressed(platform::display::Event& event);
    void onAcceptSocial(bool success, bool userCancelled, const std::string& error);

  private:
    void close();
    void listen(bool on);

    tindrel::ui::SpriteBase* _background = nullptr;
    tindrel::ui::SpriteBase* _inviteGroup = nullptr;
    tindrel::ui::widget::ButtonBase* _inviteButton = nullptr;
    tindrel::ui::widget::TextField* _inviteReward = nullptr;
    tindrel::ui::SpriteBase* _photo = nullptr;
    tindrel::ui::SpriteBase* _loginGroup = nullptr;
    tindrel::ui::widget::ButtonBase* _loginButton = nullptr;
    tindrel::ui::widget::TextField* _loginReward = nullptr;
    tindrel::ui::widget::ButtonBase* _purchaseButton = nullptr;
    tindrel::ui::widget::TextField* _cost = nullptr;
    tindrel::ui::widget::TextField* _purchaseReward = nullptr;
    tindrel::ui::widget::ButtonBase* _declineButton = nullptr;
    Callback _onAcceptSocial;
    Callback _onAcceptPurchase;
    Callback _onDecline;
    int _price = 0;
    std::shared_ptr<social::FacebookFriend> _friend;
    bool _listening = false;
    bool _closed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace rivetfall::ui::screen
