#pragma once
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
}

namespace rivetfall::ui::widget {

/// The social platform's log-in and log-out buttons for a menu layout: the log-in button shows
/// while the player is logged out, the log-out button while logged in, read afresh from the
/// social manager at every login event and button press. A failed log-in (not a cancelled one)
/// shows the platform's error; a log-out asks first.
///
/// Layout items, both required: the buttons "facebookLoginBtn" and "facebookLogoutBtn".
class FacebookLoginWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string LOGIN_BUTTON = "facebookLoginBtn";
    static inline const std::string LOGOUT_BUTTON = "facebookLogoutBtn";

    using SpriteBase::SpriteBase;
    std::string qualifiedClassName() const override { return PACKAGE + "::FacebookLoginWidget"; }

    void setupFromLayout(const Value& itemDescriptor) override;
    /// Throws the missing-item error when a button is missing.
    void init() override;
    void dispose() override;

  protected:
    void refreshButtons();
    void onLoginTriggered(platform::display::Event& event);
    void onLogoutTriggered(platform::display::Event& event);
    void onLoginEvent(platform::display::Event& event);

  private:
    void listen(bool on);

    tindrel::ui::widget::ButtonBase* _loginBtn = nullptr;
    tindrel::ui::widget::ButtonBase* _logoutBtn = nullptr;
    bool _listening = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace rivetfall::ui::widget
