#pragma once
#include <cstdint>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
class IProgressBar;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::widget {

/// The currency HUD that layouts place on the menus: the player's bot bucks, qbits, keys and
/// lives, with the time left until the next life while lives are below the maximum. The
/// balances follow the player record's change events on the global bus; the lives timer is
/// redrawn every frame. Each of its buttons opens the store on its tab.
///
/// Layout items, all required: the text fields "botBucksTxt", "premiumTxt", "keysTxt",
/// "livesTxt" and "timerTxt", the progress bar "liveTimerProgressBar" and the buttons
/// "storeButton", "livesButton" (both the lives tab), "botBucksButton", "premiumButton" and
/// "keysButton". The widgets live in its tree; it points at them, and listens on the bus from
/// init until dispose.
class PlayerInfoWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string TAB_LIVES = "tabLives";
    static inline const std::string TAB_BOT_BUCKS = "tabBotBucks";
    static inline const std::string TAB_QBITS = "tabQBits";
    static inline const std::string TAB_KEYS = "tabKeys";
    static inline const std::string MISSING_ITEM = "The player info widget's layout has no item ";

    std::string qualifiedClassName() const override { return PACKAGE + "::PlayerInfoWidget"; }

    /// Throws runtime::Error MISSING_ITEM and the id when a required item is missing.
    void init() override;
    void dispose() override;
    /// Its children, then the lives display.
    void onUpdateAfterChildren(double deltaTime) override;

  protected:
    void updateLivesDisplay();
    void onLivesChanged(platform::display::Event& event);
    void onBotBucksChanged(platform::display::Event& event);
    void onQBitsChanged(platform::display::Event& event);
    void onKeysChanged(platform::display::Event& event);

  private:
    void onLivesButton(platform::display::Event& event);
    void onBotBucksButton(platform::display::Event& event);
    void onKeysButton(platform::display::Event& event);
    void onPremiumButton(platform::display::Event& event);
    void openStoreTab(const std::string& tab);
    void listen(bool on);

    tindrel::ui::widget::TextField* _botBucksTxt = nullptr;
    tindrel::ui::widget::TextField* _premiumTxt = nullptr;
    tindrel::ui::widget::TextField* _keysTxt = nullptr;
    tindrel::ui::widget::TextField* _livesTxt = nullptr;
    tindrel::ui::widget::TextField* _timerTxt = nullptr;
    tindrel::ui::widget::IProgressBar* _lifeTimerBar = nullptr;
    tindrel::ui::widget::ButtonBase* _storeButton = nullptr;
    tindrel::ui::widget::ButtonBase* _livesButton = nullptr;
    tindrel::ui::widget::ButtonBase* _botBucksButton = nullptr;
    tindrel::ui::widget::ButtonBase* _premiumButton = nullptr;
    tindrel::ui::widget::ButtonBase* _keysButton = nullptr;
    bool _listening = false;
};

} // namespace rivetfall::ui::widget
